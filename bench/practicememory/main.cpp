// Prints how much memory practice windows take, above a process with the same bank open and no window. Each
// measurement runs in a fresh child process, so what one leaves behind cannot hide in the next.
//
// 1. One window on a chapter of 300 and of 3,000 single-choice questions (page loaded, answer sheet painted at its
//    top and bottom): resident memory of this process only, the answer sheet must not grow with the chapter.
// 2. Three windows on chapters of 300 questions of the shared bank (bench/benchbank) against three bare web views
//    holding the same pages: the peak resident memory of this process, and the proportional memory (PSS) of this
//    process and its web engine processes together, where the pages live. Target: a window costs at most 2x a bare
//    view.
//
// Run headless: QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1 bench_practicememory [questions...]

#include "bankbuilder/BankBuilder.h"
#include "benchbank/BenchBank.h"
#include "common/Program.h"
#include "pages/PageScheme.h"
#include "pages/PageTemplate.h"
#include "pages/PageView.h"
#include "pages/renderers/ChapterRenderer.h"
#include "practice/UntProblem.h"
#include "store/Connection.h"
#include "store/QuestionTypes.h"
#include "store/unt_DmQx.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kChapter = 1001; // the own bank's chapter
constexpr int kWindows = 3;
constexpr int kWindowQuestions = 300;
constexpr double kTargetRatio = 2.0;

// A field of /proc/<pid>/status or smaps_rollup in KiB.
qint64 procKiB(const QString& path, const QByteArray& field) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith(field)) {
            return line.mid(field.size()).trimmed().split(' ').value(0).toLongLong();
        }
    }
    return -1;
}

qint64 residentKiB() {
    return procKiB(QStringLiteral("/proc/self/status"), "VmRSS:");
}

// This process and every process it started (the web engine's zygote and renderers), by parent id.
QList<qint64> processTree() {
    QHash<qint64, qint64> parents;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!isPid || !stat.open(QIODevice::ReadOnly)) {
            continue;
        }
        // pid (name) state ppid ...: the name may hold blanks, so count from its closing parenthesis.
        const QByteArray text = stat.readAll();
        parents.insert(pid, text.mid(text.lastIndexOf(')') + 2).split(' ').value(1).toLongLong());
    }
    QList<qint64> tree{QCoreApplication::applicationPid()};
    for (qsizetype i = 0; i < tree.size(); ++i) {
        for (auto it = parents.cbegin(); it != parents.cend(); ++it) {
            if (it.value() == tree.at(i)) {
                tree.append(it.key());
            }
        }
    }
    return tree;
}

// Proportional memory of this process and its web engine processes: shared pages counted once in all.
qint64 treePssKiB() {
    qint64 total = 0;
    for (const qint64 pid : processTree()) {
        total += std::max<qint64>(0, procKiB(QStringLiteral("/proc/%1/smaps_rollup").arg(pid), "Pss:"));
    }
    return total;
}

// Up to `count` single-choice chapters of exactly `questions` questions.
QList<qint64> chaptersOfSize(store::Connection& db, qint64 questions, int count) {
    QList<qint64> found;
    const store::ResultSet chapters = db.select(
        QStringLiteral("select TREE_ID from ICOM_QUESTION_TREE_TABLE where LEVEL_TYPE=1 order by ORDERNUMBER"));
    for (const auto& row : chapters.rows) {
        const qint64 id = row.at(0).toLongLong();
        if (found.size() < count && store::chapterQuestionCount(db, 1, id) == questions) {
            found << id;
        }
    }
    return found;
}

