/*
 * Checks that the encrypted bank file can be backed up to another path and restored into a running
 * data module. It also checks that each refused attempt leaves everything as it was. Each test
 * gets a fresh program folder whose bank is opened by a TDm_Sqlite with its examination date set
 * to "working", plus a separate temporary folder for backups. The tests tell banks apart by that
 * one marker row. They compare raw file bytes and folder listings, so any change to the bank, the
 * chosen file or a leftover copy shows up.
 */
#include "common/platform/Platform.h"
#include "store/BankFile.h"
#include "store/Connection.h"
#include "store/DbError.h"
#include "store/unt_DmQx.h"
#include "support/TestBank.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace store;

namespace {

// The key the data module opens its bank with; used here to open and verify backups directly.
const QByteArray kKey(TDm_Sqlite::kEncryptionKey);

// Yields an empty array when the file cannot be opened, so a missing file, a folder and a
// zero-byte file all compare equal before and after.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed check inside this void helper returns only from the helper, so the calling test carries
// on past it.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The examination date is the marker that tells two banks apart.
void setMarker(Connection& db, const QString& marker) {
    // Deleting first keeps the table at one row, so marker() reads exactly this value.
    db.execute("delete from TBL_SETDATE");
    db.execute("insert into TBL_SETDATE (id, KAOSDATE) values (1, ?)", {marker});
}

// An empty string when the table has no rows; otherwise the first column of the first row.
QString marker(Connection& db) {
    const ResultSet rows = db.select("select KAOSDATE from TBL_SETDATE");
    return rows.rows.empty() ? QString() : rows.rows.front().front().toString();
}

// Hidden entries are listed too, so a leftover copy with a dot name still breaks the comparisons.
QStringList filesIn(const QString& dir) {
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

class TestBankFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void backupToNewAndExistingFile();
    void backupRefusesTargetsItCannotWhollyWrite_data();
    void backupRefusesTargetsItCannotWhollyWrite();
    void restoreOfGoodBackup();
    void restoreRefusesBadFiles_data();
    void restoreRefusesBadFiles();
    void restoreOverDamagedBank();
    void folderSyncReportsMissingFolders_data();
    void folderSyncReportsMissingFolders();

private:
    void makeBackup(const QString& name, const QString& withMarker);

    // cleanup() resets these explicitly rather than leaving the order to destruction.
    std::unique_ptr<testsupport::TestProgramFolder> folder_;
    std::unique_ptr<TDm_Sqlite> dm_;
    std::unique_ptr<QTemporaryDir> elsewhere_;
};

void TestBankFile::init() {
    folder_ = std::make_unique<testsupport::TestProgramFolder>();
    dm_ = std::make_unique<TDm_Sqlite>();
    // The bank is opened before the marker is written, so every test starts from "working".
    dm_->open(folder_->appPath());
    setMarker(dm_->connection(), "working");
    elsewhere_ = std::make_unique<QTemporaryDir>();
}

void TestBankFile::cleanup() {
    // The data module closes its bank before the folder holding that bank is removed.
    dm_.reset();
    folder_.reset();
    elsewhere_.reset();
}

// The backup carries withMarker, while the open bank reads "working" again afterwards; a restore
// that took effect therefore shows as a changed marker.
void TestBankFile::makeBackup(const QString& name, const QString& withMarker) {
    setMarker(dm_->connection(), withMarker);
    BackupBankFile(dm_->connection(), folder_->bankPath(), elsewhere_->filePath(name));
    setMarker(dm_->connection(), "working");
}

void TestBankFile::backupToNewAndExistingFile() {
    const QString target = elsewhere_->filePath("明途学典医药软件数据备份20260520");
    BackupBankFile(dm_->connection(), folder_->bankPath(), target);
    QCOMPARE(fileBytes(target), fileBytes(folder_->bankPath()));
    // Opening the copy with kKey shows the backup is a readable bank, not just equal bytes.
    VerifyBankFile(target, kKey);

    // Over an existing file: replaced whole, nothing else left beside it; the connection goes on working.
    setMarker(dm_->connection(), "second");
    BackupBankFile(dm_->connection(), folder_->bankPath(), target);
    QCOMPARE(fileBytes(target), fileBytes(folder_->bankPath()));
    QCOMPARE(filesIn(elsewhere_->path()), QStringList{"明途学典医药软件数据备份20260520"});
    // The second backup ran over an existing file. It must leave the connection outside any
    // transaction, and the later "third" write must not reach the copy, which still reads
    // "second".
    QVERIFY(!dm_->connection().inTransaction());
    setMarker(dm_->connection(), "third");
    Connection copy;
    copy.open(target, kKey);
    QCOMPARE(marker(copy), QString("second"));
}

// Four targets for which BackupBankFile must throw DbError.
void TestBankFile::backupRefusesTargetsItCannotWhollyWrite_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("the bank itself") << "bank";
    QTest::newRow("a folder") << "folder";
    QTest::newRow("a folder that does not exist") << "missing";
    QTest::newRow("during an unfinished write") << "transaction";
}

