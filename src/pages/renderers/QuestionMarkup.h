#pragma once

#include <QString>
#include <QStringView>

// The markup pieces every question page is made of. Each appends to one growing text. Identifiers are passed as
// decimal text. Bank texts (stems, choices, explanations, titles) go in cleaned (pages::cleanBankHtml) and bank
// values that land in attributes escaped, so no bank text can act or break the page's own markup.
namespace renderers {

// How the choices of a question are offered: radio buttons (one answer), check boxes (several), or not at all
// (the right choices still make the answer).
enum class ChoiceInput { Radio, Checkbox, None };

// What ticking a choice does: mark the question in the page and report it to the window ("stat", practice pages),
// only mark it (collections pages), or nothing at all (a question shown read-only).
enum class ChoiceAction { MarkAndReport, MarkOnly, Inert };

// The two captions of a question's button bar.
struct Captions {
    QString favourite; // "收藏本题" or "取消收藏"
    QString notes;     // "添加笔记" or "查看笔记"

    static Captions fromCounts(qint64 favourites, qint64 notes);
};

// How a question's stem is laid out. Choice questions: a span of a given font size with the problem_ id, the text in
// a paragraph, the result element inside. Open-answer questions: the same without a font size. B-type sub-questions
// carry problem_ on their letter list: a bare inline span, the result element after it.
// Plain: as Subjective, the span with its problem_ id and no font size (collections pages, read-only questions).
enum class StemLayout { Choice16, Choice18, Subjective, BType, Plain = Subjective };

// What a question's hidden answer block holds. Choice: the right letters, then the explanation by the explanation
// rule. BType: the ANSWER letter, then always the explanation. Subjective: only the explanation.
enum class AnswerKind { Choice, BType, Subjective };

// An explanation is shown unless it is exactly "略" or contains lower-case "null" anywhere.
bool showsExplanation(const QString& explain);

// Section title in a framed paragraph (choice and case chapters) or as a bare bold paragraph (B-type, subjective).
void appendSectionTitle(QString& out, const QString& title);
void appendPlainSectionTitle(QString& out, const QString& title);
// The text of a stem shared by sub-questions (case analysis, B-type, subjective): a paragraph; `framed` puts it in
// an 18px block, `bold` makes it bold with a leading blank (exercise case stems).
void appendSharedStem(QString& out, const QString& text, bool framed, bool bold = false);

// Question frame with the point_ anchor of its number, and its end.
void appendFrameOpen(QString& out, const QString& levelCode);
// A frame without an anchor (collections pages).
void appendPlainFrameOpen(QString& out);
void appendFrameClose(QString& out);

// The stem: number, separator and text, with the hidden result element (value "error").
void appendStem(QString& out, StemLayout layout, const QString& levelId, const QString& levelCode,
                const QString& levelValue);

// One choice input and its label; ticking it marks the question and navigates to "stat<code>_<id>".
void appendChoice(QString& out, ChoiceInput input, const QString& levelCode, const QString& levelId,
                  const QString& questionId, const QString& questionCode, const QString& questionValue,
                  ChoiceAction action = ChoiceAction::MarkAndReport);

// The hidden answer block.
void appendAnswerBlock(QString& out, AnswerKind kind, const QString& levelId, const QString& answer,
                       const QString& explain);

// The action buttons of one question: show answer, favourite ("ctfk"), error feedback ("ctsc"), notes ("note").
void appendProblemButtonBar(QString& out, const QString& levelId, const QString& favouriteCaption,
                            const QString& notesCaption);
QString ProblemButtonBar(const QString& levelId, const QString& favouriteCaption, const QString& notesCaption);

// The lettered options of a B-type stem: A up to O, as many as the count says.
QString bTypeOptions(qint64 answerCount);
// The letter list of a B-type sub-question (problem_ id, placeholder "答案 " then the options); choosing a letter
// marks the question unless the list is inert.
void appendBTypeLetterList(QString& out, const QString& options, const QString& levelId,
                           ChoiceAction action = ChoiceAction::MarkOnly);

// One B-type sub-question: its letter list, number and text, result element, buttons and answer block.
void appendBTypeQuestion(QString& out, const QString& options, const QString& levelId, const QString& levelCode,
                         const QString& levelValue, const Captions& captions, const QString& answer,
                         const QString& explain);

// One open-answer question: stem span, an empty text area of the given width, buttons and the explanation.
void appendSubjectiveQuestion(QString& out, QStringView textAreaCols, const QString& levelId, const QString& levelCode,
                              const QString& levelValue, const Captions& captions, const QString& explain);

// One whole choice question as the chapter renderers write it: frame, stem, choices, buttons and, when some
// choice is right, the answer block. `choices` are (QUESTION_ID, letter, text, right) rows in letter order.
struct Choice {
    QString questionId;
    QString letter;
    QString text;
    bool right = false;
};
void appendChoiceQuestion(QString& out, StemLayout layout, ChoiceInput input, const QString& levelId,
                          const QString& levelCode, const QString& levelValue, const QList<Choice>& choices,
                          const Captions& captions, const QString& explain);

// How a question is written into a page other than a practice page.
struct QuestionForm {
    StemLayout layout = StemLayout::Plain;
    ChoiceInput input = ChoiceInput::Radio;
    ChoiceAction action = ChoiceAction::MarkOnly;
};
// A choice question inside a frame the caller opens and closes: stem, choices, buttons, answer block (when some
// choice is right).
void appendQuestionBody(QString& out, const QuestionForm& form, const QString& levelId, const QString& levelCode,
                        const QString& levelValue, const QList<Choice>& choices, const Captions& captions,
                        const QString& explain);
// A question shown read-only: stem and inert choices, no frame, buttons or answer.
void appendReadOnlyQuestion(QString& out, ChoiceInput input, const QString& levelId, const QString& levelCode,
                            const QString& levelValue, const QList<Choice>& choices);

} // namespace renderers
