#include "ExamPaperFixture.h"
#include "mockexam/ExamHistory.h"
#include "mockexam/Scoring.h"
#include "store/DbError.h"
#include "store/unt_DmQx.h"
#include "support/TestBank.h"

#include <QtTest>

using namespace mockexam;

Q_DECLARE_METATYPE(mockexam::PaperLevel)

namespace {

struct StoredRow {
    qint64 subjectTypeId, questions, right;
    double scoreTotal, score;
    qint64 accuracy;
};

} // namespace

// The hand-in's scoring on a real encrypted bank: the score rows section by section, the points and their rounding,
// and the wrong answers filed.
class TestScoring : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void roundings_data();
    void roundings();
    void nothingAnsweredScoresEverySectionNothing_data();
    void nothingAnsweredScoresEverySectionNothing();
    void caseSubQuestionsScoreRoundedPoints();
    void emptySectionEndsTheScoring();
    void wrongAnswersFiledOnceWithTheirNodes();
    void secondScoringReplacesTheRows();
    void historyKeepsEveryExamination();
    void failedScoringLeavesNoTrace_data();
    void failedScoringLeavesNoTrace();

private:
    void setState(qint64 page, int state);
    QList<StoredRow> storedRows();
    qint64 number(const QString& sql);

    std::unique_ptr<testsupport::TestProgramFolder> folder_;
    std::unique_ptr<store::TDm_Sqlite> dm_;
};

void TestScoring::init() {
    folder_ = std::make_unique<testsupport::TestProgramFolder>();
    dm_ = std::make_unique<store::TDm_Sqlite>();
    dm_->open(folder_->appPath());
}

void TestScoring::cleanup() {
    dm_.reset();
    folder_.reset();
}

void TestScoring::setState(qint64 page, int state) {
    dm_->connection().execute("update ICOM_Person_Machine set IF_TRUE=? where LEVEL_TYPE not in (3,7) and LSID=?",
                              {state, page});
}

QList<StoredRow> TestScoring::storedRows() {
    QList<StoredRow> rows;
    for (const auto& r : dm_->connection()
                             .select("select SUBJECT_TYPE_ID, PROBLEM_TOTAL, RIGHT_TOTAL, SCORE_TOTAL, SCORE, ACCURACY "
                                     "from TBL_KNOWLEDGE_SCORE order by rowid")
                             .rows) {
        rows.append({r[0].toLongLong(), r[1].toLongLong(), r[2].toLongLong(), r[3].toDouble(), r[4].toDouble(),
                     r[5].toLongLong()});
    }
    return rows;
}

qint64 TestScoring::number(const QString& sql) {
    return dm_->connection().select(sql).rows.front().front().toLongLong();
}

// Points per question round halves away from zero, exactly, even where the quotient has no exact binary form
// (24 / 1600 = 0.015); the accuracy rounds ties to the even digit.
void TestScoring::roundings_data() {
    QTest::addColumn<qint64>("numerator");
    QTest::addColumn<qint64>("questions");
    QTest::addColumn<qint64>("accuracy");
    QTest::addColumn<qint64>("points");
    QTest::newRow("1 of 8") << qint64(1) << qint64(8) << qint64(12) << qint64(13);
    QTest::newRow("3 of 8") << qint64(3) << qint64(8) << qint64(38) << qint64(38);
    QTest::newRow("5 of 8") << qint64(5) << qint64(8) << qint64(62) << qint64(63);
    QTest::newRow("7 of 8") << qint64(7) << qint64(8) << qint64(88) << qint64(88);
    QTest::newRow("2 of 3") << qint64(2) << qint64(3) << qint64(67) << qint64(67);
    QTest::newRow("none") << qint64(0) << qint64(5) << qint64(0) << qint64(0);
    QTest::newRow("all") << qint64(5) << qint64(5) << qint64(100) << qint64(100);
    QTest::newRow("36 over 32") << qint64(36) << qint64(32) << qint64(113) << qint64(113);
    QTest::newRow("24 over 27") << qint64(24) << qint64(27) << qint64(89) << qint64(89);
    QTest::newRow("24 over 1600") << qint64(24) << qint64(1600) << qint64(2) << qint64(2);
    QTest::newRow("no questions") << qint64(0) << qint64(0) << qint64(0) << qint64(0);
}

