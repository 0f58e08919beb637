#include "studystats/PracticeHistory.h"

#include "store/Connection.h"
#include "store/DbError.h"
#include "store/SqlText.h"

namespace studystats {

namespace {

QString table() {
    return QLatin1String(PracticeHistory::kTable);
}

QString withTable(const char* sql) {
    return QString::fromLatin1(sql).replace(QLatin1String("$H"), table());
}

// The last wrong answer of each question, kept while fewer than two right answers came after it. Rows are ordered
// by HISTORY_ID, the order they were written in, so a clock set back cannot reorder them.
const char kConsolidation[] =
    "select w.LEVEL_TYPE as LEVEL_TYPE, w.LEVEL_ID as LEVEL_ID, h.TREE_ID as TREE_ID, w.LAST_WRONG as LAST_WRONG "
    "from (select LEVEL_TYPE, LEVEL_ID, max(HISTORY_ID) as LAST_WRONG from $H where IS_RIGHT=0 "
    "group by LEVEL_TYPE, LEVEL_ID) w join $H h on h.HISTORY_ID=w.LAST_WRONG "
    "where (select count(*) from $H r where r.LEVEL_TYPE=w.LEVEL_TYPE and r.LEVEL_ID=w.LEVEL_ID and r.IS_RIGHT=1 "
    "and r.HISTORY_ID>w.LAST_WRONG)<2";

} // namespace

PracticeHistory::PracticeHistory(store::Connection& db, Clock now) : db_(db), now_(std::move(now)) {
    if (!now_) {
        now_ = [] { return QDateTime::currentDateTime(); };
    }
}

bool PracticeHistory::tableExists() {
    const store::ResultSet exists =
        db_.select(QStringLiteral("select count(*) from sqlite_master where type='table' and name=?"), {table()});
    return store::wholeNumber(exists.rows.front().front()) > 0;
}

void PracticeHistory::ensureTable() {
    // Reading first: a reader on a connection of its own must not write when the table is there.
    if (tableExists()) {
        return;
    }
    db_.execute(withTable("create table if not exists $H (HISTORY_ID INTEGER PRIMARY KEY, LEVEL_ID INTEGER NOT NULL, "
                          "LEVEL_TYPE INTEGER NOT NULL, TREE_ID INTEGER NOT NULL, ANSWERED_AT TEXT NOT NULL, "
                          "ANSWER TEXT NOT NULL, IS_RIGHT INTEGER NOT NULL)"));
    // The mastery rule and the per-question aggregates walk a question's answers; the day counts a time range.
    db_.execute(withTable("create index if not exists IX_PRACTICE_HISTORY_QUESTION on $H (LEVEL_TYPE, LEVEL_ID, "
                          "IS_RIGHT)"));
    db_.execute(withTable("create index if not exists IX_PRACTICE_HISTORY_TIME on $H (ANSWERED_AT)"));
}

qint64 PracticeHistory::insert(const AnswerRecord& answer) {
    db_.execute(withTable("insert into $H (LEVEL_ID, LEVEL_TYPE, TREE_ID, ANSWERED_AT, ANSWER, IS_RIGHT) "
                          "values (?, ?, ?, ?, ?, ?)"),
                {answer.levelId, answer.levelType, answer.treeId, now_().toString(QLatin1String(kTimeFormat)),
                 answer.answer.left(kMaxAnswerLength), answer.right ? 1 : 0});
    return db_.lastInsertRowId();
}

qint64 PracticeHistory::append(const AnswerRecord& answer) {
    try {
        return insert(answer);
    } catch (const store::DbError&) {
        // The first answer of a file (or of a file restored from an older backup) creates the table.
        if (tableExists()) {
            throw;
        }
    }
    ensureTable();
    return insert(answer);
}

void PracticeHistory::revise(qint64 historyId, const QString& answer, bool right) {
    db_.execute(withTable("update $H set ANSWER=?, IS_RIGHT=?, ANSWERED_AT=? where HISTORY_ID=?"),
                {answer.left(kMaxAnswerLength), right ? 1 : 0, now_().toString(QLatin1String(kTimeFormat)), historyId});
}

QString PracticeHistory::consolidationSql() {
    return withTable(kConsolidation);
}

void PracticeHistory::takeListSnapshot() {
    ensureTable();
    const QString list = QLatin1String(kListTable);
    db_.execute(QStringLiteral("drop table if exists temp.") + list);
    db_.execute(QStringLiteral("create temp table ") + list + QStringLiteral(" as ") + consolidationSql());
    db_.execute(QStringLiteral("create index temp.IX_") + list + QStringLiteral(" on ") + list +
                QStringLiteral(" (TREE_ID, LEVEL_TYPE, LEVEL_ID)"));
}

QList<PracticeHistory::Listed> PracticeHistory::toConsolidate() {
    ensureTable();
    const store::ResultSet r = db_.select(consolidationSql() + QStringLiteral(" order by LAST_WRONG"));
    QList<Listed> listed;
    listed.reserve(static_cast<qsizetype>(r.rows.size()));
    for (const auto& row : r.rows) {
        listed.append({{store::wholeNumber(row.at(1)), store::wholeNumber(row.at(0))}, store::wholeNumber(row.at(2))});
    }
    return listed;
}

qint64 PracticeHistory::countToConsolidate() {
    ensureTable();
    const store::ResultSet r = db_.select(QStringLiteral("select count(*) from (") + consolidationSql() + u')');
    return store::wholeNumber(r.rows.front().front());
}

} // namespace studystats
