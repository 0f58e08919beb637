/*
 * Builds the HTML of one examination page as text, with no database access. It writes the stem of
 * a sub-question, the question span with hidden judgement and answer holders, one input per
 * choice, and the answer block. Every element id ends in the page number, tying it to the page's
 * script functions and to the command address each choice opens. An earlier answer re-ticks its
 * choices through answerTicks.
 */
#include "mockexam/ExamPageMarkup.h"

#include "mockexam/PaperCodes.h"
#include "pages/BankText.h"
#include "pages/PageCommand.h"
#include "pages/PageVocabulary.h"

#include <algorithm>

namespace mockexam {

namespace prefix = pages::prefix;

QString rightCodes(const QList<ExamChoice>& choices) {
    QString codes;
    for (const ExamChoice& c : choices) {
        if (c.right) {
            codes += c.code;
        }
    }
    return codes;
}

bool answerTicks(const QString& userAnswer, const QString& code) {
    // Matching is by containment, so the answer "ab" ticks both A and B; an empty code never
    // ticks.
    return !code.isEmpty() && userAnswer.toUpper().contains(code.toUpper());
}

QString examPageContent(const ExamPageRow& row, const std::optional<ExamStem>& stem, const QList<ExamChoice>& choices,
                        bool handedIn) {
    if (!isPage(row.paperType)) {
        // Stems and unknown types give an empty, non-null text.
        return QStringLiteral("");
    }
    const QString n = QString::number(row.page);
    const bool sub = isSubQuestion(row.paperType);
    QString out;
    // The reserve is only an estimate: about 1 KB for the frame plus 256 characters per choice, so
    // a four-choice page starts with 2048.
    out.reserve(1024 + 256 * choices.size());
    out += u"<div class=\"wk\" style=\"font-size:16px\">";
    if (sub) {
        out += u"<p>第";
        // When no stem was found, the number is left blank, but the stem paragraph is still
        // written.
        pages::appendEscapedText(out, stem ? stem->levelCode : QString());
        out += u"题&nbsp;&nbsp;&nbsp;&nbsp;";
        if (stem) {
            pages::appendCleanBankHtml(out, stem->levelValue);
        }
        out += u"</p>";
    }
    out += u"<span id=";
    out += prefix::problem;
    out += n;
    out += u"><p>";
    // A sub-question is numbered by its position within the stem ("2、"); a top-level question is
    // numbered by its paper number ("第12题").
    if (sub) {
        pages::appendEscapedText(out, row.levelCode);
        out += u"、&nbsp&nbsp";
    } else {
        out += u"第";
        pages::appendEscapedText(out, row.levelCode);
        out += u"题&nbsp&nbsp";
    }
    pages::appendCleanBankHtml(out, row.levelValue);
    out += u"</p>";
    // Two hidden holders, one for the judgement and one for the earlier answer, take the same
    // page-number suffix as the other ids.
    for (QLatin1StringView id : {prefix::result, prefix::userAnswer}) {
        out += u"<div style=\"DISPLAY: none\" value=\"none\" id=\"";
        out += id;
        out += n;
        out += u"\"></div>";
    }
    out += u"</span>";

    // Single and shared sub-questions get radio buttons. All inputs of a page share one name, so
    // the browser keeps at most one radio ticked.
    const bool radio = takesOneAnswer(row.paperType);
    const QString address = pages::commandAddress(pages::CommandWord::Scbt, row.page);
    for (const ExamChoice& c : choices) {
        out += u"<input ";
        if (answerTicks(row.userAnswer, c.code)) {
            out += u"checked=\"true\" ";
        }
        out += u"style=\"cursor:pointer;\" onclick=\"";
        out += radio ? u"selectAnswer(this)" : u"selectCheckboxAnswer(this)";
        out += u";window.location.href='";
        out += address;
        out += u"'\" name=\"";
        out += prefix::answer;
        out += n;
        out += u"\" id=\"";
        out += prefix::answerSelect;
        pages::appendAttributeText(out, c.questionId);
        out += radio ? u"\" type=\"radio\" value=\"" : u"\" type=\"checkbox\" value=\"";
        pages::appendAttributeText(out, c.code);
        out += u"\"/>";
        pages::appendCleanBankHtml(out, c.code);
        out += u"、";
        pages::appendCleanBankHtml(out, c.text);
        out += u"</br></br>";
    }

    // A question with no right choice gets no answer block at all, hidden or shown.
    if (std::any_of(choices.cbegin(), choices.cend(), [](const ExamChoice& c) { return c.right; })) {
        const QString codes = rightCodes(choices);
        out += u"<DIV id=";
        out += prefix::answerResult;
        out += n;
        out += u" class=Answer value=\"";
        pages::appendAttributeText(out, codes);
        out += handedIn ? u"\" style=\"background-color:#eff9ff\">"
                        : u"\" style=\"DISPLAY: none;background-color:#eff9ff\">";
        out += u"正确答案：";
        pages::appendCleanBankHtml(out, codes);
        if (!handedIn) {
            out += u"&nbsp&nbsp";
            pages::appendCleanBankHtml(out, row.explain);
        }
        out += u"</DIV>";
    }
    out += u"<HR></div>";
    return out;
}

} // namespace mockexam
