/*
 * Builds the HTML of question pages by appending pieces to one QString that the caller owns.
 * Private helpers write id attributes, hidden result elements and command buttons. The public
 * functions put these together in page order: a choice question is frame, stem, one input per
 * choice, button bar, then the hidden answer block. Ids are a prefix joined to the level id or
 * code, so the show-answer button and the answer block both use the answerResult prefix and the
 * level id. Bank text is cleaned and attribute values are escaped. Only the frame helpers close
 * what they open, so callers must pair appendFrameOpen or appendPlainFrameOpen with
 * appendFrameClose.
 */
#include "pages/renderers/QuestionMarkup.h"

#include "pages/BankText.h"
#include "pages/PageCommand.h"
#include "pages/PageVocabulary.h"

#include <algorithm>

namespace renderers {

namespace {

using pages::appendAttributeText;
using pages::appendCleanBankHtml;
namespace prefix = pages::prefix;
namespace caption = pages::caption;

// The options of a B-type list stop at O, however many the stem claims.
constexpr qint64 kMaxOptions = 15;

// The prefix and the number are joined with no separator and written as given, so callers pass the
// id as decimal text.
void appendIdAttribute(QString& out, QLatin1StringView idPrefix, const QString& number) {
    out += u" id=\"";
    out += idPrefix;
    out += number;
    out += u'"';
}

// The hidden result starts as "error", the same page value that PracticeState::record counts as
// Wrong. Its id is the result prefix followed by the level id.
void appendResultElement(QString& out, const QString& levelId) {
    out += u"<div style=\"DISPLAY: none\" value=\"error\"";
    appendIdAttribute(out, prefix::result, levelId);
    out += u"></div>";
}

// The explanation text is cleaned like every other bank text before it goes into the paragraph.
void appendExplanation(QString& out, const QString& explain) {
    out += u"<p>答案解析：";
    appendCleanBankHtml(out, explain);
    out += u"</p>";
}

// An action button that sends the page command `address`.
void appendCommandButton(QString& out, QLatin1StringView idPrefix, const QString& levelId, const QString& address,
                         QStringView caption) {
    // The onfocus handler drops focus as soon as the button gets it. The address goes into a
    // single-quoted script string, so callers pass a value built by pages::commandAddress.
    out += u"<input onfocus=\"this.blur()\" class=\"button\" name=\"\"";
    appendIdAttribute(out, idPrefix, levelId);
    out += u" onclick=\"window.location.href='";
    out += address;
    out += u"'\" type=\"button\" value=\"";
    out += caption;
    out += u"\"/>";
}

} // namespace

// Any non-zero count, negative ones too, picks the "has" caption, and only zero picks the other.
// For example, 3 favourites and 0 notes give (true, false) to the two caption helpers.
Captions Captions::fromCounts(qint64 favourites, qint64 notes) {
    return {pages::favouriteCaption(favourites != 0), pages::notesCaption(notes != 0)};
}

// The "null" test is a case-sensitive substring match, so "nullable" hides the explanation and
// "NULL" does not. Only the exact text "略" is hidden, so "略 " with a trailing space is shown.
bool showsExplanation(const QString& explain) {
    return !explain.contains(u"null") && explain != u"略";
}

// This is the same bold paragraph as appendPlainSectionTitle, wrapped in an 18px block.
void appendSectionTitle(QString& out, const QString& title) {
    out += u"<div style=\"font-size:18px\">";
    appendPlainSectionTitle(out, title);
    out += u"</div>";
}

void appendPlainSectionTitle(QString& out, const QString& title) {
    out += u"<p><b>";
    appendCleanBankHtml(out, title);
    out += u"</b></p>";
}

// With bold set, a blank follows the opening tag. The closing tags follow the same flags, so
// framed and bold each come out balanced.
void appendSharedStem(QString& out, const QString& text, bool framed, bool bold) {
    if (framed) {
        out += u"<div style=\"font-size:18px\">";
    }
    out += bold ? u"<p><b> " : u"<p>";
    appendCleanBankHtml(out, text);
    out += bold ? u"</b></p>" : u"</p>";
    if (framed) {
        out += u"</div>";
    }
}

// The anchor uses the question number (levelCode), not the level id, so "3" gives the point prefix
// followed by 3.
void appendFrameOpen(QString& out, const QString& levelCode) {
    out += u"<div class=\"wk\" style=\"font-size:16px\"";
    appendIdAttribute(out, prefix::point, levelCode);
    out += u'>';
}

void appendPlainFrameOpen(QString& out) {
    out += u"<div class=\"wk\" style=\"font-size:16px\">";
}

void appendFrameClose(QString& out) {
    out += u"</div>";
}

// Only Choice16 and Choice18 get a font size; Subjective, Plain (the same value) and BType get
// none. BType writes no problem id, because appendBTypeLetterList has already put it on the letter
// list.
void appendStem(QString& out, StemLayout layout, const QString& levelId, const QString& levelCode,
                const QString& levelValue) {
    const bool bType = layout == StemLayout::BType;
    out += u"<span";
    if (layout == StemLayout::Choice16 || layout == StemLayout::Choice18) {
        out += layout == StemLayout::Choice16 ? u" style=\"font-size:16px\"" : u" style=\"font-size:18px\"";
    }
    if (!bType) {
        appendIdAttribute(out, prefix::problem, levelId);
    }
    // A BType stem gets no paragraph, so its text stays inline beside the select. For code "3" the
    // text reads "3、&nbsp&nbsp" followed by the cleaned stem.
    out += bType ? u">" : u"><p>";
    out += levelCode;
    out += u"、&nbsp&nbsp";
    appendCleanBankHtml(out, levelValue);
    if (bType) {
        // The stray end tag closes nothing; the list and the text stay on one line.
        out += u"</span>";
        appendResultElement(out, levelId);
        out += u"</span>";
    } else {
        out += u"</p>";
        appendResultElement(out, levelId);
        out += u"</span>";
    }
}

// ChoiceInput::None writes nothing at all, not even the label. Every choice of a question shares
// the name answer prefix plus level id, which groups the radio buttons so only one can be ticked.
// The id uses each choice's own questionId.
void appendChoice(QString& out, ChoiceInput input, const QString& levelCode, const QString& levelId,
                  const QString& questionId, const QString& questionCode, const QString& questionValue,
                  ChoiceAction action) {
    if (input == ChoiceInput::None) {
        return;
    }
    const bool radio = input == ChoiceInput::Radio;
    out += u"<input style=\"cursor:pointer;\"";
    if (action != ChoiceAction::Inert) {
        // The onclick attribute opened here is closed at its quote below. MarkAndReport inserts
        // the stat navigation in between, giving
        // onclick="selectAnswer(this);window.location.href='…'". MarkOnly keeps only the handler,
        // and Inert writes no onclick.
        out += radio ? u" onclick=\"selectAnswer(this)" : u" onclick=\"selectCheckboxAnswer(this)";
        if (action == ChoiceAction::MarkAndReport) {
            out += u";window.location.href='";
            out += pages::statAddress(levelCode, levelId);
            out += u'\'';
        }
        out += u'"';
    }
    out += u" name=\"";
    out += prefix::answer;
    out += levelId;
    out += u'"';
    appendIdAttribute(out, prefix::answerSelect, questionId);
    out += radio ? u" type=\"radio\" value=\"" : u" type=\"checkbox\" value=\"";
    // The letter goes into the value attribute escaped, and into the visible label cleaned.
    appendAttributeText(out, questionCode);
    out += u"\"/>";
    appendCleanBankHtml(out, questionCode);
    out += u"、";
    appendCleanBankHtml(out, questionValue);
    out += u"</br></br>";
}

// The answer travels in the block's value attribute for Choice and BType; for Subjective the
// attribute is written empty. The id matches the one the show-answer button passes.
void appendAnswerBlock(QString& out, AnswerKind kind, const QString& levelId, const QString& answer,
                       const QString& explain) {
    out += kind == AnswerKind::Choice ? u"<DIV style=\"DISPLAY: none;background-color:#CCE7F5\""
                                      : u"<DIV style=\"DISPLAY: none;background-color:#eff9ff\"";
    appendIdAttribute(out, prefix::answerResult, levelId);
    out += u" class=\"Answer\" value=\"";
    if (kind != AnswerKind::Subjective) {
        appendAttributeText(out, answer);
    }
    out += u"\">";
    if (kind == AnswerKind::Subjective) {
        out += u"答案解析：";
        appendCleanBankHtml(out, explain);
    } else {
        out += u"正确答案：";
        appendCleanBankHtml(out, answer);
        // BType always shows its explanation, even "略"; Choice applies showsExplanation.
        if (kind == AnswerKind::BType || showsExplanation(explain)) {
            appendExplanation(out, explain);
        }
    }
    // Stray end tags, as the pages have always carried; they close nothing.
    out += u"</DIV></TD></TR>";
}

void appendProblemButtonBar(QString& out, const QString& levelId, const QString& favouriteCaption,
                            const QString& notesCaption) {
    out += u"<div style=\" width:100%; margin:0px auto; text-align:right;\">";
    out += u"<input onfocus=\"this.blur()\" class=\"button\"";
    appendIdAttribute(out, prefix::displayAnswer, levelId);
    out += u" name=\"\" type=\"button\" value=\"";
    out += caption::showAnswer;
    // The handler receives the answerResult prefix plus the level id, the same id
    // appendAnswerBlock gives the hidden block.
    out += u"\" onclick='showAnswer(this,\"";
    out += prefix::answerResult;
    out += levelId;
    out += u"\")';/>";

    // QString::toLongLong gives 0 for text that is not a number. In that case the command
    // addresses carry 0 while the element ids keep the original text.
    const qint64 id = levelId.toLongLong();
    appendCommandButton(out, prefix::scbt, levelId, pages::commandAddress(pages::CommandWord::Ctfk, id),
                        favouriteCaption);
    appendCommandButton(out, prefix::errorProblem, levelId, pages::commandAddress(pages::CommandWord::Ctsc, id),
                        caption::reportError);
    appendCommandButton(out, prefix::notes, levelId, pages::commandAddress(pages::CommandWord::Note, id), notesCaption);
    out += u" </div>";
}

QString ProblemButtonBar(const QString& levelId, const QString& favouriteCaption, const QString& notesCaption) {
    QString out;
    // The reserve is only a capacity hint and does not affect the output.
    out.reserve(640);
    appendProblemButtonBar(out, levelId, favouriteCaption, notesCaption);
    return out;
}

// The count is clamped to 0..15 before indexing the 15-letter table, so a negative count gives an
// empty string. For example, 4 gives options A to D and 20 gives A to O. Each option is left
// unclosed and followed by a blank.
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

// Inert lists get no onchange handler. The first option is the selected placeholder and comes
// before the given options.
void appendBTypeLetterList(QString& out, const QString& options, const QString& levelId, ChoiceAction action) {
    out += action == ChoiceAction::Inert ? u" <select name=\"cars\""
                                         : u" <select name=\"cars\" onchange=\"B_radio_select(this)\"";
    appendIdAttribute(out, prefix::problem, levelId);
    out += u"> <option value=\"daan\" selected>答案 ";
    out += options;
    out += u"</select>";
}

// The letter list is written first, so it stands in front of the number. It uses the default
// MarkOnly action.
void appendBTypeQuestion(QString& out, const QString& options, const QString& levelId, const QString& levelCode,
                         const QString& levelValue, const Captions& captions, const QString& answer,
                         const QString& explain) {
    appendBTypeLetterList(out, options, levelId);
    appendStem(out, StemLayout::BType, levelId, levelCode, levelValue);
    appendProblemButtonBar(out, levelId, captions.favourite, captions.notes);
    appendAnswerBlock(out, AnswerKind::BType, levelId, answer, explain);
}

// The column count is written into the attribute as given. The answer passed is empty because a
// Subjective block ignores it.
void appendSubjectiveQuestion(QString& out, QStringView textAreaCols, const QString& levelId, const QString& levelCode,
                              const QString& levelValue, const Captions& captions, const QString& explain) {
    appendStem(out, StemLayout::Subjective, levelId, levelCode, levelValue);
    out += u"<textarea rows=\"3\" cols=\"";
    out += textAreaCols;
    out += u"\"></textarea>";
    appendProblemButtonBar(out, levelId, captions.favourite, captions.notes);
    appendAnswerBlock(out, AnswerKind::Subjective, levelId, QString(), explain);
}

// Practice pages always report ticks, so the action is fixed to MarkAndReport and only layout and
// input vary.
void appendChoiceQuestion(QString& out, StemLayout layout, ChoiceInput input, const QString& levelId,
                          const QString& levelCode, const QString& levelValue, const QList<Choice>& choices,
                          const Captions& captions, const QString& explain) {
    appendFrameOpen(out, levelCode);
    appendQuestionBody(out, {layout, input, ChoiceAction::MarkAndReport}, levelId, levelCode, levelValue, choices,
                       captions, explain);
    appendFrameClose(out);
}

void appendQuestionBody(QString& out, const QuestionForm& form, const QString& levelId, const QString& levelCode,
                        const QString& levelValue, const QList<Choice>& choices, const Captions& captions,
                        const QString& explain) {
    appendStem(out, form.layout, levelId, levelCode, levelValue);
    // The right letters are joined in choice order, so rights at A and C give "AC". Letters are
    // still collected when the input is None.
    QString right;
    for (const Choice& c : choices) {
        appendChoice(out, form.input, levelCode, levelId, c.questionId, c.letter, c.text, form.action);
        if (c.right) {
            right += c.letter;
        }
    }
    appendProblemButtonBar(out, levelId, captions.favourite, captions.notes);
    // A question without any right choice has no answer block.
    if (std::any_of(choices.cbegin(), choices.cend(), [](const Choice& c) { return c.right; })) {
        appendAnswerBlock(out, AnswerKind::Choice, levelId, right, explain);
    }
}

// The stem uses Plain layout and the choices are Inert, so no ids for buttons or an answer block
// are written.
void appendReadOnlyQuestion(QString& out, ChoiceInput input, const QString& levelId, const QString& levelCode,
                            const QString& levelValue, const QList<Choice>& choices) {
    appendStem(out, StemLayout::Plain, levelId, levelCode, levelValue);
    for (const Choice& c : choices) {
        appendChoice(out, input, levelCode, levelId, c.questionId, c.letter, c.text, ChoiceAction::Inert);
    }
}

} // namespace renderers
