#pragma once

#include "mockexam/PaperCodes.h"

#include <QList>
#include <QString>

#include <optional>

// The page of one examination question: pure text building from a paper row, its stem and its choices.
namespace mockexam {

// Which paper rows are pages, and how their choices are offered.
inline bool isPage(qint64 paperType) {
    return paperType == PaperType::Single || paperType == PaperType::Multiple || paperType == PaperType::SharedSub ||
           paperType == PaperType::CaseSub;
}
inline bool takesOneAnswer(qint64 paperType) {
    return paperType == PaperType::Single || paperType == PaperType::SharedSub;
}
inline bool isSubQuestion(qint64 paperType) {
    return paperType == PaperType::SharedSub || paperType == PaperType::CaseSub;
}

struct ExamPageRow {
    qint64 page = 0;      // LSID: the page number, also the number in the page's element ids
    qint64 paperType = 0; // 1, 2, 99 or 88
    QString levelCode;    // the paper number (1, 2) or the position within the stem (99, 88)
    QString levelValue;
    QString explain;
    QString userAnswer; // the candidate's earlier answer: its letters are ticked again
};

struct ExamStem {
    QString levelCode; // the stem's paper number
    QString levelValue;
};

struct ExamChoice {
    QString questionId;
    QString code; // the choice letter
    QString text;
    bool right = false;
};

// The right letters of a question: the codes of its right choices in the order given (letter order).
QString rightCodes(const QList<ExamChoice>& choices);

// Whether an earlier answer ticks this choice: its letter occurs in the answer, both in upper case.
bool answerTicks(const QString& userAnswer, const QString& code);

// The content of an examination page: the question box with the stem of a sub-question, the question with its
// judgement and answer elements, the choices (each clicking through to "http://scbt_<page>"), the answer block and a
// rule. Before hand-in the answer block is hidden and carries the explanation; after it, it shows the right letters
// only. A row of a type that is not a page gives an empty text. Bank texts go in cleaned.
QString examPageContent(const ExamPageRow& row, const std::optional<ExamStem>& stem, const QList<ExamChoice>& choices,
                        bool handedIn);

} // namespace mockexam
