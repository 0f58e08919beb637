/*
 * Tests the store layer against small encrypted banks that TestProgramFolder builds from JSON
 * table rows. It covers opening errors, Query navigation and editing, and transactions. It also
 * covers bound parameters, the data module's first queries, per-type chapter counts and a total
 * counted on a second connection. Each test makes its own folder and connection, so no state
 * carries over between tests. Expected values are traced from kBank or from each data row's JSON.
 */
#include "store/BackgroundTotal.h"
#include "store/Connection.h"
#include "store/DbError.h"
#include "store/Query.h"
#include "store/QuestionTypes.h"
#include "store/SqlText.h"
#include "store/unt_DmQx.h"
#include "support/TestBank.h"

#include <QFile>
#include <QtTest>

using namespace store;

namespace {

// Tree ids are written as floats (1.0, 10.0, 100.0) and node 100 is a third-level child; tests
// below rely on both.
const QByteArray kBank = R"({
 "kemu": [{"ID": "主管药师", "mz": "zgys"}],
 "ICOM_OUTLINE_TABLE": [{"OUTLINE_ID": 1, "ICO_OUTLINE_ID": -1, "OUTLINE_TITLE": "药理学"},
                        {"OUTLINE_ID": 2, "ICO_OUTLINE_ID": 1, "OUTLINE_TITLE": "总论"}],
 "ICOM_OUTLINE_VALUE_TABLE": [{"OUTLINE_ID": 1, "OUTLINE_VALUE_STR": "<p>root</p>"}],
 "ICOM_QUESTION_TREE_TABLE": [
   {"TREE_ID": 1.0, "ICO_TREE_ID": -1, "TREE_TITLE": "药学", "LEVEL_TYPE": 0, "ORDERNUMBER": 1},
   {"TREE_ID": 10.0, "ICO_TREE_ID": 1.0, "TREE_TITLE": "药理", "LEVEL_TYPE": 0, "ORDERNUMBER": 2},
   {"TREE_ID": 100.0, "ICO_TREE_ID": 10.0, "TREE_TITLE": "单选", "LEVEL_TYPE": 1, "ORDERNUMBER": 3}],
 "ICOM_RADIO_LEVEL_TABLE": [{"LEVEL_ID": 5.0, "TREE_ID": 100.0, "LEVEL_CODE": 1, "LEVEL_VALUE": "x"}]
})";

} // namespace

class TestStore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void openFailures_data();
    void openFailures();
    void identifiersStoredAsFloats();
    void columnsWithoutRegardToCase();
    void appendEditPost();
    void transactionRollsBackUnlessCommitted();
    void parametersKeepUserText();
    void dataModuleOpensItsFirstQueries();
    void chapterCountsByType_data();
    void chapterCountsByType();
    void totalCountedOnItsOwnConnection();
};

// The wrong key and the overwritten file give the same SQLite message, so only the missing file is
// told apart by text.
void TestStore::openFailures_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing file") << "missing"
                                  << "Database does not exist";
    QTest::newRow("wrong key") << "wrongkey"
                               << "file is encrypted or is not a database";
    QTest::newRow("damaged file") << "damaged"
                                  << "file is encrypted or is not a database";
}

void TestStore::openFailures() {
    QFETCH(QString, kind);
    QFETCH(QString, message);
    testsupport::TestProgramFolder folder(kBank);
    const QString path = folder.bankPath();
    QByteArray key(TDm_Sqlite::kEncryptionKey);
    if (kind == "missing") {
        QFile::remove(path);
    } else if (kind == "wrongkey") {
        key = "not the key";
    } else {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // 8192 bytes of 'x' replace the file, so no valid database header remains.
        f.write(QByteArray(8192, 'x'));
    }
    Connection db;
    try {
        db.open(path, key);
        QFAIL("open should fail");
    } catch (const DbError& e) {
        QVERIFY2(e.text().contains(message), qPrintable(e.text()));
    }
    // A failed open must leave the connection closed; for the missing file, open must not create
    // the file either.
    QVERIFY(!db.isOpen());
    if (kind == "missing") {
        QVERIFY2(!QFile::exists(path), "a missing database must not be created");
    }
}

