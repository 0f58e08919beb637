/*
 * Runs the probe program GUARD_PROBE as separate processes to test the single-instance guard: a
 * probe that gets the guard prints first and keeps running, while one started during its life
 * prints second and exits with code 3. Each probe gets XDG_RUNTIME_DIR pointed at the test
 * object's temporary folder, so the lock stays inside it. The tests check that the guard is
 * released after termination and after SIGKILL, that the real program exits silently with code 0
 * while the guard is held, and where the lock goes when no runtime folder is set.
 */
#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>

// The single-instance guard between real processes.
class TestGuard : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Fails each test early if the temporary folder could not be made, since every probe's
    // environment points at it.
    void init();
    void secondStartExitsWhileFirstRuns();
    void guardDiesWithKilledProcess();
    void programExitsSilentlyWhenAnotherRuns();
    void withoutRuntimeFolderTheLockStaysInTheUsersCache();

private:
    QProcessEnvironment env() const;
    std::unique_ptr<QProcess> startProbe();
    std::unique_ptr<QProcess> startProbe(const QProcessEnvironment& env);
    QTemporaryDir runtime_;
};

void TestGuard::init() {
    QVERIFY(runtime_.isValid());
}

// System environment with XDG_RUNTIME_DIR replaced, so all probes in a test share runtime_ rather
// than the user's own folder.
QProcessEnvironment TestGuard::env() const {
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert("XDG_RUNTIME_DIR", runtime_.path());
    return e;
}

std::unique_ptr<QProcess> TestGuard::startProbe() {
    return startProbe(env());
}

// Started without waiting; callers wait for output or exit themselves, and the returned unique_ptr
// owns and destroys the QProcess.
std::unique_ptr<QProcess> TestGuard::startProbe(const QProcessEnvironment& env) {
    auto p = std::make_unique<QProcess>();
    p->setProcessEnvironment(env);
    p->start(GUARD_PROBE, {});
    return p;
}

void TestGuard::secondStartExitsWhileFirstRuns() {
    auto first = startProbe();
    // Waiting for output shows the first probe holds the guard before the second one starts.
    QVERIFY(first->waitForReadyRead(5000));
    QCOMPARE(first->readAllStandardOutput().trimmed(), QByteArray("first"));

    auto second = startProbe();
    QVERIFY(second->waitForFinished(5000));
    QCOMPARE(second->exitCode(), 3);
    QCOMPARE(second->readAllStandardOutput().trimmed(), QByteArray("second"));
    QCOMPARE(first->state(), QProcess::Running); // the first is not disturbed

    // After the first ends normally, a new probe reports first again, so the guard is released on
    // exit.
    first->terminate();
    QVERIFY(first->waitForFinished(5000));
    auto third = startProbe();
    QVERIFY(third->waitForReadyRead(5000));
    QCOMPARE(third->readAllStandardOutput().trimmed(), QByteArray("first"));
    third->kill();
    third->waitForFinished();
}

void TestGuard::guardDiesWithKilledProcess() {
    auto first = startProbe();
    QVERIFY(first->waitForReadyRead(5000));
    ::kill(static_cast<pid_t>(first->processId()), SIGKILL);
    QVERIFY(first->waitForFinished(5000));
    auto next = startProbe();
    QVERIFY(next->waitForReadyRead(5000));
    QCOMPARE(next->readAllStandardOutput().trimmed(), QByteArray("first"));
    next->kill();
    next->waitForFinished();
}

void TestGuard::programExitsSilentlyWhenAnotherRuns() {
    auto first = startProbe();
    QVERIFY(first->waitForReadyRead(5000));
    // The real program, given the same runtime folder, must end normally with code 0 and print
    // nothing while the probe holds the guard.
    QProcess program;
    program.setProcessEnvironment(env());
    program.start(PROGRAM_EXE, {});
    QVERIFY(program.waitForFinished(5000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QCOMPARE(program.readAllStandardOutput(), QByteArray());
    QCOMPARE(program.readAllStandardError(), QByteArray());
    first->kill();
    first->waitForFinished();
}

void TestGuard::withoutRuntimeFolderTheLockStaysInTheUsersCache() {
    // Another local user can make any name in the shared temporary folder first; the user's cache is theirs alone.
    QTemporaryDir shared, cache;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.remove("XDG_RUNTIME_DIR");
    e.insert("TMPDIR", shared.path());
    e.insert("XDG_CACHE_HOME", cache.path());

    auto first = startProbe(e);
    // Kills the first probe even when a check below fails and returns early.
    const auto stopFirst = qScopeGuard([&] {
        first->kill();
        first->waitForFinished();
    });
    QVERIFY(first->waitForReadyRead(5000));
    QCOMPARE(first->readAllStandardOutput().trimmed(), QByteArray("first"));
    auto second = startProbe(e);
    QVERIFY(second->waitForFinished(5000));
    QCOMPARE(second->exitCode(), 3);

    // Nothing is created in TMPDIR, and something is created in XDG_CACHE_HOME.
    QCOMPARE(QDir(shared.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    QVERIFY(!QDir(cache.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

QTEST_GUILESS_MAIN(TestGuard)
#include "tst_guard.moc"
