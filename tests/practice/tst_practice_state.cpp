/*
 * Checks the practice window's bookkeeping with no window open. PracticeState records each
 * question's result from the page's "right" and "error" strings and derives the answered,
 * unanswered and total captions from it. FavouriteToggle reads the button caption, adds or removes
 * a favourite through CollectionStore, and reports through two callbacks. The bank total helpers
 * count questions straight from the database. initTestCase builds one sample program folder; init
 * copies its bank into a temporary directory before each test, so the favourite tests write to a
 * fresh copy, and cleanup closes the data module so the next init can replace that file.
 */
#include "collections/CollectionStore.h"
#include "collections/FavouriteToggle.h"
#include "practice/PracticeState.h"
#include "store/DbError.h"
#include "store/QuestionTypes.h"
#include "store/unt_DmQx.h"
#include "support/TestBank.h"

#include <QtTest>

using namespace practice;

// The practice window's rules without a window: answer results and counters, the favourite toggle, the bank total.
class TestPracticeState : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void resultsAndCounters();
    void ignoredResults_data();
    void ignoredResults();
    void hugeChapterCostsNothing();
    void favouriteToggleAddsThenRemoves();
    void failedAddLeavesTheCaption();
    void favouriteClaimsArePerQuestion();
    void bankTotalAddsChapterCounts();

private:
    // Reads the first column of the first row, so each query passed here must return at least one
    // row, as count(*) does.
    qint64 scalar(const QString& sql) { return dm_->connection().select(sql).rows.at(0).at(0).toLongLong(); }

    // Built once for the whole run; each init reads only its bank file.
    std::unique_ptr<testsupport::TestProgramFolder> sample_;
    // One directory reused by every test; init overwrites the database file inside it.
    QTemporaryDir copy_;
    // Recreated in init and released in cleanup, so each test opens its own copy of the bank.
    std::unique_ptr<store::TDm_Sqlite> dm_;
};

void TestPracticeState::initTestCase() {
    sample_ = std::make_unique<testsupport::TestProgramFolder>();
}

void TestPracticeState::init() {
    // A fresh copy of the bank per test: the toggles write to it.
    QDir(copy_.path()).mkpath("data");
    // QFile::copy does not overwrite an existing file, so the previous test's copy is removed
    // first; otherwise the copy would fail and the QVERIFY would stop the test.
    QFile::remove(copy_.filePath("data/Qx_Data.db3"));
    QVERIFY(QFile::copy(sample_->bankPath(), copy_.filePath("data/Qx_Data.db3")));
    dm_ = std::make_unique<store::TDm_Sqlite>();
    // Opens the folder that holds the copy, not the sample itself, so the toggles never write to
    // the sample bank.
    dm_->open(copy_.path() + '/');
}

void TestPracticeState::cleanup() {
    // The data module is closed before the next init, which lets that init remove and replace the
    // database file.
    dm_.reset();
}

void TestPracticeState::resultsAndCounters() {
    // A state for 20 questions, numbered 1 to 20: ignoredResults shows that 0 and 21 are both
    // rejected.
    PracticeState state(20);
    // The initial caption is a static with spaces around the 0; answeredCaption() uses the compact
    // form even at zero, as ignoredResults checks.
    QCOMPARE(PracticeState::initialAnsweredCaption(), QString("已完成： 0 题"));
    QCOMPARE(state.totalCaption(), QString("共    计：20题"));
    QCOMPARE(state.unansweredCaption(), QString("未完成：20题"));

    // record returns true when it changes something. The first answer to question 3 moves answered
    // from 0 to 1 and unanswered from 20 to 19.
    QVERIFY(state.record(3, "right"));
    QCOMPARE(state.result(3), QuestionResult::Right);
    QCOMPARE(state.answeredCaption(), QString("已完成：1题"));
    QCOMPARE(state.unansweredCaption(), QString("未完成：19题"));
    // A later wrong answer switches the result and leaves the counters.
    QVERIFY(state.record(3, "error"));
    QCOMPARE(state.result(3), QuestionResult::Wrong);
    QCOMPARE(state.answered(), qint64(1));
    // Recording the same result again changes nothing and returns false.
    QVERIFY(!state.record(3, "error"));
    // Question 20, the last one, is accepted: answered becomes 2 and unanswered 20 - 2 = 18.
    QVERIFY(state.record(20, "error"));
    QCOMPARE(state.answered(), qint64(2));
    QCOMPARE(state.unanswered(), qint64(18));
    // A question that was never recorded reads as Open.
    QCOMPARE(state.result(4), QuestionResult::Open);

    // An empty chapter gives zero unanswered, not a negative count.
    const PracticeState empty(0);
    QCOMPARE(empty.unansweredCaption(), QString("未完成：0题"));
}

