// Prints how much memory a practice window takes in this process, for a chapter of 300 and of 3,000 single-choice
// questions (page loaded, answer sheet painted at its top and bottom), above a process with the same bank open and
// no window. Each measurement runs in a fresh child process, so what one leaves behind cannot hide in the next.
// The web engine's renderer processes are not counted: the page's own memory lives there.
//
// Run headless: QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1 bench_practicememory [questions...]

#include "bankbuilder/BankBuilder.h"
#include "common/Program.h"
#include "pages/PageScheme.h"
#include "pages/PageView.h"
#include "practice/UntProblem.h"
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
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {

constexpr int kChapter = 1001;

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

// Opens the bank of `appPath`, shows a practice window of its chapter (unless `questions` is negative), paints it at
// the top and at the bottom of its answer sheet and prints the resident memory.
int measure(int argc, char* argv[], const QString& appPath, qint64 questions) {
    pages::registerPageScheme();
    QApplication application(argc, argv);
    // Pictures from the build's program folder, the bank from the given one.
    common::program().AppPath = QStringLiteral(PROGRAM_DIR "/");
    store::TDm_Sqlite dm;
    dm.open(appPath);
    if (questions >= 0) {
        auto* window =
            new practice::TFrm_Problem(dm, practice::ChapterContext{kChapter, 1, questions, QStringLiteral("章")});
        window->show();
        if (!QTest::qWaitForWindowExposed(window) || !pages::WaitForPageReady(window->wb1, 120000)) {
            return 1;
        }
        (void)window->grab();
        window->ScrollBox1->verticalScrollBar()->setValue(window->ScrollBox1->verticalScrollBar()->maximum());
        (void)window->grab();
    }
    QTest::qWait(500);
    std::printf("%lld\n", static_cast<long long>(residentKiB()));
    return 0;
}

qint64 child(const QString& appPath, qint64 questions) {
    QProcess process;
    process.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--measure"), appPath, QString::number(questions)});
    if (!process.waitForFinished(300000) || process.exitCode() != 0) {
        std::fprintf(stderr, "measurement of %lld questions failed\n", static_cast<long long>(questions));
        return -1;
    }
    return process.readAllStandardOutput().trimmed().toLongLong();
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc == 4 && QByteArray(argv[1]) == "--measure") {
        return measure(1, argv, QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toLongLong());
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
        const qint64 bare = child(appPath, -1);
        const qint64 cost = child(appPath, questions) - bare;
        std::printf("window of %5d questions: %8lld KiB above the process without it (%lld KiB)", questions,
                    static_cast<long long>(cost), static_cast<long long>(bare));
        if (first > 0) {
            std::printf("  %.2fx the first", double(cost) / double(first));
        } else {
            first = cost;
        }
        std::printf("\n");
    }
    return 0;
}
