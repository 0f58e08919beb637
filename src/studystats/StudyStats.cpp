/*
 * Aggregates the practice history into the statistics view's figures, using SQL over the history
 * table and the bank's question tree. Each reader first calls ensureTable on the PracticeHistory
 * member, so a database with no history table yet gives empty figures rather than failing.
 * kLastAnswers reduces the history to one row per question, its latest answer, so bySection and
 * overall count each question once, in the chapter of its last answer. answersPerDay and
 * answerCount count every history row instead. read calls all the readers inside one
 * store::Transaction and returns them as one snapshot.
 */
#include "studystats/StudyStats.h"

#include "store/Connection.h"
#include "store/QuestionTypes.h"
#include "store/SqlText.h"

#include <QHash>

namespace studystats {

namespace {

// Puts the history table's name in place of every $H; QString::replace replaces all occurrences,
// so kLastAnswers with its two $H comes out whole.
QString withTable(const char* sql) {
    return QString::fromLatin1(sql).replace(QLatin1String("$H"), QLatin1String(PracticeHistory::kTable));
}

// The last answer of every question: the row of its highest HISTORY_ID.
const char kLastAnswers[] = "(select h.TREE_ID as TREE_ID, h.IS_RIGHT as IS_RIGHT from (select max(HISTORY_ID) as "
                            "LAST_ID from $H group by LEVEL_TYPE, LEVEL_ID) q join $H h on h.HISTORY_ID=q.LAST_ID)";

} // namespace

StudyStats::StudyStats(store::Connection& db, Clock now) : db_(db), history_(db, std::move(now)) {}

QList<SectionStats> StudyStats::bySection() {
    history_.ensureTable();
    // One row per practised chapter: t counts the questions last answered in it and sums how many
    // of those last answers were right, c is the chapter's tree node and s its parent section.
    // Both joins are left joins, so chapters gone from the bank keep their row with null titles.
    // Rows without a section sort last, and the rest follow the tree's ORDERNUMBERs, which keeps
    // the rows of one section adjacent for the grouping loop below.
    const store::ResultSet r = db_.select(
        withTable("select t.TREE_ID, c.TREE_TITLE, c.LEVEL_TYPE, s.TREE_ID, s.TREE_TITLE, t.ANSWERED, t.RIGHT_AT_LAST "
                  "from (select TREE_ID, count(*) as ANSWERED, sum(IS_RIGHT) as RIGHT_AT_LAST from ") +
        withTable(kLastAnswers) +
        QStringLiteral(" group by TREE_ID) t left join ICOM_QUESTION_TREE_TABLE c on c.TREE_ID=t.TREE_ID "
                       "left join ICOM_QUESTION_TREE_TABLE s on s.TREE_ID=c.ICO_TREE_ID "
                       "order by s.TREE_ID is null, s.ORDERNUMBER, s.TREE_ID, c.ORDERNUMBER, t.TREE_ID"));
    QList<SectionStats> sections;
    for (const auto& row : r.rows) {
        // A null chapter title means the chapter is no longer in the tree; all such rows get
        // section 0 and sort last, so they gather in one trailing section.
        const bool known = !row.at(1).isNull();
        const qint64 sectionId = known ? store::wholeNumber(row.at(3)) : 0;
        // A new section starts whenever the section id changes, which relies on the ORDER BY
        // keeping a section's rows together: rows with sections 7, 7, 9, 0 give three sections.
        if (sections.isEmpty() || sections.last().treeId != sectionId) {
            SectionStats section;
            section.treeId = sectionId;
            section.title = known ? row.at(4).toString() : QStringLiteral("题库中已无此章节");
            sections.append(section);
        }
        ChapterStats chapter;
        chapter.treeId = store::wholeNumber(row.at(0));
        chapter.title = known ? row.at(1).toString() : QStringLiteral("章节 %1").arg(chapter.treeId);
        // Chapters missing from the tree get a count of 0, which the view shows as a dash.
        chapter.questionCount =
            known ? store::chapterQuestionCount(db_, store::wholeNumber(row.at(2)), chapter.treeId) : 0;
        // The section's tally is the sum of its chapters' tallies; no question is counted twice,
        // because each question has one last answer and so one chapter.
        chapter.tally = {store::wholeNumber(row.at(5)), store::wholeNumber(row.at(6))};
        SectionStats& section = sections.last();
        section.tally.answered += chapter.tally.answered;
        section.tally.rightAtLast += chapter.tally.rightAtLast;
        section.chapters.append(chapter);
    }
    // A section's count takes in its chapters not practised yet.
    for (SectionStats& section : sections) {
        // Section 0 has no tree node whose chapters could be listed, so its count stays 0.
        if (section.treeId == 0) {
            continue;
        }
        // Counts already fetched for practised chapters are reused, so only the unpractised
        // chapters cost another query.
        QHash<qint64, qint64> practised;
        for (const ChapterStats& c : section.chapters) {
            practised.insert(c.treeId, c.questionCount);
        }
        const store::ResultSet chapters =
            db_.select(QStringLiteral("select TREE_ID, LEVEL_TYPE from ICOM_QUESTION_TREE_TABLE where ICO_TREE_ID=?"),
                       {section.treeId});
        for (const auto& c : chapters.rows) {
            const qint64 id = store::wholeNumber(c.at(0));
            section.questionCount += practised.contains(id)
                                         ? practised.value(id)
                                         : store::chapterQuestionCount(db_, store::wholeNumber(c.at(1)), id);
        }
    }
    return sections;
}

QList<DayCount> StudyStats::answersPerDay(int days) {
    history_.ensureTable();
    QList<DayCount> counts;
    // A span of zero or fewer days returns an empty list without a query.
    if (days <= 0) {
        return counts;
    }
    const QDate today = history_.clock()().date();
    // The window holds `days` dates that end today: with days = 30 on 2026-05-20 it starts at
    // 2026-04-21.
    const QDate first = today.addDays(-(days - 1));
    // The bounds compare as text, which orders timestamps laid out as yyyy-MM-dd... by time. The
    // upper bound is tomorrow's date, so every time of today stays inside ('2026-05-20 23:59' <
    // '2026-05-21') and answers dated later drop out.
    const store::ResultSet r =
        db_.select(withTable("select substr(ANSWERED_AT, 1, 10), count(*) from $H where ANSWERED_AT>=? and "
                             "ANSWERED_AT<? group by substr(ANSWERED_AT, 1, 10)"),
                   {first.toString(Qt::ISODate), today.addDays(1).toString(Qt::ISODate)});
    QHash<QDate, qint64> byDay;
    for (const auto& row : r.rows) {
        byDay.insert(QDate::fromString(row.at(0).toString(), Qt::ISODate), store::wholeNumber(row.at(1)));
    }
    // Every date of the window gets an entry; QHash::value supplies 0 for days that have no group.
    for (QDate d = first; d <= today; d = d.addDays(1)) {
        counts.append({d, byDay.value(d)});
    }
    return counts;
}

Tally StudyStats::overall() {
    history_.ensureTable();
    // total() gives 0.0 instead of null on an empty history, so the right count comes out 0.
    // count(*) over the per-question rows counts questions, not answers.
    const store::ResultSet r =
        db_.select(QStringLiteral("select count(*), total(IS_RIGHT) from ") + withTable(kLastAnswers));
    return {store::wholeNumber(r.rows.front().at(0)), store::wholeNumber(r.rows.front().at(1))};
}

qint64 StudyStats::answerCount() {
    history_.ensureTable();
    // Counts every history row, that is every answer given, unlike overall, which counts
    // questions.
    return store::wholeNumber(db_.select(withTable("select count(*) from $H")).rows.front().front());
}

qint64 StudyStats::toConsolidate() {
    return history_.countToConsolidate();
}

StatsSnapshot StudyStats::read(int days) {
    // ensureTable runs before the transaction opens, so creating the table is not part of the
    // read; the readers' own calls then find the table already there.
    history_.ensureTable();
    store::Transaction transaction(db_);
    StatsSnapshot s;
    s.sections = bySection();
    s.days = answersPerDay(days);
    s.overall = overall();
    s.answers = answerCount();
    s.toConsolidate = toConsolidate();
    transaction.commit();
    return s;
}

} // namespace studystats