void TestScoring::roundings() {
    QFETCH(qint64, numerator);
    QFETCH(qint64, questions);
    QFETCH(qint64, points);
    QCOMPARE(pointsInHundredths(numerator, questions), points);
    if (numerator <= questions) {
        QFETCH(qint64, accuracy);
        QCOMPARE(accuracyPercent(numerator, questions), accuracy);
    }
}

void TestScoring::nothingAnsweredScoresEverySectionNothing_data() {
    QTest::addColumn<PaperLevel>("level");
    QTest::addColumn<QList<StoredRow>>("expected");
    // 3 single, 2 multiple, two shared sub-questions, three case sub-questions.
    QTest::newRow("associate senior") << PaperLevel::AssociateSenior
                                      << QList<StoredRow>{{1, 3, 0, 3, 0, 0},
                                                          {2, 2, 0, 4, 0, 0},
                                                          {3, 2, 0, 24, 0, 0},
                                                          {7, 3, 0, 36, 0, 0}};
    // 50 / 3 = 16.67 a case sub-question.
    QTest::newRow("full senior") << PaperLevel::FullSenior
                                 << QList<StoredRow>{{2, 2, 0, 4, 0, 0}, {7, 3, 0, 50.01, 0, 0}};
}

void TestScoring::nothingAnsweredScoresEverySectionNothing() {
    QFETCH(PaperLevel, level);
    QFETCH(QList<StoredRow>, expected);
    testsupport::seedPaper(dm_->connection(), {3, 2, {2}, {3}});
    const QList<ScoreRow> scored = Scoring(*dm_).ScorePaper(level);
    const QList<StoredRow> rows = storedRows();
    QCOMPARE(rows.size(), expected.size());
    QCOMPARE(scored.size(), expected.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QCOMPARE(rows[i].subjectTypeId, expected[i].subjectTypeId);
        QCOMPARE(rows[i].questions, expected[i].questions);
        QCOMPARE(rows[i].right, 0);
        QCOMPARE(rows[i].scoreTotal, expected[i].scoreTotal);
        QCOMPARE(rows[i].score, 0.0);
        QCOMPARE(rows[i].accuracy, 0);
        QVERIFY(!scored[i].title.isEmpty());
    }
    QCOMPARE(number("select count(*) from tbl_collect where FUNCTION_TYPE=3"), 0);
}

// 36 / 32 = 1.125 rounds to 1.13 a sub-question; the section is then worth 36.16.
void TestScoring::caseSubQuestionsScoreRoundedPoints() {
    testsupport::seedPaper(dm_->connection(), {1, 1, {1}, {32}});
    // Pages 4 to 35 are the case sub-questions: 5 right, 3 wrong.
    for (qint64 page = 4; page < 9; ++page) {
        setState(page, AnswerState::Right);
    }
    for (qint64 page = 9; page < 12; ++page) {
        setState(page, AnswerState::Wrong);
    }
    Scoring(*dm_).ScorePaper(PaperLevel::AssociateSenior);
    const QList<StoredRow> rows = storedRows();
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows[3].questions, 32);
    QCOMPARE(rows[3].right, 5);
    QCOMPARE(rows[3].scoreTotal, 36.16);
    QCOMPARE(rows[3].score, 5.65);
    QCOMPARE(rows[3].accuracy, 16); // 5 / 32 = 0.15625
}

