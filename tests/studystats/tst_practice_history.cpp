#include "store/Connection.h"
#include "store/DbError.h"
#include "store/unt_DmQx.h"
#include "studystats/AnswerRecorder.h"
#include "studystats/PracticeHistory.h"
#include "studystats/StudyStats.h"
#include "support/TestBank.h"

#include <QtTest>

using namespace studystats;

namespace {

// Answers as a test writes them: one letter per answer, "R" right and "W" wrong.
void answer(PracticeHistory& history, qint64 levelId, const QString& marks, qint64 levelType = 1,
            qint64 treeId = 1001) {
    for (const QChar m : marks) {
        history.append({levelId, levelType, treeId, m == u'R' ? QStringLiteral("A") : QStringLiteral("B"), m == u'R'});
    }
}

QList<qint64> listedIds(PracticeHistory& history) {
    QList<qint64> ids;
    for (const PracticeHistory::Listed& l : history.toConsolidate()) {
        ids.append(l.question.levelId);
    }
    return ids;
}

} // namespace

// The practice history on a real encrypted bank: the table of its own, the mastery rule and the aggregates of the
// statistics view, with a clock the test sets.
class TestPracticeHistory : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void firstAnswerCreatesTheTable();
    void masteryRule_data();
    void masteryRule();
    void masteryKeepsQuestionsApart();
    void recorderKeepsAnswersNotTicks_data();
    void recorderKeepsAnswersNotTicks();
    void tallyBySectionAndChapter();
    void answersPerDay();

private:
    qint64 rows();

    std::unique_ptr<testsupport::TestProgramFolder> folder_;
    std::unique_ptr<store::TDm_Sqlite> dm_;
    QDateTime now_;
    Clock clock_;
};

void TestPracticeHistory::init() {
    folder_ = std::make_unique<testsupport::TestProgramFolder>();
    dm_ = std::make_unique<store::TDm_Sqlite>();
    dm_->open(folder_->appPath());
    now_ = QDateTime(QDate(2026, 3, 31), QTime(9, 30));
    clock_ = [this] { return now_; };
}

void TestPracticeHistory::cleanup() {
    dm_.reset();
    folder_.reset();
}

qint64 TestPracticeHistory::rows() {
    return dm_->connection()
        .select(QStringLiteral("select count(*) from ") + QLatin1String(PracticeHistory::kTable))
        .rows.at(0)
        .at(0)
        .toLongLong();
}

void TestPracticeHistory::firstAnswerCreatesTheTable() {
    store::Connection& db = dm_->connection();
    const QString exists = QStringLiteral("select count(*) from sqlite_master where name='%1'")
                               .arg(QLatin1String(PracticeHistory::kTable));
    QCOMPARE(db.select(exists).rows.at(0).at(0).toInt(), 0);
    PracticeHistory history(db, clock_);
    const qint64 id = history.append({10003, 1, 1001, QStringLiteral("C"), true});
    QCOMPARE(db.select(exists).rows.at(0).at(0).toInt(), 1);
    const store::ResultSet r = db.select(
        QStringLiteral("select HISTORY_ID, LEVEL_ID, LEVEL_TYPE, TREE_ID, ANSWERED_AT, ANSWER, IS_RIGHT from ") +
        QLatin1String(PracticeHistory::kTable));
    QCOMPARE(r.rows.size(), std::size_t(1));
    const auto& row = r.rows.at(0);
    QCOMPARE(row.at(0).toLongLong(), id);
    QCOMPARE(row.at(1).toLongLong(), 10003);
    QCOMPARE(row.at(2).toLongLong(), 1);
    QCOMPARE(row.at(3).toLongLong(), 1001);
    QCOMPARE(row.at(4).toString(), QString("2026-03-31 09:30:00"));
    QCOMPARE(row.at(5).toString(), QString("C"));
    QCOMPARE(row.at(6).toInt(), 1);
    // The bank's own tables stay as they were; the new ones carry the indexes the statistics need.
    const store::ResultSet indexes =
        db.select(QStringLiteral("select name from sqlite_master where type='index' and tbl_name='%1' order by name")
                      .arg(QLatin1String(PracticeHistory::kTable)));
    QCOMPARE(indexes.rows.size(), std::size_t(2));
    // A second writer on the same file finds the table there.
    PracticeHistory(db, clock_).append({10004, 1, 1001, QStringLiteral("A"), false});
    QCOMPARE(rows(), 2);
}

void TestPracticeHistory::masteryRule_data() {
    QTest::addColumn<QString>("answers"); // oldest first: R right, W wrong
    QTest::addColumn<bool>("listed");
    QTest::newRow("never answered") << "" << false;
    QTest::newRow("only right") << "R" << false;
    QTest::newRow("right twice, never wrong") << "RR" << false;
    QTest::newRow("wrong") << "W" << true;
    QTest::newRow("wrong, right once") << "WR" << true;
    QTest::newRow("wrong, right twice in a row") << "WRR" << false;
    QTest::newRow("wrong, right twice, wrong again") << "WRRW" << true;
    QTest::newRow("back, then right once") << "WRRWR" << true;
    QTest::newRow("back, then right twice") << "WRRWRR" << false;
    QTest::newRow("right, wrong, right: not twice in a row") << "WRWR" << true;
    QTest::newRow("right before the wrong does not count") << "RRW" << true;
    QTest::newRow("wrong twice, right twice") << "WWRR" << false;
    QTest::newRow("right three times") << "WRRR" << false;
}

