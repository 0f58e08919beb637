/*
 * Keeps a history of scored examinations in a table of its own, created on demand by each Append.
 * Append groups the scores by section, rounds each section sum and the total to hundredths, and
 * inserts one row stamped by the time source. Entries first asks sqlite_master whether the table
 * exists, so it returns nothing before the first hand-in, then rebuilds entries ordered by hand-in
 * time and id. Both methods take the section ids and their column order from sections().
 */
#include "mockexam/ExamHistory.h"

#include "store/Connection.h"
#include "store/SqlText.h"

#include <cmath>

namespace mockexam {

namespace {

// The insert and the read share this format; stored text in any other form reads back as an
// invalid time.
constexpr const char* kTimeFormat = "yyyy-MM-dd hh:mm:ss";

// Sums of scores such as 0.89 would otherwise carry binary fractions into the stored total.
double hundredths(double value) {
    // For example, 2.6749 gives round(267.49) = 267, then 2.67. Halves round away from zero, so
    // 0.125 gives 12.5, then 13, then 0.13.
    return std::round(value * 100.0) / 100.0;
}

} // namespace

ExamHistory::ExamHistory(store::Connection& db, TimeSource now) : db_(db), now_(std::move(now)) {
    // With no time source given, the wall clock stamps each row; a caller can pass its own to fix
    // the stamp.
    if (!now_) {
        now_ = [] { return QDateTime::currentDateTime(); };
    }
}

const QList<qint64>& ExamHistory::sections() {
    // This order is the column order of both the insert and the read: index i of this list is
    // result column 3 + i in Entries.
    static const QList<qint64> ids{1, 2, 3, 7};
    return ids;
}

QString ExamHistory::sectionColumn(qint64 subjectTypeId) {
    switch (subjectTypeId) {
    case 1:
        return QStringLiteral("SINGLE_SCORE");
    case 2:
        return QStringLiteral("MULTIPLE_SCORE");
    case 3:
        return QStringLiteral("SHARED_STEM_SCORE");
    case 7:
        return QStringLiteral("CASE_SCORE");
    default:
        return {};
    }
}

void ExamHistory::Append(PaperLevel level, const QList<ScoreRow>& rows) {
    // Runs on every append; "if not exists" makes every call after the first a no-op.
    db_.execute(QStringLiteral("create table if not exists %1 (HISTORY_ID INTEGER PRIMARY KEY, HANDED_IN_AT TEXT NOT "
                               "NULL, PAPER_LEVEL INTEGER NOT NULL, SINGLE_SCORE REAL, MULTIPLE_SCORE REAL, "
                               "SHARED_STEM_SCORE REAL, CASE_SCORE REAL, TOTAL_SCORE REAL NOT NULL)")
                    .arg(QLatin1String(kTable)));
    QMap<qint64, double> bySection;
    double total = 0;
    for (const ScoreRow& row : rows) {
        // A section type outside the four counts in the total only.
        if (sections().contains(row.subjectTypeId)) {
            bySection[row.subjectTypeId] += row.score;
        }
        total += row.score;
    }
    QVariantList values{now_().toString(QLatin1String(kTimeFormat)), static_cast<int>(level)};
    for (const qint64 id : sections()) {
        // A section with no row on the paper is stored as NULL, not zero, so Entries leaves it out
        // of sectionScores.
        values << (bySection.contains(id) ? QVariant(hundredths(bySection.value(id))) : QVariant());
    }
    values << hundredths(total);
    db_.execute(QStringLiteral("insert into %1 (HANDED_IN_AT, PAPER_LEVEL, SINGLE_SCORE, MULTIPLE_SCORE, "
                               "SHARED_STEM_SCORE, CASE_SCORE, TOTAL_SCORE) values (?,?,?,?,?,?,?)")
                    .arg(QLatin1String(kTable)),
                values);
}

QList<HistoryEntry> ExamHistory::Entries() {
    QList<HistoryEntry> entries;
    const store::ResultSet exists = db_.select(
        QStringLiteral("select count(*) from sqlite_master where type='table' and name=?"), {QLatin1String(kTable)});
    // count(*) always yields exactly one row, so its first cell is read without a size check.
    if (store::wholeNumber(exists.rows.front().front()) == 0) {
        return entries;
    }
    const store::ResultSet r = db_.select(
        QStringLiteral("select HISTORY_ID, HANDED_IN_AT, PAPER_LEVEL, SINGLE_SCORE, MULTIPLE_SCORE, SHARED_STEM_SCORE, "
                       "CASE_SCORE, TOTAL_SCORE from %1 order by HANDED_IN_AT, HISTORY_ID")
            .arg(QLatin1String(kTable)));
    for (const auto& row : r.rows) {
        HistoryEntry e;
        e.id = store::wholeNumber(row.at(0));
        e.handedInAt = QDateTime::fromString(row.at(1).toString(), QLatin1String(kTimeFormat));
        // Any stored level other than FullSenior's value reads back as AssociateSenior.
        e.level = store::wholeNumber(row.at(2)) == static_cast<int>(PaperLevel::FullSenior)
                      ? PaperLevel::FullSenior
                      : PaperLevel::AssociateSenior;
        for (qsizetype i = 0; i < sections().size(); ++i) {
            const QVariant& score = row.at(3 + i);
            if (!score.isNull()) {
                e.sectionScores.insert(sections().at(i), score.toDouble());
            }
        }
        // The total follows the four section columns, so it sits at column 7.
        e.total = row.at(7).toDouble();
        entries.append(e);
    }
    return entries;
}

} // namespace mockexam
