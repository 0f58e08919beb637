#include "pages/renderers/QuestionMarkup.h"

namespace renderers {

namespace {

// The options of a B-type list stop at O, however many the stem claims.
constexpr qint64 kMaxOptions = 15;

void appendResultElement(QString& out, const QString& levelId) {
    out += u"<div style=\"DISPLAY: none\" value=\"error\" id=\"result_";
    out += levelId;
    out += u"\"></div>";
}

// The hidden block of B-type and open-answer questions: lighter background, explanation always shown.
void appendPlainAnswerOpen(QString& out, const QString& levelId, const QString& value) {
    out += u"<DIV style=\"DISPLAY: none;background-color:#eff9ff\" id=\"answer_result_";
    out += levelId;
    out += u"\" class=\"Answer\" value=\"";
    out += value;
    out += u"\">";
}

void appendExplanation(QString& out, const QString& explain) {
    out += u"<p>答案解析：";
    out += explain;
    out += u"</p>";
}

void appendButtonStart(QString& out, QStringView idPrefix, const QString& levelId) {
    out += u"<input onfocus=\"this.blur()\" class=\"button\" name=\"\" id=\"";
    out += idPrefix;
    out += levelId;
    out += u"\" onclick=\"window.location.href='http://";
}

} // namespace

Captions Captions::fromCounts(qint64 favourites, qint64 notes) {
    return {favourites != 0 ? QStringLiteral("取消收藏") : QStringLiteral("收藏本题"),
            notes != 0 ? QStringLiteral("查看笔记") : QStringLiteral("添加笔记")};
}

bool showsExplanation(const QString& explain) {
    return !explain.contains(u"null") && explain != u"略";
}

void appendSectionTitle(QString& out, const QString& title) {
    out += u"<div style=\"font-size:18px\"><p><b>";
    out += title;
    out += u"</b></p></div>";
}

void appendPlainSectionTitle(QString& out, const QString& title) {
    out += u"<p><b>";
    out += title;
    out += u"</b></p>";
}

void appendFrameOpen(QString& out, const QString& levelCode) {
    out += u"<div class=\"wk\" style=\"font-size:16px\" id=\"point_";
    out += levelCode;
    out += u"\">";
}

void appendFrameClose(QString& out) {
    out += u"</div>";
}

void appendStem(QString& out, QStringView spanStyle, const QString& levelId, const QString& levelCode,
                const QString& levelValue) {
    out += u"<span style=\"";
    out += spanStyle;
    out += u"\" id=\"problem_";
    out += levelId;
    out += u"\"><p>";
    out += levelCode;
    out += u"、&nbsp&nbsp";
    out += levelValue;
    out += u"</p>";
    appendResultElement(out, levelId);
    out += u"</span>";
}

void appendChoice(QString& out, ChoiceInput input, const QString& levelCode, const QString& levelId,
                  const QString& questionId, const QString& questionCode, const QString& questionValue) {
    if (input == ChoiceInput::None) {
        return;
    }
    const bool radio = input == ChoiceInput::Radio;
    out += u"<input style=\"cursor:pointer;\" onclick=\"";
    out += radio ? u"selectAnswer(this)" : u"selectCheckboxAnswer(this)";
    out += u";window.location.href='http://stat";
    out += levelCode;
    out += u'_';
    out += levelId;
    out += u"'\" name=\"answer_";
    out += levelId;
    out += u"\" id=\"answer_select_";
    out += questionId;
    out += radio ? u"\" type=\"radio\" value=\"" : u"\" type=\"checkbox\" value=\"";
    out += questionCode;
    out += u"\"/>";
    out += questionCode;
    out += u"、";
    out += questionValue;
    out += u"</br></br>";
}

void appendAnswerBlock(QString& out, const QString& levelId, const QString& rightAnswer, const QString& explain) {
    out += u"<DIV style=\"DISPLAY: none;background-color:#CCE7F5\" id=\"answer_result_";
    out += levelId;
    out += u"\" class=\"Answer\" value=\"";
    out += rightAnswer;
    out += u"\">正确答案：";
    out += rightAnswer;
    if (showsExplanation(explain)) {
        appendExplanation(out, explain);
    }
    out += u"</DIV></TD></TR>";
}

void appendProblemButtonBar(QString& out, const QString& levelId, const QString& favouriteCaption,
                            const QString& notesCaption) {
    out += u"<div style=\" width:100%; margin:0px auto; text-align:right;\">";
    out += u"<input onfocus=\"this.blur()\" class=\"button\" id=\"display_answer_";
    out += levelId;
    out += u"\" name=\"\" type=\"button\" value=\"显示答案\" onclick='showAnswer(this,\"answer_result_";
    out += levelId;
    out += u"\")';/>";

    appendButtonStart(out, u"scbt_", levelId);
    out += u"ctfk";
    out += levelId;
    out += u"'\" type=\"button\" value=\"";
    out += favouriteCaption;
    out += u"\"/>";

    appendButtonStart(out, u"errorProblem_", levelId);
    out += u"ctsc";
    out += levelId;
    out += u"'\" type=\"button\" value=\"错题反馈\"/>";

    appendButtonStart(out, u"notes_", levelId);
    out += u"note";
    out += levelId;
    out += u"'\" type=\"button\" value=\"";
    out += notesCaption;
    out += u"\"/> </div>";
}

QString ProblemButtonBar(const QString& levelId, const QString& favouriteCaption, const QString& notesCaption) {
    QString out;
    out.reserve(640);
    appendProblemButtonBar(out, levelId, favouriteCaption, notesCaption);
    return out;
}

QString bTypeOptions(qint64 answerCount) {
    static constexpr QStringView kLetters = u"ABCDEFGHIJKLMNO";
    const qint64 count = std::clamp<qint64>(answerCount, 0, kMaxOptions);
    QString out;
    out.reserve(count * 20);
    for (qint64 i = 0; i < count; ++i) {
        out += u"<option value=\"";
        out += kLetters[i];
        out += u"\">";
        out += kLetters[i];
        out += u' ';
    }
    return out;
}

void appendBTypeQuestion(QString& out, const QString& options, const QString& levelId, const QString& levelCode,
                         const QString& levelValue, const Captions& captions, const QString& answer,
                         const QString& explain) {
    out += u" <select name=\"cars\" onchange=\"B_radio_select(this)\" id=\"problem_";
    out += levelId;
    out += u"\"> <option value=\"daan\" selected>答案 ";
    out += options;
    out += u"</select><span>";
    out += levelCode;
    out += u"、&nbsp&nbsp";
    out += levelValue;
    out += u"</span>";
    appendResultElement(out, levelId);
    out += u"</span>";
    appendProblemButtonBar(out, levelId, captions.favourite, captions.notes);
    appendPlainAnswerOpen(out, levelId, answer);
    out += u"正确答案：";
    out += answer;
    appendExplanation(out, explain);
    out += u"</DIV></TD></TR>";
}

void appendSubjectiveQuestion(QString& out, QStringView textAreaCols, const QString& levelId, const QString& levelCode,
                              const QString& levelValue, const Captions& captions, const QString& explain) {
    out += u"<span id=\"problem_";
    out += levelId;
    out += u"\"><p>";
    out += levelCode;
    out += u"、&nbsp&nbsp";
    out += levelValue;
    out += u"</p>";
    appendResultElement(out, levelId);
    out += u"</span><textarea rows=\"3\" cols=\"";
    out += textAreaCols;
    out += u"\"></textarea>";
    appendProblemButtonBar(out, levelId, captions.favourite, captions.notes);
    appendPlainAnswerOpen(out, levelId, QString());
    out += u"答案解析：";
    out += explain;
    out += u"</DIV></TD></TR>";
}

} // namespace renderers
