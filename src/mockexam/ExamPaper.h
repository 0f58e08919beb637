#pragma once

#include "mockexam/PaperCodes.h"
#include "mockexam/SectionRules.h"
#include "store/Query.h"

#include <QList>
#include <QString>

#include <optional>

namespace store {
class Connection;
} // namespace store

namespace mockexam {

// One answer-sheet entry: a page of the paper.
struct SheetRow {
    qint64 page = 0; // LSID
    QString serial;  // SERINO, as written ("31.10")
    qint64 paperType = 0;
    qint64 state = AnswerState::Unanswered; // IF_TRUE
};

// One section of the answer sheet, from problem_type_config.
struct SectionTitle {
    qint64 subjectTypeId = 0; // 1, 2, 3 or 7
    QString title;
    qint64 realTypeId = 0; // the paper type the section scores (Real_Type_id)
};

// The paper type a section row of problem_type_config stands for: 1 -> 1, 2 -> 2, 3 -> 99, 7 -> 88; 0 for others.
qint64 paperTypeOfSection(qint64 subjectTypeId);

// What the examination reads from and writes to the assembled paper: the pages in paper order (page n is the n-th
// row that is not a stem), the answers, and the counts the answer sheet and the section rules need. Database errors
// propagate as store::DbError.
class ExamPaper {
public:
    explicit ExamPaper(store::Connection& db);

    static QString pageSql();      // the page query
    static QString pageCountSql(); // the page count query

    qint64 pageCount();
    // The content of page n (from 1); nullopt when the paper has no such page.
    std::optional<QString> pageContent(qint64 page, bool handedIn);

    struct Recorded {
        qint64 state = AnswerState::Unanswered; // IF_TRUE written
        qint64 answered = 0;                    // rows now answered
    };
    // Stores the answer of page n with the page's judgement ("right" -> 1, "error" -> 2, anything else 0): one row
    // fetch, one update, one count. nullopt when the paper has no such page.
    std::optional<Recorded> RecordAnswer(qint64 page, const QString& answer, const QString& pageResult);
    qint64 answeredCount();

    SectionCounts sectionCounts();
    // Every page in paper order, with its serial number and state.
    QList<SheetRow> sheetRows();
    // The section list of a paper level, in the table's row order.
    QList<SectionTitle> sectionTitles(PaperLevel level);

private:
    qint64 scalar(const QString& sql);

    store::Connection& db_;
    store::Query page_;
    store::Query stem_;
    store::Query choices_;
    store::Query row_;
};

} // namespace mockexam
