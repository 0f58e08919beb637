/*
 * Checks FeedbackStore's write and read against a fresh encrypted bank for each test. A written
 * report must read back with the same reasons and remark, and a second write for the same question
 * and type replaces the row. Rows of unusual shape already in the table are read and rewritten in
 * place. init opens the bank through TDm_Sqlite in a new TestProgramFolder, and cleanup releases
 * them in reverse order.
 */
#include "feedback/FeedbackStore.h"
#include "store/Connection.h"
#include "store/unt_DmQx.h"
#include "support/TestBank.h"

#include <QtTest>
#include <memory>

using feedback::FeedbackStore;
using feedback::Report;

// Lets Report serve as a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(Report)

// The local reports in the bank's TBL_ERROR_FEEDBACK, on a real encrypted bank.
class TestFeedbackStore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void reportComesBackExactly_data();
    void reportComesBackExactly();
    void secondWriteRewritesTheRow();
    void typeIsPartOfTheKey();
    void rowsWrittenElsewhere();

private:
    qint64 scalar(const QString& sql);

    std::unique_ptr<testsupport::TestProgramFolder> folder_;
    std::unique_ptr<store::TDm_Sqlite> dm_;
};

void TestFeedbackStore::init() {
    folder_ = std::make_unique<testsupport::TestProgramFolder>();
    dm_ = std::make_unique<store::TDm_Sqlite>();
    dm_->open(folder_->appPath());
}

void TestFeedbackStore::cleanup() {
    dm_.reset();
    folder_.reset();
}

qint64 TestFeedbackStore::scalar(const QString& sql) {
    return dm_->connection().select(sql).rows.at(0).at(0).toLongLong();
}

void TestFeedbackStore::reportComesBackExactly_data() {
    QTest::addColumn<Report>("report");
    QTest::newRow("nothing ticked, no remark") << Report{10001, 1, {}, QString()};
    QTest::newRow("every reason") << Report{10001, 1, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, "全部"};
    QTest::newRow("first and last") << Report{10001, 1, {1, 0, 0, 0, 0, 0, 0, 0, 0, 1}, "两头"};
    // The remark is text that would break a statement built by pasting, and it must come back
    // character for character.
    QTest::newRow("quotes and percent") << Report{30003, 3, {0, 1}, "它's \"5%\" ' or 1=1 --); drop table x;"};
    QTest::newRow("line breaks and outside the BMP") << Report{40009, 4, {}, QString::fromUtf8("一\n二\r\n三 𠀀😀")};
    QTest::newRow("10,000 characters") << Report{10001, 1, {}, QString(10000, QChar(0x9519))};
}

void TestFeedbackStore::reportComesBackExactly() {
    QFETCH(Report, report);
    FeedbackStore store(dm_->connection());
    // Each data row starts from a fresh bank, so no report exists before the write.
    QVERIFY(!store.read(report.levelId, report.levelType));
    store.write(report);
    const std::optional<Report> back = store.read(report.levelId, report.levelType);
    QVERIFY(back);
    QCOMPARE(back->reasons, report.reasons);
    // A null remark comes back as an empty string, and nothing in the table is stored as null.
    QCOMPARE(back->remark, report.remark.isNull() ? QString("") : report.remark);
    QVERIFY(!back->remark.isNull());
    QCOMPARE(scalar("select count(*) from TBL_ERROR_FEEDBACK where FEEDBACK_CONTENT is null"), 0);
}

void TestFeedbackStore::secondWriteRewritesTheRow() {
    FeedbackStore store(dm_->connection());
    store.write({10001, 1, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, "第一次"});
    // The shorter report sets only the third reason, so the single row must show not_in_subject=1
    // and 0 in every other column, with none of the first write's values left.
    store.write({10001, 1, {0, 0, 1}, ""});
    QCOMPARE(scalar("select count(*) from TBL_ERROR_FEEDBACK"), 1);
    QCOMPARE(scalar("select count(*) from TBL_ERROR_FEEDBACK where LEVEL_ID=10001 and LEVEL_TYPE=1 and "
                    "image_not_show=0 and not_in_outline=0 and not_in_subject=1 and old_problem=0 and error_word=0 "
                    "and train_not_stem=0 and train_not_image=0 and train_not_answer=0 and train_error_word=0 and "
                    "repeat_problem=0 and FEEDBACK_CONTENT=''"),
             1);
}

void TestFeedbackStore::typeIsPartOfTheKey() {
    FeedbackStore store(dm_->connection());
    store.write({10001, 1, {1}, "练习"});
    store.write({10001, 3, {0, 1}, "收藏"});
    QCOMPARE(scalar("select count(*) from TBL_ERROR_FEEDBACK where LEVEL_ID=10001"), 2);
    QCOMPARE(store.read(10001, 1)->remark, QString("练习"));
    QCOMPARE(store.read(10001, 3)->remark, QString("收藏"));
    QCOMPARE(store.read(10001, 3)->reasons, (std::array<int, 10>{0, 1}));
    // Type 2 was never written, so read returns an empty optional.
    QVERIFY(!store.read(10001, 2));
}

// Banks come from other people's backups: ids stored as floats, reasons that are not 0 or 1, more than one row for
// a question. The first row is shown and rewritten; no further row is added.
void TestFeedbackStore::rowsWrittenElsewhere() {
    store::Connection& db = dm_->connection();
    // The first row mixes float ids, a reason of 2, nulls, the text '1' and 1.0, and reading it
    // yields {1, 0, 0, 1, 1}. So 1, '1' and 1.0 count as ticked, while 2 and null do not, and the
    // null remark reads as empty.
    db.execute("insert into TBL_ERROR_FEEDBACK values (10001.0, 1.0, 1, 2, null, '1', 1.0, 0, 0, 0, 0, 0, null)");
    db.execute("insert into TBL_ERROR_FEEDBACK values (10001, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, '第二行')");
    FeedbackStore store(db);
    const std::optional<Report> first = store.read(10001, 1);
    QVERIFY(first);
    QCOMPARE(first->reasons, (std::array<int, 10>{1, 0, 0, 1, 1}));
    QCOMPARE(first->remark, QString(""));

    store.write({10001, 1, {0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, "改过"});
    // The write updates the first row for the key instead of inserting, so the count stays at two
    // and the first row in rowid order carries the new remark.
    QCOMPARE(scalar("select count(*) from TBL_ERROR_FEEDBACK"), 2);
    QCOMPARE(db.select("select FEEDBACK_CONTENT from TBL_ERROR_FEEDBACK order by rowid").rows.at(0).at(0).toString(),
             QString("改过"));
    QCOMPARE(store.read(10001, 1)->remark, QString("改过"));
}

QTEST_GUILESS_MAIN(TestFeedbackStore)
#include "tst_feedback_store.moc"