void TestPracticeHistory::masteryRule() {
    QFETCH(QString, answers);
    QFETCH(bool, listed);
    PracticeHistory history(dm_->connection(), clock_);
    answer(history, 10005, answers);
    QCOMPARE(listedIds(history), listed ? QList<qint64>{10005} : QList<qint64>{});
    QCOMPARE(history.countToConsolidate(), listed ? 1 : 0);
}

// Each question has its own run of answers, also when two share a LEVEL_ID in different tables; the answers of
// others interleaved do not break a run.
void TestPracticeHistory::masteryKeepsQuestionsApart() {
    PracticeHistory history(dm_->connection(), clock_);
    answer(history, 10001, "W");
    answer(history, 10001, "W", 2, 1002); // another table's question with the same id
    answer(history, 10002, "W");
    answer(history, 10001, "R");
    answer(history, 10002, "R");
    answer(history, 10001, "R");
    answer(history, 10003, "W");
    // 10001 of type 1 is mastered (right, right, with others between); the rest is listed, oldest wrong first.
    const QList<PracticeHistory::Listed> listed = history.toConsolidate();
    QCOMPARE(listed.size(), 3);
    QCOMPARE(listed.at(0).question, (QuestionKey{10001, 2}));
    QCOMPARE(listed.at(0).treeId, 1002);
    QCOMPARE(listed.at(1).question, (QuestionKey{10002, 1}));
    QCOMPARE(listed.at(2).question, (QuestionKey{10003, 1}));
}

void TestPracticeHistory::recorderKeepsAnswersNotTicks_data() {
    QTest::addColumn<QStringList>("judgements"); // "<id>:<result>:<answer>[:m]"
    QTest::addColumn<QStringList>("rows");       // "<id>:<answer>:<0/1>", oldest first
    QTest::newRow("single choice, each new choice an answer")
        << QStringList{"1:error:B", "1:right:A"} << QStringList{"1:B:0", "1:A:1"};
    QTest::newRow("the ticked choice clicked again")
        << QStringList{"1:right:A", "1:right:A", "1:right:A"} << QStringList{"1:A:1"};
    QTest::newRow("the same choice after another question")
        << QStringList{"1:right:A", "2:error:C", "1:right:A"} << QStringList{"1:A:1", "2:C:0", "1:A:1"};
    QTest::newRow("multiple choice ticked letter by letter is one answer")
        << QStringList{"5:error:A:m", "5:right:AC:m"} << QStringList{"5:AC:1"};
    QTest::newRow("multiple choice, one too many")
        << QStringList{"5:error:A:m", "5:right:AC:m", "5:error:ACD:m"} << QStringList{"5:ACD:0"};
    QTest::newRow("multiple choice again after another question")
        << QStringList{"5:right:AC:m", "6:right:B:m", "5:error:A:m"} << QStringList{"5:AC:1", "6:B:1", "5:A:0"};
    QTest::newRow("no verdict, or nothing ticked, is no answer")
        << QStringList{"1::A", "1:error:", "5:error::m", "1:maybe:A"} << QStringList{};
}

void TestPracticeHistory::recorderKeepsAnswersNotTicks() {
    QFETCH(QStringList, judgements);
    QFETCH(QStringList, rows);
    AnswerRecorder recorder(dm_->connection(), clock_);
    for (const QString& j : judgements) {
        const QStringList p = j.split(u':');
        recorder.record({p.at(0).toLongLong(), 2, 1002, {}, false},
                        {p.at(1), p.at(2), p.size() > 3 && p.at(3) == u"m"});
    }
    PracticeHistory(dm_->connection()).ensureTable();
    QStringList stored;
    for (const auto& row : dm_->connection()
                               .select(QStringLiteral("select LEVEL_ID, ANSWER, IS_RIGHT from %1 order by HISTORY_ID")
                                           .arg(QLatin1String(PracticeHistory::kTable)))
                               .rows) {
        stored << QStringLiteral("%1:%2:%3").arg(row.at(0).toString(), row.at(1).toString(), row.at(2).toString());
    }
    QCOMPARE(stored, rows);
}

