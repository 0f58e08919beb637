#include "support/TestBank.h"

#include "bankbuilder/BankBuilder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

namespace testsupport {

QByteArray sampleBankSource() {
    QFile file(QStringLiteral(SAMPLE_BANK_SOURCE));
    if (!file.open(QIODevice::ReadOnly)) {
        qFatal("cannot read the sample bank source");
    }
    return file.readAll();
}

TestProgramFolder::TestProgramFolder(const QByteArray& sourceJson) {
    makeFolders();
    const QString source = appPath() + QStringLiteral("source.json");
    QFile file(source);
    if (!file.open(QIODevice::WriteOnly) || file.write(sourceJson.isEmpty() ? sampleBankSource() : sourceJson) < 0) {
        qFatal("cannot write the bank source");
    }
    file.close();
    buildBank(QStringLiteral(BANK_SCHEMA_PATH), source, bankPath());
}

TestProgramFolder::TestProgramFolder(NoBank) {
    makeFolders();
}

TestProgramFolder TestProgramFolder::withoutBank() {
    return TestProgramFolder(NoBank{});
}

void TestProgramFolder::makeFolders() const {
    QDir root(dir_.path());
    for (const char* sub : {"data", "log", "images", "Images"}) {
        root.mkpath(QString::fromLatin1(sub));
    }
}

void TestProgramFolder::copyPictures() const {
    for (const char* sub : {"images", "Images"}) {
        const QString from = QStringLiteral(PROGRAM_DIR "/") + QString::fromLatin1(sub);
        QDirIterator it(from, QDir::Files);
        while (it.hasNext()) {
            it.next();
            QFile::copy(it.filePath(), appPath() + QString::fromLatin1(sub) + QLatin1Char('/') + it.fileName());
        }
    }
}

} // namespace testsupport
