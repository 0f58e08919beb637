// Starts the program in a child process on a program folder holding the generated bank (see benchbank) and times
// from the process's start to the main window's first paint, less the splash's fixed time, against opening the same
// database with its key and running the first statement, in the same child. Target: at most 1.5x. The child also
// times the longest the user-interface thread went without handling events during start-up.
//
// Usage: bench_startup [runs] [questions] [seed]. Run headless: QT_QPA_PLATFORM=offscreen.

#include "app/Splash.h"
#include "app/Startup.h"
#include "app/untMain.h"
#include "benchbank/BenchBank.h"
#include "pages/PageScheme.h"
#include "store/Connection.h"
#include "store/unt_DmQx.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTimer>
#include <cstdio>
#include <ctime>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kDefaultRuns = 5;
constexpr double kTargetRatio = 1.5;

// Milliseconds since this process started, from the kernel's record of its start.
double msSinceProcessStart() {
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly)) {
        return -1;
    }
    const QByteArray text = stat.readAll();
    // Fields after the command name (which may hold blanks) start after the last ')'; starttime is field 22.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    const double startedMs = fields.value(19).toDouble() * 1000.0 / double(sysconf(_SC_CLK_TCK));
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6 - startedMs;
}

// Watches for the main window's first paint.
class FirstPaint : public QObject {
public:
    double atMs = -1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && atMs < 0) {
            atMs = msSinceProcessStart();
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return QObject::eventFilter(watched, event);
    }
};

// The longest stretch the event loop spent away from its own work, that is handling one event or one call.
class StallMeter : public QObject {
public:
    StallMeter() {
        connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, this,
                [this] { clock_.start(); });
        connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this, [this] {
            if (clock_.isValid()) {
                longestMs = std::max(longestMs, clock_.nsecsElapsed() / 1e6);
            }
        });
    }
    double longestMs = 0;

private:
    QElapsedTimer clock_;
};

int child(int argc, char** argv, const QString& appPath) {
    pages::registerPageScheme();
    QApplication application(argc, argv);
    StallMeter stalls;
    FirstPaint paint;
    double startMs = 0;
    double splashEndMs = -1;
    {
        app::Startup startup(appPath, {app::kSplashMs, 3600 * 1000});
        startup.setQuit([] {});
        QElapsedTimer creation;
        creation.start();
        startup.start();
        startMs = creation.nsecsElapsed() / 1e6;
        startup.Frm_Main()->installEventFilter(&paint);
        if (auto* splashTimer = startup.frmSplash()->findChild<QTimer*>(QStringLiteral("Timer1"))) {
            QObject::connect(splashTimer, &QTimer::timeout, [&splashEndMs] { splashEndMs = msSinceProcessStart(); });
        }
        QTimer::singleShot(60000, qApp, &QCoreApplication::quit);
        QApplication::exec();
    }
    store::Connection db;
    QElapsedTimer open;
    open.start();
    db.open(store::TDm_Sqlite::databasePath(appPath), store::TDm_Sqlite::kEncryptionKey);
    const double openMs = open.nsecsElapsed() / 1e6;
    std::printf("CHILD %.1f %.1f %.1f %.1f %.1f\n", paint.atMs, openMs, startMs, std::max(startMs, stalls.longestMs),
                splashEndMs);
    return paint.atMs < 0 ? 1 : 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 2 && QByteArray(argv[1]) == "--child") {
        return child(argc, argv, QString::fromLocal8Bit(argv[2]));
    }
    QCoreApplication app(argc, argv);
    const int runs = std::max(1, benchbank::intArgument(argc, argv, 1, kDefaultRuns));
    const int questions = benchbank::intArgument(argc, argv, 2, benchbank::kDefaultQuestions);
    const auto seed = static_cast<unsigned>(benchbank::intArgument(argc, argv, 3, int(benchbank::kDefaultSeed)));
    const benchbank::ProgramFolder folder(benchbank::cachedBankFile(questions, seed));
    // Pictures and settings from the build's program folder, the bank from the copy.
    const QDir program(QStringLiteral(PROGRAM_DIR));
    for (const QString& entry : program.entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        if (entry != QLatin1String("data")) {
            QFile::link(program.filePath(entry), folder.appPath() + entry);
        }
    }

    std::vector<double> startupMs, openMs, stallMs, splashMs, creationMs;
    for (int run = 0; run < runs; ++run) {
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), folder.appPath()});
        if (!process.waitForFinished(120000) || process.exitCode() != 0) {
            std::fprintf(stderr, "the program did not show its main window\n");
            return 1;
        }
        const QList<QByteArray> fields = process.readAllStandardOutput().trimmed().split(' ');
        startupMs.push_back(fields.value(1).toDouble() - app::kSplashMs);
        openMs.push_back(fields.value(2).toDouble());
        stallMs.push_back(fields.value(4).toDouble());
        splashMs.push_back(fields.value(5).toDouble());
        creationMs.push_back(fields.value(3).toDouble());
    }
    const double startup = benchbank::median(startupMs);
    const double open = benchbank::median(openMs);
    std::printf("bank: %d questions, seed %u\n", questions, seed);
    std::printf("median of %d starts: process start to main window painted, less the splash's %d ms: %.0f ms; "
                "opening the database and its first statement: %.0f ms; longest time the user-interface thread did "
                "not handle events: %.0f ms\n",
                runs, app::kSplashMs, startup, open, benchbank::median(stallMs));
    std::printf("median: the program's windows and data module made in %.0f ms; the splash ended %.0f ms after the "
                "process started; the main window painted %.0f ms after that\n",
                benchbank::median(creationMs), benchbank::median(splashMs),
                startup + app::kSplashMs - benchbank::median(splashMs));
    benchbank::report("startup", "start-up less splash / database open", startup / open, kTargetRatio);
    return 0;
}