// A program folder whose bank holds one chapter of `questions` single-choice questions.
bool makeProgramFolder(const QString& appPath, int questions) {
    QJsonArray tree{
        QJsonObject{{"TREE_ID", 1}, {"ICO_TREE_ID", -1}, {"TREE_TITLE", "药学"}, {"LEVEL_TYPE", 0}},
        QJsonObject{{"TREE_ID", 101}, {"ICO_TREE_ID", 1}, {"TREE_TITLE", "药理学"}, {"LEVEL_TYPE", 0}},
        QJsonObject{{"TREE_ID", kChapter}, {"ICO_TREE_ID", 101}, {"TREE_TITLE", "单项选择题"}, {"LEVEL_TYPE", 1}}};
    const QString explanation =
        QStringLiteral("本题考查β受体阻断药的药理作用与临床应用。普萘洛尔为非选择性β受体阻断药，可用于高血压、"
                       "心绞痛、心律失常及甲状腺功能亢进等，支气管哮喘患者禁用。")
            .repeated(4);
    QJsonArray levels;
    QJsonArray choices;
    for (int n = 1; n <= questions; ++n) {
        const int levelId = 100000 + n;
        levels.append(QJsonObject{{"LEVEL_ID", levelId},
                                  {"TREE_ID", kChapter},
                                  {"SUBJECT_ID", 1},
                                  {"LEVEL_CODE", n},
                                  {"LEVEL_VALUE", "下列药物中，属于选择性β1受体阻断药且可用于治疗高血压的是"},
                                  {"EXPLAIN_VALUE", explanation},
                                  {"config_id", 1}});
        int code = 0;
        for (const char* letter : {"A", "B", "C", "D", "E"}) {
            choices.append(QJsonObject{{"QUESTION_ID", levelId * 10 + code},
                                       {"LEVEL_ID", levelId},
                                       {"QUESTION_CODE", letter},
                                       {"QUESTION_VALUE", "盐酸美托洛尔缓释片"},
                                       {"IF_RIGHT", code == 1 ? 1 : 0}});
            ++code;
        }
    }
    const QJsonObject source{
        {"ICOM_QUESTION_TREE_TABLE", tree}, {"ICOM_RADIO_LEVEL_TABLE", levels}, {"ICOM_RADIO_QUESTION_TABLE", choices}};
    QDir(appPath).mkpath(QStringLiteral("data"));
    QFile file(appPath + QStringLiteral("source.json"));
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(source).toJson()) < 0) {
        return false;
    }
    file.close();
    buildBank(QStringLiteral(BANK_SCHEMA_PATH), file.fileName(), store::TDm_Sqlite::databasePath(appPath));
    return true;
}

// What a child process shows before it measures.
enum class Shown { Nothing, Windows, BareViews };

// Opens the bank of `appPath` and shows `count` practice windows, or bare web views holding the same pages, on its
// chapters of `questions` questions; windows are painted at the top and at the bottom of their answer sheets. Prints
// this process's resident memory, its peak, and the PSS of this process with its web engine processes, in KiB.
int measure(int argc, char* argv[], const QString& appPath, Shown shown, int count, qint64 questions) {
    pages::registerPageScheme();
    QApplication application(argc, argv);
    // Pictures from the build's program folder, the bank from the given one.
    common::program().AppPath = QStringLiteral(PROGRAM_DIR "/");
    store::TDm_Sqlite dm;
    dm.open(appPath);
    const QList<qint64> chapters = chaptersOfSize(dm.connection(), questions, count);
    if (shown != Shown::Nothing && chapters.size() < count) {
        std::fprintf(stderr, "the bank has fewer than %d chapters of %lld questions\n", count,
                     static_cast<long long>(questions));
        return 1;
    }
    std::vector<std::unique_ptr<QWidget>> shownWidgets;
    for (int c = 0; c < count && shown != Shown::Nothing; ++c) {
        if (shown == Shown::Windows) {
            auto window = std::make_unique<practice::TFrm_Problem>(
                dm, practice::ChapterContext{chapters[c], 1, questions, QStringLiteral("章")});
            window->setAttribute(Qt::WA_DeleteOnClose, false);
            window->show();
            if (!QTest::qWaitForWindowExposed(window.get()) || !pages::WaitForPageReady(window->wb1, 120000)) {
                return 1;
            }
            (void)window->grab();
            window->ScrollBox1->verticalScrollBar()->setValue(window->ScrollBox1->verticalScrollBar()->maximum());
            (void)window->grab();
            shownWidgets.push_back(std::move(window));
        } else {
            // The same page text in a plain view of the same size, without the window around it.
            auto view = std::make_unique<QWebEngineView>();
            view->resize(1050 - 220, 712 - 34 - 33);
            auto* handler = pages::PageSchemeHandler::forProfile(view->page()->profile());
            const QUrl page =
                handler->addPage(pages::pageText(pages::standardHead(common::program().AppPath),
                                                 renderers::ChapterRenderer(dm).renderChapter(1, chapters[c])));
            QSignalSpy loaded(view.get(), &QWebEngineView::loadFinished);
            view->load(page);
            view->show();
            if (!QTest::qWaitForWindowExposed(view.get()) || !loaded.wait(120000)) {
                return 1;
            }
            (void)view->grab();
            shownWidgets.push_back(std::move(view));
        }
    }
    QTest::qWait(1000);
    std::printf("%lld %lld %lld %lld\n", static_cast<long long>(residentKiB()),
                static_cast<long long>(procKiB(QStringLiteral("/proc/self/status"), "VmHWM:")),
                static_cast<long long>(treePssKiB()), static_cast<long long>(processTree().size()));
    std::fflush(stdout);
    return 0;
}

