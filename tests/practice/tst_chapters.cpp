#include "practice/AnswerSheet.h"
#include "practice/ChapterList.h"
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

private:
    std::unique_ptr<testsupport::TestProgramFolder> sample_;
};

void TestChapters::initTestCase() {
    sample_ = std::make_unique<testsupport::TestProgramFolder>();
}

void TestChapters::chapterListOfSection_data() {
    QTest::addColumn<QString>("section");
    QTest::addColumn<QStringList>("rows"); // chapters|level_type|problem_count
    QTest::newRow("all types") << "101" << QStringList{"第1章|1|23", "第2章|2|21", "第3章|3|30", "第4章|8|12"};
    QTest::newRow("type without questions counts 0") << "102" << QStringList{"第1章|1|11", "第2章|2|20", "第3章|5|0"};
    QTest::newRow("subjective counts sub-questions only")
        << "201" << QStringList{"第1章|3|33", "第2章|4|16", "第3章|6|5"};
    QTest::newRow("empty section") << "203" << QStringList{};
    QTest::newRow("a root lists its sections as chapters") << "2" << QStringList{"第1章|0|0", "第2章|0|0", "第3章|0|0"};
}

void TestChapters::chapterListOfSection() {
    QFETCH(QString, section);
    QFETCH(QStringList, rows);
    store::TDm_Sqlite dm;
    dm.open(sample_->appPath());
    ChapterList list(dm);
    list.refresh("1001"); // an earlier list is replaced, never appended to
    list.refresh(section);
    QStringList got;
    store::Query& q = dm.Qry_Three_Tree;
    QVERIFY(q.isOpen());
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
    ChapterList(dm).refresh("101");
    // The B-type table is gone: the fourth chapter's count fails after three rows were inserted.
    dm.connection().execute("drop table ICOM_B_RADIO_LEVEL_TABLE");
    QVERIFY_THROWS_EXCEPTION(store::DbError, ChapterList(dm).refresh("101"));
    QVERIFY(!dm.connection().inTransaction());
    QCOMPARE(dm.connection().select("select count(*) from tbl_temp_threetree").rows[0][0].toInt(), 0);
    ChapterList(dm).refresh("102"); // and the connection goes on working
    QCOMPARE(dm.Qry_Three_Tree.rowCount(), 3);
}

void TestChapters::answerSheetPositions_data() {
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("n");
    QTest::addColumn<QPoint>("expected");
    QTest::newRow("20: first") << 20 << 1 << QPoint(10, 111);
    QTest::newRow("20: sixth") << 20 << 6 << QPoint(160, 111);
    QTest::newRow("20: 7 starts row 2") << 20 << 7 << QPoint(10, 146);
    QTest::newRow("20: row 3") << 20 << 13 << QPoint(10, 181);
    QTest::newRow("20: row 4") << 20 << 20 << QPoint(40, 216);
    QTest::newRow("9: rows overlap") << 9 << 7 << QPoint(10, 135);
    QTest::newRow("50: pitch 50") << 50 << 7 << QPoint(10, 160);
    QTest::newRow("30") << 30 << 7 << QPoint(10, 145);
    QTest::newRow("90") << 90 << 7 << QPoint(10, 150);
    QTest::newRow("100") << 100 << 7 << QPoint(10, 160);
    QTest::newRow("300") << 300 << 8 << QPoint(40, 320);
}

void TestChapters::answerSheetPositions() {
    QFETCH(int, total);
    QFETCH(int, n);
    QFETCH(QPoint, expected);
    QCOMPARE(answerSheetPosition(n, total), expected);
}

QTEST_GUILESS_MAIN(TestChapters)
#include "tst_chapters.moc"
