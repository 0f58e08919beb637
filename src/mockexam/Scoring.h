#pragma once

#include "mockexam/PaperCodes.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

namespace store {
class TDm_Sqlite;
} // namespace store

namespace mockexam {

// The time an examination is handed in, for its history; tests set their own.
using TimeSource = std::function<QDateTime()>;

// One row of TBL_KNOWLEDGE_SCORE: a scored section.
struct ScoreRow {
    qint64 subjectTypeId = 0;
    QString title;
    qint64 questions = 0; // n
    qint64 right = 0;     // r
    double scoreTotal = 0;
    double score = 0;
    qint64 accuracy = 0; // percent
};

// Points per question in hundredths: points / n rounded half away from zero, computed on integers so that a quotient
// such as 36 / 32 = 1.125 rounds to 1.13 whatever its binary form.
qint64 pointsInHundredths(qint64 points, qint64 questions);
// The accuracy in percent: r / n rounded to two decimals, ties to the even digit (1 of 8 -> 12, 3 of 8 -> 38).
qint64 accuracyPercent(qint64 right, qint64 questions);

// The hand-in's scoring: one score row per section in the order of the section list, every wrongly answered
// question filed into the wrong-answer list and the examination added to the history, all in one transaction (a
// failure leaves the previous rows, the list and the history as they were). A section without questions ends the
// scoring: neither it nor any later section gets a row. Database errors propagate as store::DbError.
class Scoring {
public:
    // now: the time the history records; the current time unless given.
    explicit Scoring(store::TDm_Sqlite& dm, TimeSource now = {}) : dm_(dm), now_(std::move(now)) {}

    QList<ScoreRow> ScorePaper(PaperLevel level);

private:
    store::TDm_Sqlite& dm_;
    TimeSource now_;
};

} // namespace mockexam