// Answered at least once, and right at the last answer, per chapter and section in tree order.
void TestPracticeHistory::tallyBySectionAndChapter() {
    StudyStats stats(dm_->connection(), clock_);
    QVERIFY(stats.bySection().isEmpty());
    QCOMPARE(stats.overall().answered, 0);

    PracticeHistory history(dm_->connection(), clock_);
    answer(history, 10001, "WR");             // right at last
    answer(history, 10002, "RW");             // wrong at last
    answer(history, 10003, "RRRR");           // answered four times, one question
    answer(history, 20001, "W", 2, 1002);     // section 药理学, chapter 2
    answer(history, 50001, "R", 1, 1011);     // section 药事管理与法规
    answer(history, 77777, "WWR", 1, 999999); // a chapter no longer in the tree

    const QList<SectionStats> sections = stats.bySection();
    QCOMPARE(sections.size(), 3);
    const SectionStats& pharmacology = sections.at(0);
    QCOMPARE(pharmacology.treeId, 101);
    QCOMPARE(pharmacology.title, QString("药理学"));
    QCOMPARE(pharmacology.tally.answered, 4);
    QCOMPARE(pharmacology.tally.rightAtLast, 2);
    QCOMPARE(pharmacology.chapters.size(), 2);
    QCOMPARE(pharmacology.chapters.at(0).treeId, 1001);
    QCOMPARE(pharmacology.chapters.at(0).questionCount, 23);
    QCOMPARE(pharmacology.chapters.at(0).tally.answered, 3);
    QCOMPARE(pharmacology.chapters.at(0).tally.rightAtLast, 2);
    QCOMPARE(pharmacology.chapters.at(0).tally.shareRight(), 2.0 / 3.0);
    QCOMPARE(pharmacology.chapters.at(1).treeId, 1002);
    QCOMPARE(pharmacology.chapters.at(1).tally.answered, 1);
    QCOMPARE(pharmacology.chapters.at(1).tally.rightAtLast, 0);
    // The section's count takes in its chapters not practised yet.
    QVERIFY(pharmacology.questionCount > 23 + 21);
    QCOMPARE(sections.at(1).treeId, 202);
    QCOMPARE(sections.at(1).tally.answered, 1);
    QCOMPARE(sections.at(1).tally.shareRight(), 1.0);
    QCOMPARE(sections.at(2).treeId, 0);
    QCOMPARE(sections.at(2).chapters.at(0).treeId, 999999);
    QCOMPARE(sections.at(2).tally.rightAtLast, 1);

    QCOMPARE(stats.overall().answered, 6);
    QCOMPARE(stats.overall().rightAtLast, 4);
    QCOMPARE(stats.answerCount(), 2 + 2 + 4 + 1 + 1 + 3);
    QCOMPARE(stats.toConsolidate(), 4); // 10001 and 77777 right once since, 10002 and 20001 wrong at last
    // The same in one read, as the statistics view takes it.
    const StatsSnapshot snapshot = stats.read(30);
    QCOMPARE(snapshot.sections.size(), 3);
    QCOMPARE(snapshot.sections.at(0).chapters.at(0).tally.rightAtLast, 2);
    QCOMPARE(snapshot.overall.rightAtLast, 4);
    QCOMPARE(snapshot.answers, stats.answerCount());
    QCOMPARE(snapshot.toConsolidate, 4);
    QCOMPARE(snapshot.days.size(), 30);
    QCOMPARE(snapshot.days.last().answers, snapshot.answers);
}

// Answers per day over the 30 days that end today by the clock: older days and later ones are left out, days without
// answers count 0.
void TestPracticeHistory::answersPerDay() {
    PracticeHistory history(dm_->connection(), clock_);
    const auto at = [&](const QDateTime& when, int count) {
        now_ = when;
        answer(history, 10001, QString(count, u'R'));
    };
    const QDateTime today(QDate(2026, 3, 31), QTime(9, 30));
    at(today.addDays(-30), 5);                               // one day too old
    at(QDateTime(QDate(2026, 3, 2), QTime(0, 0)), 2);        // the first day, at midnight
    at(QDateTime(QDate(2026, 3, 15), QTime(23, 59, 59)), 3); // mid-month, last second
    at(QDateTime(QDate(2026, 3, 15), QTime(8, 0)), 1);
    at(today, 4);
    at(QDateTime(QDate(2026, 4, 1), QTime(0, 0)), 7); // tomorrow: a clock set back since
    now_ = today;

    const QList<DayCount> days = StudyStats(dm_->connection(), clock_).answersPerDay(30);
    QCOMPARE(days.size(), 30);
    QCOMPARE(days.first().day, QDate(2026, 3, 2));
    QCOMPARE(days.last().day, QDate(2026, 3, 31));
    QMap<QDate, qint64> counted;
    qint64 total = 0;
    for (const DayCount& d : days) {
        if (d.answers > 0) {
            counted.insert(d.day, d.answers);
        }
        total += d.answers;
    }
    const QMap<QDate, qint64> expected{{QDate(2026, 3, 2), 2}, {QDate(2026, 3, 15), 4}, {QDate(2026, 3, 31), 4}};
    QCOMPARE(counted, expected);
    QCOMPARE(total, 10);
    // Across a month's end and a leap day.
    now_ = QDateTime(QDate(2028, 3, 1), QTime(12, 0));
    const QList<DayCount> leap = StudyStats(dm_->connection(), clock_).answersPerDay(30);
    QCOMPARE(leap.first().day, QDate(2028, 2, 1));
    QCOMPARE(leap.at(28).day, QDate(2028, 2, 29));
}

QTEST_GUILESS_MAIN(TestPracticeHistory)
#include "tst_practice_history.moc"
