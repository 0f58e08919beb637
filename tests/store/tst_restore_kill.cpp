#include "store/BankFile.h"
#include "store/Connection.h"
#include "store/unt_DmQx.h"
#include "support/TestBank.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <QtTest>

namespace {

constexpr int kDefaultKills = 20; // RELIABILITY_KILLS sets another number
const QByteArray kKey(store::TDm_Sqlite::kEncryptionKey);

QString markerOf(const QString& bankPath) {
    store::Connection db;
    db.open(bankPath, kKey);
    const store::ResultSet rows = db.select("select KAOSDATE from TBL_SETDATE");
    return rows.rows.empty() ? QString() : rows.rows.front().front().toString();
}

} // namespace

// Kills a process in the middle of restoring backups, again and again: the bank left behind is always one of the
// two backups or the bank it started with, whole, and the next restore works on it.
class TestRestoreKill : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void killedRestoreLeavesAWholeBank();
};

void TestRestoreKill::killedRestoreLeavesAWholeBank() {
    testsupport::TestProgramFolder folder;
    QTemporaryDir elsewhere;
    const QString backups[] = {elsewhere.filePath("明途学典医药软件数据备份A"),
                               elsewhere.filePath("明途学典医药软件数据备份B")};
    {
        store::TDm_Sqlite dm;
        dm.open(folder.appPath());
        const QString markers[] = {"A", "B"};
        for (int i = 0; i < 2; ++i) {
            dm.connection().execute("delete from TBL_SETDATE");
            dm.connection().execute("insert into TBL_SETDATE (id, KAOSDATE) values (1, ?)", {markers[i]});
            store::BackupBankFile(dm.connection(), folder.bankPath(), backups[i]);
        }
        dm.connection().execute("update TBL_SETDATE set KAOSDATE = 'start'");
    }

    const int kills = qEnvironmentVariableIsSet("RELIABILITY_KILLS") ? qEnvironmentVariableIntValue("RELIABILITY_KILLS")
                                                                     : kDefaultKills;
    // How long one restore takes here, so that the kills spread over whole restores.
    QElapsedTimer timing;
    {
        QProcess probe;
        probe.start(RESTORE_PROBE, {folder.appPath(), backups[0], backups[1]});
        int lines = 0;
        while (lines < 4 && probe.waitForReadyRead(15000)) {
            while (probe.canReadLine()) {
                if (probe.readLine().trimmed() == "ready") {
                    timing.start();
                } else {
                    ++lines;
                }
            }
        }
        QCOMPARE(lines, 4);
        probe.kill();
        probe.waitForFinished();
    }
    const qint64 restoreUs = std::max<qint64>(timing.nsecsElapsed() / 4000, 100);
    QRandomGenerator random(QRandomGenerator::global()->generate());
    QSet<QString> seen;
    for (int i = 0; i < kills; ++i) {
        QProcess probe;
        probe.start(RESTORE_PROBE, {folder.appPath(), backups[0], backups[1]});
        QVERIFY2(probe.waitForReadyRead(15000), qPrintable(probe.readAllStandardError()));
        QCOMPARE(probe.readLine().trimmed(), QByteArray("ready"));
        // The kill lands at a random point of the restores running one after another.
        QThread::usleep(random.bounded(2 * restoreUs));
        probe.kill();
        QVERIFY(probe.waitForFinished(10000));
        QCOMPARE(probe.exitStatus(), QProcess::CrashExit);

        store::VerifyBankFile(folder.bankPath(), kKey);
        const QString marker = markerOf(folder.bankPath());
        QVERIFY2(QStringList({"start", "A", "B"}).contains(marker), qPrintable(marker));
        seen.insert(marker);
    }
    qInfo("%d kills over restores of %lld us each; banks found: %s", kills, restoreUs,
          qPrintable(QStringList(seen.values()).join(' ')));
    // Leftover copies of cut-short restores are cleared by the next restore.
    store::TDm_Sqlite dm;
    dm.open(folder.appPath());
    store::RestoreBankFile(dm, folder.appPath(), backups[0]);
    QCOMPARE(QDir(folder.appPath() + "data").entryList(QDir::Files | QDir::Hidden), QStringList{"Qx_Data.db3"});
}

QTEST_GUILESS_MAIN(TestRestoreKill)
#include "tst_restore_kill.moc"