void TestPracticeState::ignoredResults_data() {
    QTest::addColumn<qint64>("n");
    QTest::addColumn<QString>("result");
    QTest::newRow("no result yet") << 5LL << "";
    // Only the exact lowercase strings "right" and "error" count; a capitalised "Right" is
    // rejected.
    QTest::newRow("other value") << 5LL << "Right";
    // Numbers outside 1..20 are rejected at both ends, 0 and -1 included.
    QTest::newRow("number 0") << 0LL << "right";
    QTest::newRow("past the last") << 21LL << "right";
    QTest::newRow("negative") << -1LL << "error";
}

void TestPracticeState::ignoredResults() {
    QFETCH(qint64, n);
    QFETCH(QString, result);
    PracticeState state(20);
    // A rejected result leaves both counters untouched.
    QVERIFY(!state.record(n, result));
    QCOMPARE(state.answered(), qint64(0));
    QCOMPARE(state.answeredCaption(), QString("已完成：0题"));
}

void TestPracticeState::hugeChapterCostsNothing() {
    // The same rules with a count of two million: unanswered becomes 2000000 - 1 = 1999999.
    PracticeState state(2000000);
    QVERIFY(state.record(1999999, "right"));
    QCOMPARE(state.unansweredCaption(), QString("未完成：1999999题"));
    QCOMPARE(state.totalCaption(), QString("共    计：2000000题"));
}

void TestPracticeState::favouriteToggleAddsThenRemoves() {
    // The level id of question 1 in chapter 1001 is looked up, not assumed, because the bank
    // assigns it.
    const qint64 id = scalar("select LEVEL_ID from ICOM_RADIO_LEVEL_TABLE where TREE_ID=1001 and LEVEL_CODE=1");
    const collections::QuestionContext question{id, 1, 1001};
    collections::CollectionStore store(*dm_);
    const QString rows = "select count(*) from tbl_collect where FUNCTION_TYPE=1 and level_id=" + QString::number(id);
    QStringList seen;
    // Each callback logs its text together with the row count at that moment. This checks both the
    // order of the calls and whether the table was already written when each one ran.
    const collections::FavouriteDisplay display{
        [&](const QString& caption) { seen << QString("caption %1 rows %2").arg(caption).arg(scalar(rows)); },
        [&](const QString& message) { seen << QString("message %1 rows %2").arg(message).arg(scalar(rows)); }};

    // With the add caption, the row is inserted first. Then the caption changes to the remove
    // caption, and then the success message shows; both callbacks already see one row.
    collections::FavouriteToggle::apply(store, question, "收藏本题", display);
    QCOMPARE(seen, (QStringList{"caption 取消收藏 rows 1", "message 收藏成功 rows 1"}));
    // The test expects COLLECT_TREE to hold three rows with function type 1 after this single add.
    QCOMPARE(scalar("select count(*) from COLLECT_TREE where FUNCTION_TYPE=1"), 3);

    // A caption the page did not give (no such button, no answer) neither adds nor removes.
    seen.clear();
    // An empty caption and a caption that is neither the add nor the remove text reach neither
    // callback and leave the table as it was.
    collections::FavouriteToggle::apply(store, question, QString(), display);
    collections::FavouriteToggle::apply(store, question, "收藏", display);
    QCOMPARE(seen, QStringList());
    QCOMPARE(scalar(rows), 1);

    // Removal reverses the order of the calls: the message comes first, then the caption, and both
    // see zero rows. COLLECT_TREE is emptied entirely.
    collections::FavouriteToggle::apply(store, question, "取消收藏", display);
    QCOMPARE(seen, (QStringList{"message 取消收藏成功！ rows 0", "caption 收藏本题 rows 0"}));
    QCOMPARE(scalar("select count(*) from COLLECT_TREE"), 0);
}