void TestBankFile::backupRefusesTargetsItCannotWhollyWrite() {
    QFETCH(QString, kind);
    QString target = elsewhere_->filePath("backup");
    if (kind == "bank") {
        // Spelled differently from bankPath() but naming the same file.
        target = folder_->appPath() + "data/../data/Qx_Data.db3";
    } else if (kind == "folder") {
        target = elsewhere_->path();
    } else if (kind == "missing") {
        target = elsewhere_->filePath("no/such/backup");
    } else {
        // The marker "half" is written inside an open transaction, so a backup now would take
        // uncommitted data.
        dm_->connection().begin();
        setMarker(dm_->connection(), "half");
    }
    const QByteArray before = fileBytes(folder_->bankPath());
    QVERIFY_THROWS_EXCEPTION(DbError, BackupBankFile(dm_->connection(), folder_->bankPath(), target));
    if (kind == "transaction") {
        // Rolled back only after the attempt, so the refusal happened with the transaction open;
        // afterwards the marker reads "working" again.
        dm_->connection().rollback();
    }
    QCOMPARE(fileBytes(folder_->bankPath()), before);
    QCOMPARE(marker(dm_->connection()), QString("working"));
    // In every case no partial file may be left in the backup folder.
    QVERIFY(filesIn(elsewhere_->path()).isEmpty());
}

void TestBankFile::restoreOfGoodBackup() {
    makeBackup("明途学典医药软件数据备份1", "from backup");
    // The restore goes into the running data module; its connection and tree queries must be open
    // again on the restored content.
    RestoreBankFile(*dm_, folder_->appPath(), elsewhere_->filePath("明途学典医药软件数据备份1"));
    QVERIFY(dm_->connection().isOpen());
    QCOMPARE(marker(dm_->connection()), QString("from backup"));
    QVERIFY(dm_->Qry_Tree_KaoSProblem.isOpen());
    QVERIFY(!dm_->Qry_Tree_KaoSProblem.isEmpty());
    QVERIFY(dm_->Qry_Tree_KaoSDG.isOpen());
    // The backup itself is untouched and nothing is left beside the bank.
    QCOMPARE(fileBytes(folder_->bankPath()), fileBytes(elsewhere_->filePath("明途学典医药软件数据备份1")));
    // Only the bank remains in the data folder, hidden entries included.
    QCOMPARE(filesIn(folder_->appPath() + "data"), QStringList{"Qx_Data.db3"});
}

// Eight sources RestoreBankFile must refuse.
void TestBankFile::restoreRefusesBadFiles_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("truncated") << "truncated";
    QTest::newRow("zero bytes") << "empty";
    QTest::newRow("another key") << "otherKey";
    QTest::newRow("plain SQLite") << "plain";
    QTest::newRow("encrypted but no bank") << "noTables";
    QTest::newRow("a folder") << "folder";
    QTest::newRow("missing") << "missing";
    QTest::newRow("the bank itself") << "bank";
}