struct Memory {
    qint64 resident = -1;
    qint64 peak = -1;
    qint64 treePss = -1;
    qint64 processes = -1; // this process and its web engine processes
};

Memory child(const QString& appPath, Shown shown, int count, qint64 questions) {
    QProcess process;
    process.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--measure"), appPath, QString::number(int(shown)), QString::number(count),
                   QString::number(questions)});
    if (!process.waitForFinished(300000) || process.exitCode() != 0) {
        std::fprintf(stderr, "measurement of %lld questions failed\n", static_cast<long long>(questions));
        return {};
    }
    const QList<QByteArray> figures = process.readAllStandardOutput().trimmed().split(' ');
    return {figures.value(0).toLongLong(), figures.value(1).toLongLong(), figures.value(2).toLongLong(),
            figures.value(3).toLongLong()};
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc == 6 && QByteArray(argv[1]) == "--measure") {
        return measure(1, argv, QString::fromLocal8Bit(argv[2]), Shown(QByteArray(argv[3]).toInt()),
                       QByteArray(argv[4]).toInt(), QByteArray(argv[5]).toLongLong());
    }
    QCoreApplication application(argc, argv);
    QList<int> sizes;
    for (int i = 1; i < argc; ++i) {
        sizes << QByteArray(argv[i]).toInt();
    }
    if (sizes.isEmpty()) {
        sizes = {300, 3000};
    }
    QTemporaryDir folder;
    qint64 first = -1;
    for (const int questions : sizes) {
        const QString appPath = folder.filePath(QString::number(questions)) + QLatin1Char('/');
        if (!makeProgramFolder(appPath, questions)) {
            std::fprintf(stderr, "cannot write the bank of %d questions\n", questions);
            return 1;
        }
        const qint64 bare = child(appPath, Shown::Nothing, 0, questions).resident;
        const qint64 cost = child(appPath, Shown::Windows, 1, questions).resident - bare;
        std::printf("window of %5d questions: %8lld KiB above the process without it (%lld KiB)", questions,
                    static_cast<long long>(cost), static_cast<long long>(bare));
        if (first > 0) {
            std::printf("  %.2fx the first", double(cost) / double(first));
        } else {
            first = cost;
        }
        std::printf("\n");
        std::fflush(stdout);
    }

    // The shared bank, with realistic chapters.
    const benchbank::ProgramFolder shared(benchbank::cachedBankFile());
    const QString appPath = shared.appPath();
    const Memory none = child(appPath, Shown::Nothing, 0, kWindowQuestions);
    const Memory windows = child(appPath, Shown::Windows, kWindows, kWindowQuestions);
    const Memory views = child(appPath, Shown::BareViews, kWindows, kWindowQuestions);
    if (none.treePss < 0 || windows.treePss < 0 || views.treePss < 0) {
        return 1;
    }
    auto print = [](const char* what, const Memory& m) {
        std::printf("%-40s peak RSS %7lld KiB, RSS %7lld KiB; with its %lld web engine processes PSS %7lld KiB\n", what,
                    static_cast<long long>(m.peak), static_cast<long long>(m.resident),
                    static_cast<long long>(m.processes - 1), static_cast<long long>(m.treePss));
    };
    print(qPrintable(QStringLiteral("%1 practice windows of %2 questions:").arg(kWindows).arg(kWindowQuestions)),
          windows);
    print(qPrintable(QStringLiteral("%1 bare web views, same pages:").arg(kWindows)), views);
    print("no window (bank open):", none);
    const double window = double(windows.treePss - none.treePss) / kWindows;
    const double view = double(views.treePss - none.treePss) / kWindows;
    const double ratio = window / view;
    std::printf("per window %.0f KiB, per bare view %.0f KiB (PSS above no window)\n", window, view);
    benchbank::report("practicememory", "memory of a practice window against a bare web view holding its page", ratio,
                      kTargetRatio);
    return 0;
}
