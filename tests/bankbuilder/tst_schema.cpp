#include "store/Connection.h"
#include "store/unt_DmQx.h"
#include "support/TestBank.h"

#include <QSet>
#include <QtTest>

using namespace store;

namespace {

// Columns the program writes or reads as text, by name or as table.name (without regard to case): numbers in them
// must come back as written (a mock paper's serial number "31.10" is not "31.1"; a subject folder "0405" keeps its
// zero). Every other column holds numbers and must turn numeric text into a number, so that "= 7" and ordering work.
const QSet<QString> kTextColumns{
    "LEVEL_VALUE", "EXPLAIN_VALUE",      "QUESTION_VALUE", "QUESTION_CODE", "ANSWER",           "OUTLINE_VALUE_STR",
    "TREE_TITLE",  "OUTLINE_TITLE",      "SERINO",         "USER_ANSWER",   "chapters",         "notes",
    "KAOSDATE",    "SUBJECT_TYPE_TITLE", "kemu.ID",        "kemu.mz",       "FEEDBACK_CONTENT",
};

} // namespace

// The bank builder's schema against what the program writes into each column.
class TestSchema : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void columnsKeepWhatIsWritten_data();
    void columnsKeepWhatIsWritten();
    void paperRowsDefaultToUnanswered();

private:
    std::unique_ptr<testsupport::TestProgramFolder> folder_;
    Connection db_;
};

void TestSchema::initTestCase() {
    folder_ = std::make_unique<testsupport::TestProgramFolder>("{}");
    db_.open(folder_->bankPath(), TDm_Sqlite::kEncryptionKey);
}

void TestSchema::columnsKeepWhatIsWritten_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    const ResultSet tables = db_.select("select name from sqlite_master where type='table' order by name");
    for (const auto& table : tables.rows) {
        const QString name = table[0].toString();
        const ResultSet columns = db_.select("pragma table_info(" + name + ")");
        for (const auto& column : columns.rows) {
            const QString col = column[1].toString();
            QTest::addRow("%s.%s", qPrintable(name), qPrintable(col)) << name << col;
        }
    }
}

void TestSchema::columnsKeepWhatIsWritten() {
    QFETCH(QString, table);
    QFETCH(QString, column);
    Transaction scratch(db_); // rolled back
    db_.execute("insert into " + table + " (" + column + ") values (?)", {QString("31.10")});
    db_.execute("insert into " + table + " (" + column + ") values (?)", {QString("7")});
    const ResultSet rows =
        db_.select("select typeof(" + column + "), " + column + " from " + table + " order by rowid");
    QCOMPARE(rows.rows.size(), size_t(2));
    const bool text = std::any_of(kTextColumns.begin(), kTextColumns.end(), [&](const QString& c) {
        return c.compare(column, Qt::CaseInsensitive) == 0 || c.compare(table + '.' + column, Qt::CaseInsensitive) == 0;
    });
    if (text) {
        QCOMPARE(rows.rows[0][1].toString(), QString("31.10"));
        QCOMPARE(rows.rows[1][0].toString(), QString("text"));
    } else {
        QVERIFY2(rows.rows[1][0].toString() != "text", qPrintable(rows.rows[1][0].toString()));
        QCOMPARE(db_.select("select count(*) from " + table + " where " + column + " = 7").rows[0][0].toInt(), 1);
    }
}

void TestSchema::paperRowsDefaultToUnanswered() {
    Transaction scratch(db_);
    db_.execute("insert into ICOM_Person_Machine (LEVEL_ID, SERINO) values (1, '26.1')");
    const ResultSet row = db_.select("select IF_TRUE, USER_ANSWER from ICOM_Person_Machine");
    QCOMPARE(row.rows[0][0].toInt(), 0);
    QVERIFY(row.rows[0][1].isNull());
}

QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
