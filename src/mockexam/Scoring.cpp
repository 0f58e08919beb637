/*
 * Scores the handed-in paper into TBL_KNOWLEDGE_SCORE. For each section title of the level,
 * ScorePaper reads that section's paper rows, counts questions and right answers, and files the
 * wrong ones into the wrong-answer list. It turns the counts into points with sectionPoints,
 * pointsInHundredths and accuracyPercent, keeping points in integer hundredths until the last
 * division. Every write, the history entry included, happens in one transaction that is committed
 * only at the end.
 */
#include "mockexam/Scoring.h"

#include "collections/CollectionStore.h"
#include "mockexam/ExamHistory.h"
#include "mockexam/ExamPaper.h"
#include "store/Connection.h"
#include "store/SqlText.h"
#include "store/unt_DmQx.h"

namespace mockexam {

namespace {

// Hundredths of the points per question; a section of another type keeps the points of the section before it.
qint64 sectionPoints(qint64 subjectTypeId, PaperLevel level, qint64 questions, qint64 previous) {
    // Types 1 and 2 give a fixed 1.00 and 2.00 per question. Types 3 and 7 split a fixed total
    // over the section: a case section of 32 questions on the associate paper gets (7200 + 32) /
    // 64 = 113, that is 1.13.
    switch (subjectTypeId) {
    case 1:
        return 100;
    case 2:
        return 200;
    case 3:
        return pointsInHundredths(24, questions);
    case 7:
        return pointsInHundredths(level == PaperLevel::FullSenior ? 50 : 36, questions);
    default:
        return previous;
    }
}

} // namespace

qint64 pointsInHundredths(qint64 points, qint64 questions) {
    // Adding n before dividing by 2n rounds up at the half: 24 points over 7 questions gives 4807
    // / 14 = 343, that is 3.43.
    return questions <= 0 ? 0 : (200 * points + questions) / (2 * questions);
}

qint64 accuracyPercent(qint64 right, qint64 questions) {
    if (questions <= 0) {
        return 0;
    }
    const qint64 whole = 100 * right / questions;
    const qint64 rest = 100 * right % questions;
    // A tie is exactly 2 * rest == questions; otherwise the nearer whole number wins, e.g. 2 of 3
    // gives 66 rest 2, and 4 > 3 makes it 67.
    if (2 * rest > questions || (2 * rest == questions && whole % 2 == 1)) {
        return whole + 1;
    }
    return whole;
}

QList<ScoreRow> Scoring::ScorePaper(PaperLevel level) {
    store::Connection& db = dm_.connection();
    collections::CollectionStore collections(dm_);
    const QList<SectionTitle> sections = ExamPaper(db).sectionTitles(level);
    QList<ScoreRow> rows;
    store::Transaction transaction(db);
    // Emptied inside the transaction, so a failed scoring keeps the previous rows.
    db.execute(QStringLiteral("delete from TBL_KNOWLEDGE_SCORE"));
    qint64 points = 0;
    for (const SectionTitle& section : sections) {
        ScoreRow row{section.subjectTypeId, section.title};
        // Rows are chosen by the paper's LEVEL_TYPE (realTypeId), while the score row keeps the
        // bank's subjectTypeId.
        const store::ResultSet paper =
            db.select(QStringLiteral("select LEVEL_ID, TREE_ID, IF_TRUE from ICOM_Person_Machine where LEVEL_TYPE=?"),
                      {section.realTypeId});
        for (const auto& question : paper.rows) {
            ++row.questions;
            const qint64 state = store::wholeNumber(question.at(2));
            // Unanswered rows count as questions but are neither right nor filed as wrong answers.
            if (state == AnswerState::Right) {
                ++row.right;
            } else if (state == AnswerState::Wrong) {
                collections.AddWrongAnswer(store::wholeNumber(question.at(0)), section.subjectTypeId,
                                           store::wholeNumber(question.at(1)));
            }
        }
        if (row.questions == 0) {
            break;
        }
        // A type outside the switch keeps the previous section's points; before any section they
        // are 0.
        points = sectionPoints(section.subjectTypeId, level, row.questions, points);
        // E.g. 32 questions at 113 hundredths: 3616 / 100 = 36.16.
        row.scoreTotal = static_cast<double>(row.questions * points) / 100.0;
        row.score = static_cast<double>(row.right * points) / 100.0;
        row.accuracy = accuracyPercent(row.right, row.questions);
        db.execute(QStringLiteral("insert into TBL_KNOWLEDGE_SCORE (SUBJECT_TYPE_ID, SUBJECT_TYPE_TITLE, "
                                  "PROBLEM_TOTAL, RIGHT_TOTAL, SCORE_TOTAL, SCORE, ACCURACY) values (?,?,?,?,?,?,?)"),
                   {row.subjectTypeId, row.title, row.questions, row.right, row.scoreTotal, row.score, row.accuracy});
        rows.append(row);
    }
    ExamHistory(db, now_).Append(level, rows);
    transaction.commit();
    return rows;
}

} // namespace mockexam
