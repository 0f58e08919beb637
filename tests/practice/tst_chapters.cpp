/*
 * Tests ChapterList and the answer sheet's layout functions against a sample program folder
 * created once in initTestCase. refresh(section) fills dm.Qry_Three_Tree, whose rows are read back
 * as chapters, level_type and problem_count and compared in order. A failing refresh must roll
 * back and leave the connection usable. answerSheetPosition and sheetButtonCount are checked
 * against fixed values.
 */
#include "practice/ChapterList.h"
#include "practice/SheetLayout.h"
#include "store/Connection.h"
#include "store/DbError.h"
#include "store/unt_DmQx.h"
#include "support/TestBank.h"

#include <QtTest>

using namespace practice;

// The chapter list of a section and the answer sheet's geometry: no window needed.
class TestChapters : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void chapterListOfSection_data();
    void chapterListOfSection();
    void failedRefreshLeavesNoHalfList();
    void answerSheetPositions_data();
    void answerSheetPositions();
    void sheetButtonsAreCapped();

private:
    // Shared by tests that only read it; failedRefreshLeavesNoHalfList makes its own folder
    // because it drops a table.
    std::unique_ptr<testsupport::TestProgramFolder> sample_;
};

void TestChapters::initTestCase() {
    sample_ = std::make_unique<testsupport::TestProgramFolder>();
}

void TestChapters::chapterListOfSection_data() {
    QTest::addColumn<qint64>("section");
    QTest::addColumn<QStringList>("rows"); // chapters|level_type|problem_count
    QTest::newRow("all types") << qint64(101) << QStringList{"第1章|1|23", "第2章|2|21", "第3章|3|30", "第4章|8|12"};
    QTest::newRow("type without questions counts 0")
        << qint64(102) << QStringList{"第1章|1|11", "第2章|2|20", "第3章|5|0"};
    QTest::newRow("subjective counts sub-questions only")
        << qint64(201) << QStringList{"第1章|3|33", "第2章|4|16", "第3章|6|5"};
    QTest::newRow("empty section") << qint64(203) << QStringList{};
    QTest::newRow("a root lists its sections as chapters")
        << qint64(2) << QStringList{"第1章|0|0", "第2章|0|0", "第3章|0|0"};
}

void TestChapters::chapterListOfSection() {
    QFETCH(qint64, section);
    QFETCH(QStringList, rows);
    store::TDm_Sqlite dm;
    dm.open(sample_->appPath());
    ChapterList list(dm);
    list.refresh(1001); // an earlier list is replaced, never appended to
    list.refresh(section);
    QStringList got;
    store::Query& q = dm.Qry_Three_Tree;
    QVERIFY(q.isOpen());
    // Walks the query from first to eof; afterwards first() must bring the cursor back to row 0 so
    // the result can be scanned again.
    for (q.first(); !q.eof(); q.next()) {
        got << QString("%1|%2|%3").arg(q.text("chapters"), q.text("level_type"), q.text("problem_count"));
    }
    QCOMPARE(got, rows);
    q.first();
    QCOMPARE(q.currentRow(), 0);
}

void TestChapters::failedRefreshLeavesNoHalfList() {
    testsupport::TestProgramFolder folder;
    store::TDm_Sqlite dm;
    dm.open(folder.appPath());
    ChapterList(dm).refresh(101);
    // The B-type table is gone: the fourth chapter's count fails after three rows were inserted.
    dm.connection().execute("drop table ICOM_B_RADIO_LEVEL_TABLE");
    QVERIFY_THROWS_EXCEPTION(store::DbError, ChapterList(dm).refresh(101));
    // After the throw, no transaction may stay open and the temp table must be empty: the three
    // rows inserted before the failure were rolled back, not kept as half a list.
    QVERIFY(!dm.connection().inTransaction());
    QCOMPARE(dm.connection().select("select count(*) from tbl_temp_threetree").rows[0][0].toInt(), 0);
    ChapterList(dm).refresh(102); // and the connection goes on working
    // Section 102 has three chapters, matching its row in chapterListOfSection_data.
    QCOMPARE(dm.Qry_Three_Tree.rowCount(), 3);
}

void TestChapters::answerSheetPositions_data() {
    QTest::addColumn<qint64>("total");
    QTest::addColumn<qint64>("n");
    QTest::addColumn<QPoint>("expected");
    // Six buttons per row, with x stepping 30 px from 10: n = 20 is index 19, so row 3, column 1,
    // x = 10 + 30 = 40.
    QTest::newRow("20: first") << 20LL << 1LL << QPoint(10, 111);
    QTest::newRow("20: sixth") << 20LL << 6LL << QPoint(160, 111);
    QTest::newRow("20: 7 starts row 2") << 20LL << 7LL << QPoint(10, 146);
    QTest::newRow("20: row 3") << 20LL << 13LL << QPoint(10, 181);
    QTest::newRow("20: row 4") << 20LL << 20LL << QPoint(40, 216);
    QTest::newRow("30: pitch 35 kept") << 30LL << 7LL << QPoint(10, 145);
    QTest::newRow("90: pitch 35 kept") << 90LL << 7LL << QPoint(10, 150);
    QTest::newRow("100: pitch 40 kept") << 100LL << 7LL << QPoint(10, 160);
    // Pitches outside 30..40 px are clamped: rows neither overlap nor drift apart.
    QTest::newRow("9: pitch 24 becomes 30") << 9LL << 7LL << QPoint(10, 141);
    QTest::newRow("111: pitch 21 becomes 30") << 111LL << 13LL << QPoint(10, 170);
    QTest::newRow("50: pitch 50 becomes 40") << 50LL << 7LL << QPoint(10, 150);
    QTest::newRow("264: pitch 174 becomes 40") << 264LL << 8LL << QPoint(40, 150);
    QTest::newRow("300: last") << 300LL << 300LL << QPoint(160, 110 + 49 * 40);
    // An absurd question number neither overflows nor leaves the sheet.
    QTest::newRow("2,000,000") << 2000000LL << 2000000LL << QPoint(40, 110 + 333333 * 40);
    QTest::newRow("largest number") << std::numeric_limits<qint64>::max() << std::numeric_limits<qint64>::max()
                                    << QPoint(10, std::numeric_limits<int>::max());
    // A zero total places the first button exactly as on the 20-question sheet.
    QTest::newRow("no total") << 0LL << 1LL << QPoint(10, 111);
}

void TestChapters::answerSheetPositions() {
    QFETCH(qint64, total);
    QFETCH(qint64, n);
    QFETCH(QPoint, expected);
    QCOMPARE(answerSheetPosition(n, total), expected);
}

void TestChapters::sheetButtonsAreCapped() {
    QCOMPARE(sheetButtonCount(0), qint64(0));
    // Negative counts give zero buttons rather than a negative count.
    QCOMPARE(sheetButtonCount(-5), qint64(0));
    QCOMPARE(sheetButtonCount(300), qint64(300));
    QCOMPARE(sheetButtonCount(kMaxSheetButtons), kMaxSheetButtons);
    QCOMPARE(sheetButtonCount(2000000), kMaxSheetButtons); // the counters keep the full count
}

QTEST_GUILESS_MAIN(TestChapters)
#include "tst_chapters.moc"
