/*
 * Builds throw-away program folders for tests: a temporary directory with data, log and picture
 * subfolders, which may also hold an encrypted bank file. builtBank keys each JSON source by its
 * SHA-1 hex digest. The first time it sees a source, it writes the source and builds the bank into
 * a process-wide temporary directory; after that it returns the cached path. The constructor
 * copies that file to data/Qx_Data.db3, and sampleBankSource supplies the bundled source when the
 * caller passes none.
 */
#include "support/TestBank.h"

#include "bankbuilder/BankBuilder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHash>
#include <filesystem>

namespace testsupport {

namespace {

// Encrypting a bank is the slow part of a fixture: each source is built once per test process and copied after.
// Fixture files are copied without QFile::copy, which syncs every file to disk.
QString builtBank(const QByteArray& sourceJson) {
    static QTemporaryDir cache;
    static QHash<QByteArray, QString> built;
    // Equal sources give equal keys, so a second folder made from the same JSON skips the build.
    // The cache and its directory live until the process exits.
    const QByteArray key = QCryptographicHash::hash(sourceJson, QCryptographicHash::Sha1).toHex();
    auto it = built.constFind(key);
    if (it != built.constEnd()) {
        return *it;
    }
    const QString base = cache.path() + QLatin1Char('/') + QString::fromLatin1(key);
    QFile file(base + QStringLiteral(".json"));
    if (!file.open(QIODevice::WriteOnly) || file.write(sourceJson) < 0) {
        qFatal("cannot write the bank source");
    }
    file.close();
    buildBank(QStringLiteral(BANK_SCHEMA_PATH), file.fileName(), base + QStringLiteral(".db3"));
    // The .json and .db3 files share the digest as their base name, so different sources never
    // overwrite each other's files.
    return *built.insert(key, base + QStringLiteral(".db3"));
}

} // namespace

QByteArray sampleBankSource() {
    QFile file(QStringLiteral(SAMPLE_BANK_SOURCE));
    if (!file.open(QIODevice::ReadOnly)) {
        qFatal("cannot read the sample bank source");
    }
    return file.readAll();
}

TestProgramFolder::TestProgramFolder(const QByteArray& sourceJson) {
    makeFolders();
    // makeFolders must run first so that data/ exists for the copy. This overload of copy_file
    // throws if the target already exists.
    std::filesystem::copy_file(
        QFile::encodeName(builtBank(sourceJson.isEmpty() ? sampleBankSource() : sourceJson)).toStdString(),
        QFile::encodeName(bankPath()).toStdString());
}

TestProgramFolder::TestProgramFolder(NoBank) {
    makeFolders();
}

TestProgramFolder TestProgramFolder::withoutBank() {
    return TestProgramFolder(NoBank{});
}

void TestProgramFolder::makeFolders() const {
    QDir root(dir_.path());
    // Both spellings are created; on a case-insensitive file system the second mkpath finds the
    // folder already there.
    for (const char* sub : {"data", "log", "images", "Images"}) {
        root.mkpath(QString::fromLatin1(sub));
    }
}

void TestProgramFolder::copyPictures() const {
    for (const char* sub : {"images", "Images"}) {
        const std::filesystem::path from = std::filesystem::path(PROGRAM_DIR) / sub;
        const std::filesystem::path to = QFile::encodeName(appPath() + QString::fromLatin1(sub)).toStdString();
        // overwrite_existing lets the copy replace files of the same name, including ones from an
        // earlier call.
        std::filesystem::copy(
            from, to, std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    }
}

} // namespace testsupport
