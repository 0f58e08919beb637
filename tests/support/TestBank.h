#pragma once

#include <QString>
#include <QTemporaryDir>

namespace testsupport {

// A throw-away program folder (data/, log/, images/, Images/) with an encrypted bank built by the real bank builder
// (once per bank source and test process, then copied).
class TestProgramFolder {
public:
    // sourceJson: the bank's rows as the builder's JSON source text; empty means the bundled sample bank.
    explicit TestProgramFolder(const QByteArray& sourceJson = {});
    // Without a bank file at all.
    static TestProgramFolder withoutBank();

    // The folder with a trailing '/', as AppPath holds it.
    QString appPath() const { return dir_.path() + QLatin1Char('/'); }
    QString bankPath() const { return appPath() + QStringLiteral("data/Qx_Data.db3"); }
    // Copies the generated pictures of the build's program folder into this folder.
    void copyPictures() const;

private:
    struct NoBank {};
    explicit TestProgramFolder(NoBank);
    void makeFolders() const;
    QTemporaryDir dir_;
};

// The bundled sample bank's JSON source.
QByteArray sampleBankSource();

} // namespace testsupport