void TestStore::identifiersStoredAsFloats() {
    testsupport::TestProgramFolder folder(kBank);
    Connection db;
    db.open(folder.bankPath(), TDm_Sqlite::kEncryptionKey);
    // A file made by another tool may declare identifiers as floating columns.
    db.execute("create table float_tree as select cast(TREE_ID as real) as TREE_ID, TREE_TITLE, ORDERNUMBER "
               "from ICOM_QUESTION_TREE_TABLE");
    Query q(db, "q");
    q.open("select * from float_tree order by ORDERNUMBER");
    // Row 2 is the third row by ORDERNUMBER, whose TREE_ID is stored as 100.0.
    q.setCurrentRow(2);
    QCOMPARE(q.value("tree_id").typeId(), QMetaType::Double);
    // Both idText and text drop the ".0" of the double, giving "100".
    QCOMPARE(q.idText("TREE_ID"), QString("100"));
    QCOMPARE(q.text("TREE_ID"), QString("100"));
    // decimalId gives the same form for a double and a numeric string, and an empty string for a
    // null.
    QCOMPARE(decimalId(QVariant(-1.0)), QString("-1"));
    QCOMPARE(decimalId(QVariant("12.0")), QString("12"));
    QCOMPARE(decimalId(QVariant()), QString());
    // The spliced text finds the row again.
    q.open("select TREE_TITLE from float_tree where TREE_ID=" + q.idText("TREE_ID"));
    QCOMPARE(q.text("tree_title"), QString("单选"));
}

void TestStore::columnsWithoutRegardToCase() {
    testsupport::TestProgramFolder folder(kBank);
    Connection db;
    db.open(folder.bankPath(), TDm_Sqlite::kEncryptionKey);
    Query q(db, "Qry_Temp");
    q.open("select * from ICOM_QUESTION_TREE_TABLE order by ORDERNUMBER");
    QCOMPARE(q.rowCount(), 3);
    QCOMPARE(q.text("tree_title"), q.text("TREE_TITLE"));
    QStringList titles;
    // first/next/eof walk the rows in query order; after the loop the query stands past the last
    // row.
    for (q.first(); !q.eof(); q.next()) {
        titles << q.text("Tree_Title");
    }
    QCOMPARE(titles, QStringList({"药学", "药理", "单选"}));
    QVERIFY(q.value("TREE_TITLE").isNull()); // past the last row
    // An unknown column throws rather than yielding null, unlike a read past the end.
    QVERIFY_THROWS_EXCEPTION(DbError, q.value("NO_SUCH_COLUMN"));
}

void TestStore::appendEditPost() {
    testsupport::TestProgramFolder folder(kBank);
    Connection db;
    db.open(folder.bankPath(), TDm_Sqlite::kEncryptionKey);
    Query q(db, "Qry_Class");
    q.open("select * from ICOM_Person_Machine");
    // kBank has no rows for this table, so the appended row is the first.
    q.append();
    q.setValue("LEVEL_ID", 7);
    q.setValue("level_value", "题干");
    q.post();
    QCOMPARE(q.rowCount(), 1);
    // IF_TRUE was never set, so the 0 comes from the table's default, read back after posting.
    QCOMPARE(q.number("IF_TRUE"), 0); // the column default shows after posting
    q.append();
    q.setValue("LEVEL_ID", 8);
    q.post();
    q.first();
    // edit() on the first row updates that stored row rather than adding one, so the count stays
    // 2.
    q.edit();
    q.setValue("USER_ANSWER", "AC");
    q.post();

    Query check(db, "check");
    check.open("select LEVEL_ID, USER_ANSWER, IF_TRUE from ICOM_Person_Machine");
    QCOMPARE(check.rowCount(), 2);
    QCOMPARE(check.text("USER_ANSWER"), QString("AC"));
    check.next();
    QVERIFY(check.value("USER_ANSWER").isNull());

    Query joined(db, "joined");
    joined.open("select a.* from ICOM_Person_Machine a, tbl_collect b");
    // A query over two tables refuses append with DbError.
    QVERIFY_THROWS_EXCEPTION(DbError, joined.append());
}

void TestStore::transactionRollsBackUnlessCommitted() {
    testsupport::TestProgramFolder folder(kBank);
    Connection db;
    db.open(folder.bankPath(), TDm_Sqlite::kEncryptionKey);
    try {
        Transaction t(db);
        db.execute("insert into tbl_temp_threetree (TREE_ID) values (1)");
        // This throws before commit. Leaving the block by the exception must undo the first
        // insert, so the count is 0 and no transaction stays open.
        db.execute("insert into no_such_table values (1)");
        t.commit();
    } catch (const DbError&) {
    }
    QVERIFY(!db.inTransaction());
    QCOMPARE(db.select("select count(*) from tbl_temp_threetree").rows[0][0].toInt(), 0);
    {
        Transaction t(db);
        db.execute("insert into tbl_temp_threetree (TREE_ID) values (1)");
        t.commit();
    }
    QCOMPARE(db.select("select count(*) from tbl_temp_threetree").rows[0][0].toInt(), 1);
}

void TestStore::parametersKeepUserText() {
    testsupport::TestProgramFolder folder(kBank);
    Connection db;
    db.open(folder.bankPath(), TDm_Sqlite::kEncryptionKey);
    // Quotes, a character outside the basic plane and an SQL fragment, all bound as a parameter,
    // must come back unchanged.
    const QString text = "it's \"quoted\" 𠮷 '); drop table tbl_collect; --";
    db.execute("insert into tbl_collect (level_id, notes) values (?, ?)", {5, text});
    QCOMPARE(db.select("select notes from tbl_collect where level_id=5").rows[0][0].toString(), text);
}