// A section without questions gets no row, and neither does any section after it.
void TestScoring::emptySectionEndsTheScoring() {
    testsupport::seedPaper(dm_->connection(), {2, 1, {}, {2}});
    setState(1, AnswerState::Right);
    const QList<ScoreRow> scored = Scoring(*dm_).ScorePaper(PaperLevel::AssociateSenior);
    const QList<StoredRow> rows = storedRows();
    QCOMPARE(rows.size(), 2);
    QCOMPARE(scored.size(), 2);
    QCOMPARE(rows[0].right, 1);
    QCOMPARE(rows[0].score, 1.0);
    QCOMPARE(rows[0].accuracy, 50);
    QCOMPARE(rows[1].subjectTypeId, 2);
}

// Wrong answers go into list 3 under their section's type with their chapter path; a question already in the list
// from an earlier examination is not filed again and its nodes are not duplicated. Unanswered and right questions
// are not filed.
void TestScoring::wrongAnswersFiledOnceWithTheirNodes() {
    store::Connection& db = dm_->connection();
    testsupport::seedPaper(db, {2, 1, {2}, {2}});
    db.execute("update ICOM_Person_Machine set TREE_ID=1001");
    // Pages: 1-2 single, 3 multiple, 4-5 shared subs, 6-7 case subs.
    for (const qint64 page : {1, 3, 5, 7}) {
        setState(page, AnswerState::Wrong);
    }
    setState(2, AnswerState::Right);
    const qint64 earlier = number("select LEVEL_ID from ICOM_Person_Machine where LEVEL_TYPE=1 and LSID=1");
    db.execute("insert into tbl_collect (level_id, LEVEL_TYPE, tree_id, FUNCTION_TYPE) values (?,1,1001,3)", {earlier});
    Scoring(*dm_).ScorePaper(PaperLevel::AssociateSenior);

    QList<QPair<qint64, qint64>> filed; // LSID, LEVEL_TYPE of the new rows
    for (const auto& r : db.select("select p.LSID, c.LEVEL_TYPE from tbl_collect c join ICOM_Person_Machine p on "
                                   "p.LEVEL_ID=c.level_id and p.LEVEL_TYPE not in (3,7) where c.FUNCTION_TYPE=3 "
                                   "order by c.rowid")
                             .rows) {
        filed.append({r[0].toLongLong(), r[1].toLongLong()});
    }
    QCOMPARE(filed, (QList<QPair<qint64, qint64>>{{1, 1}, {3, 2}, {5, 3}, {7, 7}}));
    QCOMPARE(number("select count(*) from COLLECT_TREE where FUNCTION_TYPE=3"), 3);
    QCOMPARE(number("select count(distinct TREE_ID) from COLLECT_TREE where FUNCTION_TYPE=3"), 3);

    // The same wrong answers in a later examination add nothing.
    Scoring(*dm_).ScorePaper(PaperLevel::AssociateSenior);
    QCOMPARE(number("select count(*) from tbl_collect where FUNCTION_TYPE=3"), 4);
    QCOMPARE(number("select count(*) from COLLECT_TREE where FUNCTION_TYPE=3"), 3);
}

// The table holds only the rows of the latest scoring.
void TestScoring::secondScoringReplacesTheRows() {
    testsupport::seedPaper(dm_->connection(), {1, 1, {1}, {1}});
    Scoring(*dm_).ScorePaper(PaperLevel::AssociateSenior);
    testsupport::seedPaper(dm_->connection(), {0, 2, {}, {4}});
    Scoring(*dm_).ScorePaper(PaperLevel::FullSenior);
    const QList<StoredRow> rows = storedRows();
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[1].scoreTotal, 50.0);
}

