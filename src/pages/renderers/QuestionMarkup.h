#pragma once

#include <QString>
#include <QStringView>

// The markup pieces every question page is made of. Each appends to one growing text; column values go in
// unchanged (bank texts carry markup of their own). Identifiers are passed as decimal text.
namespace renderers {

// How the choices of a question are offered: radio buttons (one answer), check boxes (several), or not at all
// (the right choices still make the answer).
enum class ChoiceInput { Radio, Checkbox, None };

// The two captions of a question's button bar.
struct Captions {
    QString favourite; // "收藏本题" or "取消收藏"
    QString notes;     // "添加笔记" or "查看笔记"

    static Captions fromCounts(qint64 favourites, qint64 notes);
};

inline constexpr QStringView kSpan16 = u"font-size:16px";
inline constexpr QStringView kSpan18 = u"font-size:18px";

// An explanation is shown unless it is exactly "略" or contains lower-case "null" anywhere.
bool showsExplanation(const QString& explain);

// Section title in a framed paragraph (choice and case chapters) or as a bare bold paragraph (B-type, subjective).
void appendSectionTitle(QString& out, const QString& title);
void appendPlainSectionTitle(QString& out, const QString& title);

// Question frame with the point_ anchor of its number, and its end.
void appendFrameOpen(QString& out, const QString& levelCode);
void appendFrameClose(QString& out);

// The stem span: number, separator and text, then the hidden result element (value "error").
void appendStem(QString& out, QStringView spanStyle, const QString& levelId, const QString& levelCode,
                const QString& levelValue);

// One choice input and its label; ticking it marks the question and navigates to "stat<code>_<id>".
void appendChoice(QString& out, ChoiceInput input, const QString& levelCode, const QString& levelId,
                  const QString& questionId, const QString& questionCode, const QString& questionValue);

// The hidden answer block of a choice question: right answer, then the explanation by the explanation rule.
void appendAnswerBlock(QString& out, const QString& levelId, const QString& rightAnswer, const QString& explain);

// The action buttons of one question: show answer, favourite ("ctfk"), error feedback ("ctsc"), notes ("note").
void appendProblemButtonBar(QString& out, const QString& levelId, const QString& favouriteCaption,
                            const QString& notesCaption);
QString ProblemButtonBar(const QString& levelId, const QString& favouriteCaption, const QString& notesCaption);

// The lettered options of a B-type stem: A up to O, as many as the count says.
QString bTypeOptions(qint64 answerCount);

// One B-type sub-question: its letter list, number and text, result element, buttons and answer block.
void appendBTypeQuestion(QString& out, const QString& options, const QString& levelId, const QString& levelCode,
                         const QString& levelValue, const Captions& captions, const QString& answer,
                         const QString& explain);

// One open-answer question: stem span, an empty text area of the given width, buttons and the explanation.
void appendSubjectiveQuestion(QString& out, QStringView textAreaCols, const QString& levelId, const QString& levelCode,
                              const QString& levelValue, const Captions& captions, const QString& explain);

} // namespace renderers