void TestStore::dataModuleOpensItsFirstQueries() {
    testsupport::TestProgramFolder folder(kBank);
    TDm_Sqlite dm;
    dm.open(folder.appPath());
    QVERIFY(dm.Qry_Tree_KaoSDG.isOpen());
    QCOMPARE(dm.Qry_Tree_KaoSDG.rowCount(), 2);
    // The detail query follows the current syllabus row.
    QCOMPARE(dm.Qry_Detail_Tree_Content.text("OUTLINE_VALUE_STR"), QString("<p>root</p>"));
    dm.Qry_Tree_KaoSDG.next();
    dm.followOutlineDetail();
    // Outline 2 has no value row in kBank, so the detail query follows it and comes up empty.
    QVERIFY(dm.Qry_Detail_Tree_Content.isEmpty());
    // Roots and their children only, by ORDERNUMBER.
    QCOMPARE(dm.Qry_Tree_KaoSProblem.rowCount(), 2);
    QCOMPARE(dm.Qry_Tree_KaoSProblem.idText("TREE_ID"), QString("1"));
}

// Every row sits in chapter 9. The count follows LEVEL_CODE, not the number of rows: codes 1 and 4
// give 4, and a code of 3.0 gives 3. For type 6 only the row with UPPER_LEVEL_ID 3 counts, giving
// 2. Type 5 finds nothing in the single-choice table.
void TestStore::chapterCountsByType_data() {
    QTest::addColumn<int>("levelType");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<int>("expected");
    QTest::newRow("single") << 1
                            << R"("ICOM_RADIO_LEVEL_TABLE":[{"TREE_ID":9,"LEVEL_CODE":1},{"TREE_ID":9,"LEVEL_CODE":4}])"
                            << 4;
    QTest::newRow("empty chapter") << 2 << R"("ICOM_CHECK_LEVEL_TABLE":[])" << 0;
    QTest::newRow("subjective counts sub-questions only")
        << 6
        << R"("ICOM_MAIN_LEVEL_TABLE":[{"TREE_ID":9,"UPPER_LEVEL_ID":-1,"LEVEL_CODE":9},{"TREE_ID":9,"UPPER_LEVEL_ID":3,"LEVEL_CODE":2}])"
        << 2;
    QTest::newRow("float code") << 8 << R"("ICOM_B_RADIO_LEVEL_TABLE":[{"TREE_ID":9,"LEVEL_CODE":3.0}])" << 3;
    QTest::newRow("type without questions") << 5 << R"("ICOM_RADIO_LEVEL_TABLE":[{"TREE_ID":9,"LEVEL_CODE":1}])" << 0;
}

void TestStore::chapterCountsByType() {
    QFETCH(int, levelType);
    QFETCH(QString, rows);
    QFETCH(int, expected);
    // The row text is wrapped in braces to make the whole JSON document.
    testsupport::TestProgramFolder folder(("{" + rows + "}").toUtf8());
    Connection db;
    db.open(folder.bankPath(), TDm_Sqlite::kEncryptionKey);
    QCOMPARE(chapterQuestionCount(db, levelType, 9), qint64(expected));
}

// The status bar's total counted on a thread of its own: the same count as on the main connection, which stays
// usable meanwhile; a failure reaches whoever takes the count; a second start replaces the first.
void TestStore::totalCountedOnItsOwnConnection() {
    testsupport::TestProgramFolder folder(kBank);
    TDm_Sqlite dm;
    dm.open(folder.appPath());
    const QByteArray key(TDm_Sqlite::kEncryptionKey);
    BackgroundTotal total;
    QVERIFY(!total.started());
    total.start(folder.bankPath(), key);
    // The second start replaces the first, so only one count is pending.
    total.start(folder.bankPath(), key);
    QVERIFY(total.started());
    QCOMPARE(dm.connection().select("select count(*) from ICOM_RADIO_LEVEL_TABLE").rows.at(0).at(0).toInt(), 1);
    // take() returns the count of the one question in kBank, 1, and afterwards started() is false
    // again.
    QCOMPARE(total.take(), qint64(1));
    QVERIFY(!total.started());

    // Starting on a missing file does not throw; the DbError surfaces only when the count is
    // taken.
    total.start(folder.appPath() + "data/missing.db3", key);
    try {
        total.take();
        QFAIL("a missing file was counted");
    } catch (const DbError& e) {
        QCOMPARE(e.text(), QString("Database does not exist"));
    }
}

QTEST_GUILESS_MAIN(TestStore)
#include "tst_store.moc"