// Each scoring adds one examination to the history, with its time, level, section scores and total; the table is
// made by the first hand-in.
void TestScoring::historyKeepsEveryExamination() {
    store::Connection& db = dm_->connection();
    QCOMPARE(ExamHistory(db).Entries().size(), 0);
    const QDateTime first(QDate(2026, 11, 2), QTime(9, 30, 5));
    QDateTime now = first;
    const TimeSource clock = [&now] { return now; };

    // Associate senior, 3 single (2 right), 2 multiple (1 right), 2 shared (1 right), 3 case (none right).
    testsupport::seedPaper(db, {3, 2, {2}, {3}});
    for (const qint64 page : {1, 2, 4, 6}) {
        setState(page, AnswerState::Right);
    }
    Scoring(*dm_, clock).ScorePaper(PaperLevel::AssociateSenior);
    // Full senior, 2 multiple (both right), 3 case sub-questions at 16.67 (2 right).
    now = first.addDays(3);
    testsupport::seedPaper(db, {0, 2, {}, {3}});
    for (const qint64 page : {1, 2, 3, 5}) {
        setState(page, AnswerState::Right);
    }
    Scoring(*dm_, clock).ScorePaper(PaperLevel::FullSenior);
    // Nothing answered.
    now = first.addDays(3).addSecs(60);
    testsupport::seedPaper(db, {3, 2, {2}, {3}});
    Scoring(*dm_, clock).ScorePaper(PaperLevel::AssociateSenior);

    const QList<HistoryEntry> entries = ExamHistory(db).Entries();
    QCOMPARE(entries.size(), 3);
    QCOMPARE(entries[0].handedInAt, first);
    QCOMPARE(entries[1].handedInAt, first.addDays(3));
    QCOMPARE(entries[2].handedInAt, first.addDays(3).addSecs(60));
    QCOMPARE(entries[0].level, PaperLevel::AssociateSenior);
    QCOMPARE(entries[1].level, PaperLevel::FullSenior);
    QCOMPARE(entries[0].sectionScores, (QMap<qint64, double>{{1, 2}, {2, 2}, {3, 12}, {7, 0}}));
    QCOMPARE(entries[0].total, 16.0);
    QCOMPARE(entries[1].sectionScores, (QMap<qint64, double>{{2, 4}, {7, 33.34}}));
    QCOMPARE(entries[1].total, 37.34);
    QCOMPARE(entries[2].total, 0.0);
    QCOMPARE(entries[2].sectionScores.size(), 4);
    // The bank's score table still holds only the latest examination.
    QCOMPARE(number("select count(*) from TBL_KNOWLEDGE_SCORE"), 4);
}

// A scoring that fails part-way (here a statement the file refuses) leaves the previous score rows, the wrong-answer
// list and the history as they were.
void TestScoring::failedScoringLeavesNoTrace_data() {
    QTest::addColumn<QString>("refusingTable");
    QTest::newRow("score row") << "TBL_KNOWLEDGE_SCORE";
    QTest::newRow("history row") << "TBL_EXAM_HISTORY";
}

void TestScoring::failedScoringLeavesNoTrace() {
    QFETCH(QString, refusingTable);
    store::Connection& db = dm_->connection();
    testsupport::seedPaper(db, {3, 2, {2}, {3}});
    setState(1, AnswerState::Right);
    Scoring(*dm_).ScorePaper(PaperLevel::AssociateSenior);

    setState(2, AnswerState::Wrong);
    db.execute(QStringLiteral("create trigger refuse before insert on %1 begin select raise(abort, 'disk full'); end")
                   .arg(refusingTable));
    QVERIFY_THROWS_EXCEPTION(store::DbError, Scoring(*dm_).ScorePaper(PaperLevel::AssociateSenior));
    QVERIFY(!db.inTransaction());
    QCOMPARE(storedRows().size(), 4);
    QCOMPARE(storedRows()[0].right, 1);
    QCOMPARE(number("select count(*) from tbl_collect where FUNCTION_TYPE=3"), 0);
    QCOMPARE(number("select count(*) from COLLECT_TREE where FUNCTION_TYPE=3"), 0);
    QCOMPARE(ExamHistory(db).Entries().size(), 1);
}

QTEST_GUILESS_MAIN(TestScoring)
#include "tst_scoring.moc"
