#include "store/BankFile.h"

#include "common/platform/Platform.h"
#include "store/Connection.h"
#include "store/DbError.h"
#include "store/unt_DmQx.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QTemporaryFile>
#include <filesystem>

namespace store {

namespace {

constexpr qint64 kChunk = 1 << 20;
const QString kRestoreSuffix = QStringLiteral(".restore-");
const QString kFolderNotSynced = QStringLiteral("Cannot write the folder's entries to the disk");

// The tables every window of the program reads; a file without them is not a bank.
const char* const kBankTables[] = {"kemu",
                                   "ICOM_OUTLINE_TABLE",
                                   "ICOM_OUTLINE_VALUE_TABLE",
                                   "ICOM_QUESTION_TREE_TABLE",
                                   "ICOM_RADIO_LEVEL_TABLE",
                                   "ICOM_RADIO_QUESTION_TABLE",
                                   "problem_type_config",
                                   "tbl_temp_threetree",
                                   "ICOM_Person_Machine",
                                   "ICOM_Person_Machine_Answer",
                                   "tbl_collect",
                                   "COLLECT_TREE",
                                   "TBL_ERROR_FEEDBACK",
                                   "TBL_SETDATE"};

[[noreturn]] void fail(const QString& what, const QString& path) {
    throw DbError(what + QStringLiteral(": ") + QDir::toNativeSeparators(path));
}

void copyInto(QFileDevice& out, const QString& sourcePath) {
    QFile in(sourcePath);
    if (!in.open(QIODevice::ReadOnly)) {
        fail(in.errorString(), sourcePath);
    }
    QByteArray buffer;
    while (!in.atEnd()) {
        buffer = in.read(kChunk);
        if (buffer.isEmpty() && in.error() != QFileDevice::NoError) {
            fail(in.errorString(), sourcePath);
        }
        if (out.write(buffer) != buffer.size()) {
            fail(out.errorString(), out.fileName());
        }
    }
}

// Flushes a file to the disk, so that a rename after it never exposes an empty or partial file after a crash.
void syncToDisk(QFile& file) {
    if (!file.flush()) {
        fail(file.errorString(), file.fileName());
    }
    if (!common::platform::syncFile(file.handle())) {
        fail(QStringLiteral("Cannot write to the disk"), file.fileName());
    }
}

// Flushes the entries of the folder holding `path`, so that a file just renamed into it is still there after a power
// cut.
bool syncFolderOf(const QString& path) {
    return common::platform::syncFolder(QFileInfo(path).absolutePath());
}

bool sameFile(const QString& a, const QString& b) {
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

// Temporary copies left by a restore that was cut short.
void removeStaleCopies(const QString& bankPath) {
    const QFileInfo bank(bankPath);
    const QStringList stale =
        bank.dir().entryList({bank.fileName() + kRestoreSuffix + QLatin1Char('*')}, QDir::Files | QDir::Hidden);
    for (const QString& name : stale) {
        QFile::remove(bank.dir().filePath(name));
    }
}

} // namespace

void BackupBankFile(Connection& db, const QString& bankPath, const QString& target) {
    if (target.trimmed().isEmpty()) {
        throw DbError(QStringLiteral("No backup file chosen"));
    }
    // Replacing the bank by itself would leave the open connection on a file that is gone.
    if (sameFile(target, bankPath)) {
        fail(QStringLiteral("A backup cannot replace the bank itself"), target);
    }
    std::unique_ptr<Transaction> readLock;
    if (db.isOpen()) {
        readLock = std::make_unique<Transaction>(db);
        db.select(QStringLiteral("select count(*) from sqlite_master"));
    }
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) {
        fail(out.errorString(), target);
    }
    copyInto(out, bankPath);
    if (!out.commit()) {
        fail(out.errorString(), target);
    }
    if (!syncFolderOf(target)) {
        fail(kFolderNotSynced, target);
    }
}

void VerifyBankFile(const QString& path, const QByteArray& key) {
    Connection candidate;
    candidate.open(path, key);
    candidate.verifyIntact();
    QSet<QString> tables;
    const ResultSet rows = candidate.select(QStringLiteral("select lower(name) from sqlite_master where type='table'"));
    for (const auto& row : rows.rows) {
        tables.insert(row.front().toString());
    }
    for (const char* table : kBankTables) {
        if (!tables.contains(QString::fromLatin1(table).toLower())) {
            throw DbError(QStringLiteral("Not a question bank: no table %1").arg(QString::fromLatin1(table)));
        }
    }
}

void RestoreBankFile(TDm_Sqlite& dm, const QString& appPath, const QString& source) {
    const QString bankPath = TDm_Sqlite::databasePath(appPath);
    if (!QFileInfo(source).isFile()) {
        fail(QStringLiteral("Not a file"), source);
    }
    if (sameFile(source, bankPath)) {
        fail(QStringLiteral("The bank cannot be restored from itself"), source);
    }
    removeStaleCopies(bankPath);

    // The copy beside the bank is what gets checked and what gets installed: the same bytes.
    QTemporaryFile copy(bankPath + kRestoreSuffix + QStringLiteral("XXXXXX"));
    if (!copy.open()) {
        fail(copy.errorString(), copy.fileTemplate());
    }
    copyInto(copy, source);
    syncToDisk(copy);
    copy.close();
    VerifyBankFile(copy.fileName(), QByteArray(TDm_Sqlite::kEncryptionKey));

    dm.close();
    QString installError;
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(copy.fileName().toStdU16String()),
                            std::filesystem::path(bankPath.toStdU16String()), error);
    if (error) {
        installError = QString::fromLocal8Bit(error.message().c_str());
    } else {
        copy.setAutoRemove(false);
        if (!syncFolderOf(bankPath)) {
            installError = kFolderNotSynced;
        }
    }
    // Whatever is in place now, old or new, is a whole bank.
    dm.open(appPath);
    if (!installError.isEmpty()) {
        fail(installError, bankPath);
    }
}

} // namespace store