void TestPracticeState::failedAddLeavesTheCaption() {
    // With the table dropped, the store's insert fails.
    dm_->connection().execute("drop table tbl_collect");
    collections::CollectionStore store(*dm_);
    QStringList seen;
    const collections::FavouriteDisplay display{[&](const QString& caption) { seen << caption; },
                                                [&](const QString& message) { seen << message; }};
    // The DbError escapes apply before either callback runs, so the caption shown stays as it was.
    QVERIFY_THROWS_EXCEPTION(store::DbError,
                             collections::FavouriteToggle::apply(store, {7, 1, 1001}, "收藏本题", display));
    QCOMPARE(seen, QStringList());
}

void TestPracticeState::favouriteClaimsArePerQuestion() {
    // Declared outside the state's scope, so it can hold a claim after the state is destroyed.
    PracticeState::FavouriteClaim outliving;
    {
        PracticeState state(10);
        // A claim is a movable handle that tests as a bool; while it lives, the same question
        // cannot be claimed again.
        auto first = state.claimFavouriteToggle(42);
        QVERIFY(first);
        QVERIFY(!state.claimFavouriteToggle(42)); // a second click while the first is handled
        QVERIFY(state.favouriteTogglePending(42));
        // Claims are kept per question id: 43 can be claimed while 42 is held.
        auto other = state.claimFavouriteToggle(43);
        QVERIFY(other);
        { const PracticeState::FavouriteClaim done = std::move(first); }
        QVERIFY(!state.favouriteTogglePending(42));
        QVERIFY(state.claimFavouriteToggle(42)); // handled: the next click toggles again
        // The claim on 43 is moved out and now outlives its state.
        outliving = std::move(other);
    }
    // Once its state is gone, the held claim tests false.
    QVERIFY(!outliving); // the window is gone; releasing the claim later is harmless
}

void TestPracticeState::bankTotalAddsChapterCounts() {
    // The sample bank totals 188 questions over its tree.
    QCOMPARE(store::bankQuestionTotal(dm_->connection()), qint64(188));
    // Chapter 1010 holds five subjective questions. Chapter 1007 has no questions of type 5 and
    // yields zero, not an error.
    QCOMPARE(store::chapterQuestionCount(dm_->connection(), store::Subjective, 1010), qint64(5));
    QCOMPARE(store::chapterQuestionCount(dm_->connection(), 5, 1007), qint64(0));
    // The status total counts every node of the tree, also one listed twice.
    dm_->connection().execute("insert into ICOM_QUESTION_TREE_TABLE (TREE_ID,ICO_TREE_ID,TREE_TITLE,LEVEL_TYPE,"
                              "ORDERNUMBER) select TREE_ID,ICO_TREE_ID,TREE_TITLE,LEVEL_TYPE,ORDERNUMBER from "
                              "ICOM_QUESTION_TREE_TABLE where TREE_ID=1001");
    QCOMPARE(store::bankQuestionTotal(dm_->connection()), qint64(188 + 23));
}

// No widgets are created here, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestPracticeState)
#include "tst_practice_state.moc"
