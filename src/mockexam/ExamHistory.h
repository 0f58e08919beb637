#pragma once

#include "mockexam/PaperCodes.h"
#include "mockexam/Scoring.h"

#include <QDateTime>
#include <QList>
#include <QMap>

namespace store {
class Connection;
} // namespace store

namespace mockexam {

// One handed-in examination of the history.
struct HistoryEntry {
    qint64 id = 0;
    QDateTime handedInAt; // invalid when the stored text is not a time
    PaperLevel level = PaperLevel::AssociateSenior;
    QMap<qint64, double> sectionScores; // by SUBJECT_TYPE_ID (1, 2, 3, 7); sections not on the paper are absent
    double total = 0;
};

// The candidate's examination history: one row per hand-in with its time, paper level, the score of each section
// and the total, kept in a table of the program's own (created at the first hand-in), so the bank's tables keep
// only the latest examination as before. Database errors propagate as store::DbError.
class ExamHistory {
public:
    static constexpr const char* kTable = "TBL_EXAM_HISTORY";

    explicit ExamHistory(store::Connection& db, TimeSource now = {});

    // Appends the examination just scored; the hand-in calls it inside its transaction, so a failed hand-in leaves
    // no row.
    void Append(PaperLevel level, const QList<ScoreRow>& rows);
    // Every examination, oldest first; none before the first hand-in.
    QList<HistoryEntry> Entries();

    // The section score columns, by SUBJECT_TYPE_ID.
    static QString sectionColumn(qint64 subjectTypeId);
    static const QList<qint64>& sections();

private:
    store::Connection& db_;
    TimeSource now_;
};

} // namespace mockexam