void TestBankFile::restoreRefusesBadFiles() {
    QFETCH(QString, kind);
    // For "missing" and "bank" another path is chosen, so source never exists and compares as
    // empty before and after.
    const QString source = elsewhere_->filePath("明途学典医药软件数据备份");
    makeBackup("good", "from backup");
    const QByteArray good = fileBytes(elsewhere_->filePath("good"));
    // The good backup's bytes are kept and the file removed, so the backup folder holds only what
    // each case writes.
    QVERIFY(QFile::remove(elsewhere_->filePath("good")));
    QString chosen = source;
    if (kind == "truncated") {
        // Only the first half of the bytes is kept: for 8192 bytes, the first 4096.
        writeBytes(source, good.left(good.size() / 2));
    } else if (kind == "empty") {
        writeBytes(source, {});
    } else if (kind == "otherKey") {
        writeBytes(source, good);
        Connection db;
        db.open(source, kKey);
        // The whole backup is re-encrypted under another key, so it is complete but unreadable
        // with kKey.
        db.execute("PRAGMA rekey = 'another key'");
    } else if (kind == "plain") {
        writeBytes(source, {});
        Connection db;
        // An empty key turns the empty file into an unencrypted database; the header check below
        // confirms it.
        db.open(source, QByteArray());
        db.execute("create table kemu (ID TEXT, mz TEXT)");
        db.execute("insert into kemu values ('x', 'y')");
        db.close();
        QVERIFY(fileBytes(source).startsWith("SQLite format 3"));
    } else if (kind == "noTables") {
        // Encrypted with the right key but holding none of the bank's tables.
        Connection::createEncrypted(source, kKey);
    } else if (kind == "folder") {
        QVERIFY(QDir(elsewhere_->path()).mkdir("明途学典医药软件数据备份"));
    } else if (kind == "missing") {
        chosen = elsewhere_->filePath("明途学典医药软件数据备份-gone");
    } else {
        chosen = folder_->bankPath();
    }
    const QByteArray sourceBefore = fileBytes(source);
    const QByteArray before = fileBytes(folder_->bankPath());

    QVERIFY_THROWS_EXCEPTION(DbError, RestoreBankFile(*dm_, folder_->appPath(), chosen));

    // The working bank: the same bytes, still open and usable; the chosen file untouched; no copy left behind.
    QCOMPARE(fileBytes(folder_->bankPath()), before);
    QVERIFY(dm_->connection().isOpen());
    QCOMPARE(marker(dm_->connection()), QString("working"));
    // The write proves the connection left by the refusal still writes, not just reads.
    setMarker(dm_->connection(), "still writable");
    QCOMPARE(fileBytes(source), sourceBefore);
    QCOMPARE(filesIn(folder_->appPath() + "data"), QStringList{"Qx_Data.db3"});
}

void TestBankFile::restoreOverDamagedBank() {
    makeBackup("明途学典医药软件数据备份", "from backup");
    // Closed first so the bank is not in use while its file is cut.
    dm_->close();
    {
        QFile bank(folder_->bankPath());
        // Losing its last 1000 bytes makes the next open throw DbError. The restore must then work
        // on a data module with no open bank.
        QVERIFY(bank.resize(bank.size() - 1000));
    }
    QVERIFY_THROWS_EXCEPTION(DbError, dm_->open(folder_->appPath()));
    RestoreBankFile(*dm_, folder_->appPath(), elsewhere_->filePath("明途学典医药软件数据备份"));
    QCOMPARE(marker(dm_->connection()), QString("from backup"));
    // The restored bank must pass the integrity check, not only show the right marker.
    dm_->connection().verifyIntact();
}

// What a backup and a restore rely on to keep their rename through a power cut: a folder that is not there fails.
void TestBankFile::folderSyncReportsMissingFolders_data() {
    // An empty name means the data folder itself; the others name a missing entry and a file
    // inside it.
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("synced");
    QTest::newRow("folder") << QString() << true;
    QTest::newRow("missing folder") << "gone" << false;
    QTest::newRow("file, not a folder") << "Qx_Data.db3" << false;
}

void TestBankFile::folderSyncReportsMissingFolders() {
    QFETCH(QString, name);
    QFETCH(bool, synced);
    const QString data = folder_->appPath() + "data";
    // syncFolder returns true only for a folder that exists.
    QCOMPARE(common::platform::syncFolder(name.isEmpty() ? data : data + '/' + name), synced);
}

QTEST_GUILESS_MAIN(TestBankFile)
#include "tst_bankfile.moc"
