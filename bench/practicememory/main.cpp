// Prints how much memory a practice window takes in this process, for a chapter of 300 and of 3,000 questions,
// above a process without one. Each size runs in a fresh child process, so what one measurement leaves behind
// cannot hide in the next. The chapter's page is left out (its type has no renderer): its memory lives in the web
// engine's own processes and bench_pageload measures its loading.
//
// Run headless: QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1 bench_practicememory [questions...]

#include "common/Program.h"
#include "pages/PageScheme.h"
#include "practice/UntProblem.h"
#include "store/unt_DmQx.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <cstdio>

namespace {

// Resident memory of this process in KiB.
qint64 residentKiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
        }
    }
    return -1;
}

// Shows a practice window of `questions` (none: no window at all), paints it at the top and at the bottom of its
// answer sheet, and prints the resident memory.
int measure(int argc, char* argv[], qint64 questions) {
    pages::registerPageScheme();
    QApplication application(argc, argv);
    common::program().AppPath = QStringLiteral(PROGRAM_DIR "/");
    store::TDm_Sqlite dm; // never opened: a chapter type without a renderer reads nothing
    if (questions >= 0) {
        auto* window = new practice::TFrm_Problem(dm, practice::ChapterContext{1, 0, questions, QStringLiteral("章")});
        window->show();
        if (!QTest::qWaitForWindowExposed(window)) {
            return 1;
        }
        (void)window->grab();
        window->ScrollBox1->verticalScrollBar()->setValue(window->ScrollBox1->verticalScrollBar()->maximum());
        (void)window->grab();
    }
    QTest::qWait(200);
    std::printf("%lld\n", static_cast<long long>(residentKiB()));
    return 0;
}

qint64 child(const QString& self, qint64 questions) {
    QProcess process;
    process.start(self, {QStringLiteral("--measure"), QString::number(questions)});
    if (!process.waitForFinished(120000) || process.exitCode() != 0) {
        std::fprintf(stderr, "measurement of %lld questions failed\n", static_cast<long long>(questions));
        return -1;
    }
    return process.readAllStandardOutput().trimmed().toLongLong();
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc == 3 && QByteArray(argv[1]) == "--measure") {
        return measure(1, argv, QByteArray(argv[2]).toLongLong());
    }
    QCoreApplication application(argc, argv);
    QList<qint64> sizes;
    for (int i = 1; i < argc; ++i) {
        sizes << QByteArray(argv[i]).toLongLong();
    }
    if (sizes.isEmpty()) {
        sizes = {300, 3000};
    }
    const QString self = QCoreApplication::applicationFilePath();
    const qint64 bare = child(self, -1);
    std::printf("process without a practice window: %8lld KiB\n", static_cast<long long>(bare));
    qint64 first = -1;
    for (const qint64 questions : sizes) {
        const qint64 cost = child(self, questions) - bare;
        std::printf("window of %7lld questions:        %8lld KiB above it", static_cast<long long>(questions),
                    static_cast<long long>(cost));
        if (first > 0) {
            std::printf("  (%.2fx the first)", double(cost) / double(first));
        } else {
            first = cost;
        }
        std::printf("\n");
    }
    return 0;
}
