#include "store/Connection.h"
#include "store/unt_DmQx.h"
#include "support/TestBank.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <csignal>

namespace {

constexpr int kDefaultKills = 60; // RELIABILITY_KILLS sets another number
constexpr int kStartTimeoutMs = 15000;

// Reads the probe's lines until one satisfies `done`; false when the probe ends or stays silent too long.
bool readUntil(QProcess& probe, const std::function<bool(const QByteArray&)>& done, QByteArray* last = nullptr) {
    for (;;) {
        while (probe.canReadLine()) {
            const QByteArray line = probe.readLine().trimmed();
            if (last) {
                *last = line;
            }
            if (done(line)) {
                return true;
            }
        }
        if (!probe.waitForReadyRead(kStartTimeoutMs)) {
            return false;
        }
    }
}

} // namespace

// Kills a process that writes the user's lists at random moments, again and again: the bank must stay intact, the
// next start must find it whole and the single-instance guard must let it in.
class TestKillLoop : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void bankSurvivesKills();
};

void TestKillLoop::bankSurvivesKills() {
    testsupport::TestProgramFolder folder; // a copy of the sample bank
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());

    const quint32 seed = QRandomGenerator::global()->generate();
    qInfo("seed %u", seed);
    QRandomGenerator random(seed);
    bool ok = false;
    const int rounds = qEnvironmentVariableIntValue("RELIABILITY_KILLS", &ok);
    const int wantedKills = ok && rounds > 0 ? rounds : kDefaultKills;
    int kills = 0;
    int corruptions = 0;
    int torn = 0;
    int halfCollected = 0;
    int refused = 0;
    int midWrite = 0; // kills that left a rollback journal: the process died inside a write
    qint64 actions = 0;
    for (int round = 0; round < wantedKills; ++round) {
        QProcess probe;
        probe.setProcessEnvironment(env);
        probe.start(QStringLiteral(KILL_PROBE), {folder.appPath(), QString::number(random.generate())});
        QByteArray line;
        if (!readUntil(
                probe, [](const QByteArray& l) { return l == "first" || !l.startsWith("action"); }, &line) ||
            line != "first") {
            ++refused;
            qWarning("round %d: probe did not come up: %s", round, line.constData());
            probe.kill();
            probe.waitForFinished();
            continue;
        }
        // Let it record some actions, then kill it somewhere inside the next one.
        const int wanted = static_cast<int>(random.bounded(12));
        int done = 0;
        QVERIFY(readUntil(probe, [&](const QByteArray& l) { return l.startsWith("action") && ++done >= wanted; }) ||
                wanted == 0);
        QThread::usleep(random.bounded(15000));
        ::kill(static_cast<pid_t>(probe.processId()), SIGKILL);
        QVERIFY(probe.waitForFinished(5000));
        QCOMPARE(probe.exitStatus(), QProcess::CrashExit);
        ++kills;
        while (probe.canReadLine()) {
            done += probe.readLine().startsWith("action") ? 1 : 0;
        }
        actions += done;

        midWrite += QFile::exists(folder.bankPath() + QStringLiteral("-journal")) ? 1 : 0;
        store::Connection db;
        db.open(folder.bankPath(), store::TDm_Sqlite::kEncryptionKey);
        const QString check = db.select(QStringLiteral("PRAGMA integrity_check")).rows.at(0).at(0).toString();
        if (check != QLatin1String("ok")) {
            ++corruptions;
            qWarning("round %d: %s", round, qPrintable(check));
        }
        // The chapter list is refilled in one transaction: it is empty or holds all chapters of one section.
        const auto list = db.select(QStringLiteral(
            "select count(*), (select count(*) from ICOM_QUESTION_TREE_TABLE where ico_tree_id = (select ico_tree_id "
            "from ICOM_QUESTION_TREE_TABLE where tree_id = (select TREE_ID from tbl_temp_threetree limit 1))) "
            "from tbl_temp_threetree"));
        if (list.rows.at(0).at(0).toLongLong() != list.rows.at(0).at(1).toLongLong()) {
            ++torn;
            qWarning("round %d: chapter list cut short", round);
        }
        // Each change of a list is whole: no row without its node, no favourites node left with nothing under it.
        const auto half = db.select(QStringLiteral(
            "select (select count(*) from tbl_collect c where not exists (select 1 from COLLECT_TREE t where "
            "t.FUNCTION_TYPE=c.FUNCTION_TYPE and t.TREE_ID=c.tree_id)), (select count(*) from COLLECT_TREE t where "
            "t.FUNCTION_TYPE=1 and not exists (select 1 from tbl_collect c where c.FUNCTION_TYPE=1 and "
            "c.tree_id=t.TREE_ID) and not exists (select 1 from COLLECT_TREE k where k.FUNCTION_TYPE=1 and "
            "k.ICO_TREE_ID=t.TREE_ID))"));
        if (half.rows.at(0).at(0).toLongLong() + half.rows.at(0).at(1).toLongLong() > 0) {
            ++halfCollected;
            qWarning("round %d: %lld rows without their node, %lld empty favourites nodes", round,
                     half.rows.at(0).at(0).toLongLong(), half.rows.at(0).at(1).toLongLong());
        }
    }
    qInfo("kills %d (%d inside a write), actions recorded %lld, corruptions %d, torn chapter lists %d, half-written "
          "list changes %d, refused restarts %d",
          kills, midWrite, actions, corruptions, torn, halfCollected, refused);
    QCOMPARE(refused, 0);
    QCOMPARE(corruptions, 0);
    QCOMPARE(torn, 0);
    QCOMPARE(halfCollected, 0);
    QCOMPARE(kills, wantedKills);
}

QTEST_GUILESS_MAIN(TestKillLoop)
#include "tst_kill_loop.moc"
