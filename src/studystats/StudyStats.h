#pragma once

#include "studystats/PracticeHistory.h"

#include <QDate>
#include <QList>
#include <QString>

namespace studystats {

// What the history says of a group of questions (a chapter, a section, the whole history): how many were answered
// at least once and how many of those were right at their last answer.
struct Tally {
    qint64 answered = 0;
    qint64 rightAtLast = 0;
    // Share right at the last answer, 0 to 1; 0 when nothing was answered.
    double shareRight() const { return answered > 0 ? static_cast<double>(rightAtLast) / answered : 0.0; }
};

struct ChapterStats {
    qint64 treeId = 0;
    QString title;
    qint64 questionCount = 0; // the chapter's count as the chapter list gives it
    Tally tally;
};

struct SectionStats {
    qint64 treeId = 0; // 0: chapters no longer in the question tree
    QString title;
    qint64 questionCount = 0; // over every chapter of the section, practised or not
    Tally tally;
    QList<ChapterStats> chapters; // the practised ones, in tree order
};

struct DayCount {
    QDate day;
    qint64 answers = 0;
};

// Everything the statistics view shows, read in one go.
struct StatsSnapshot {
    QList<SectionStats> sections;
    QList<DayCount> days;
    Tally overall;
    qint64 answers = 0;
    qint64 toConsolidate = 0;
};

// The aggregates of the statistics view, read from the practice history. A question counts once, in the chapter of
// its last answer. No window here; database errors propagate as store::DbError.
class StudyStats {
public:
    explicit StudyStats(store::Connection& db, Clock now = {});

    // Sections holding practised chapters, in tree order, each with its chapters.
    QList<SectionStats> bySection();
    // Answers per day over the `days` days that end today (by the clock), oldest first, days without answers
    // included. Answers dated after today are left out.
    QList<DayCount> answersPerDay(int days = 30);
    // Over the whole history.
    Tally overall();
    qint64 answerCount();
    qint64 toConsolidate();
    // All of the above, with the days counted over `days` days, in one read transaction.
    StatsSnapshot read(int days);

private:
    store::Connection& db_;
    PracticeHistory history_;
};

} // namespace studystats
