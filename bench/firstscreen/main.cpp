// Prints the time from the chapter double-click in the question bank view to the first questions of the practice
// window's page painted and clickable, for a chapter of 10 and one of 1,000 single-choice questions (median of the
// rounds, the sizes alternating, after one uncounted round). Target: the large chapter takes at most 1.5x the small.
//
// The end is marked in the page: clicks count once the document is parsed (before that they are dropped, see the page
// template), so the mark is the first frame after DOMContentLoaded, taken when that frame has been produced. The
// page's clock (performance.timeOrigin + now()) and the host's are both the system clock.
//
// Run headless: QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1 bench_firstscreen [rounds [small large]]

#include "bankbuilder/BankBuilder.h"
#include "common/Program.h"
#include "common/QueryTreeView.h"
#include "pages/PageScheme.h"
#include "pages/PageView.h"
#include "practice/ChapterGrid.h"
#include "practice/QuestionBankView.h"
#include "practice/UntProblem.h"
#include "store/Query.h"
#include "store/unt_DmQx.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidgetItem>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

constexpr double kTargetRatio = 1.5;
constexpr qint64 kSection = 101;

// A bank with one section holding one single-choice chapter per size (TREE_ID 1000 + its position).
bool makeProgramFolder(const QString& appPath, const QList<int>& sizes) {
    QJsonArray tree{
        QJsonObject{{"TREE_ID", 1}, {"ICO_TREE_ID", -1}, {"TREE_TITLE", "药学"}, {"LEVEL_TYPE", 0}},
        QJsonObject{{"TREE_ID", kSection}, {"ICO_TREE_ID", 1}, {"TREE_TITLE", "药理学"}, {"LEVEL_TYPE", 0}}};
    const QString explanation =
        QStringLiteral("本题考查β受体阻断药的药理作用与临床应用。普萘洛尔为非选择性β受体阻断药，可用于高血压、"
                       "心绞痛、心律失常及甲状腺功能亢进等，支气管哮喘患者禁用。")
            .repeated(4);
    QJsonArray levels;
    QJsonArray choices;
    int levelId = 100000;
    for (qsizetype c = 0; c < sizes.size(); ++c) {
        const int chapter = 1001 + int(c);
        tree.append(QJsonObject{{"TREE_ID", chapter},
                                {"ICO_TREE_ID", kSection},
                                {"TREE_TITLE", QStringLiteral("%1题").arg(sizes[c])},
                                {"LEVEL_TYPE", 1}});
        for (int n = 1; n <= sizes[c]; ++n) {
            ++levelId;
            levels.append(QJsonObject{{"LEVEL_ID", levelId},
                                      {"TREE_ID", chapter},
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

double nowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Runs in every page of the profile, apart from the page's own scripts: notes when the first frame after parsing
// has been produced.
QWebEngineScript firstScreenMark() {
    QWebEngineScript script;
    script.setName(QStringLiteral("firstScreenMark"));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setRunsOnSubFrames(false);
    script.setSourceCode(
        QStringLiteral("document.addEventListener('DOMContentLoaded',function(){requestAnimationFrame(function(){"
                       "setTimeout(function(){window.__firstScreen=performance.timeOrigin+performance.now();"
                       "var n=performance.getEntriesByType('navigation')[0];"
                       "window.__pageTimes=[performance.timeOrigin,n.responseEnd,n.domInteractive];"
                       "window.__firstQuestion=!!document.getElementById('point_1');},0);});});"));
    return script;
}

QVariant applicationWorldValue(pages::PageView* view, const QString& expression) {
    QVariant result;
    bool done = false;
    view->page()->runJavaScript(expression, QWebEngineScript::ApplicationWorld, [&](const QVariant& value) {
        result = value;
        done = true;
    });
    QElapsedTimer timer;
    timer.start();
    while (!done && timer.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return result;
}

struct Opening {
    double firstScreen = -1; // double-click to the mark
    double loaded = -1;      // double-click to the end of the load
    double request = -1;     // double-click to the start of the page's navigation (the host's part)
    double received = -1;    // double-click to the page text received whole
    double parsed = -1;      // double-click to the document parsed
};

// Opens the chapter as a double-click in the grid does and waits for the page's mark.
Opening open(practice::QuestionBankView& bank, store::TDm_Sqlite& dm, qint64 chapter) {
    store::Query& chapters = dm.Qry_Three_Tree;
    for (int r = 0; r < chapters.rowCount(); ++r) {
        if (chapters.valueAt(r, QStringLiteral("TREE_ID")).toLongLong() == chapter) {
            bank.grid()->selectRow(r);
        }
    }
    Opening opening;
    const double start = nowMs();
    bank.CRDBGrid1DblClick();
    QPointer<practice::TFrm_Problem> window = bank.currentProblemWindow();
    if (!window) {
        return opening;
    }
    QElapsedTimer timer;
    timer.start();
    bool loaded = false;
    QObject::connect(window->wb1, &pages::PageView::pageLoaded, window, [&](bool) {
        opening.loaded = nowMs() - start;
        loaded = true;
    });
    while (timer.elapsed() < 60000 && window &&
           applicationWorldValue(window->wb1, QStringLiteral("window.__firstScreen||0")).toDouble() == 0) {
        QTest::qWait(5);
    }
    if (window && window->wb1 &&
        applicationWorldValue(window->wb1, QStringLiteral("window.__firstQuestion")).toBool()) {
        opening.firstScreen =
            applicationWorldValue(window->wb1, QStringLiteral("window.__firstScreen")).toDouble() - start;
        const QVariantList times = applicationWorldValue(window->wb1, QStringLiteral("window.__pageTimes")).toList();
        opening.request = times.value(0).toDouble() - start;
        opening.received = opening.request + times.value(1).toDouble();
        opening.parsed = opening.request + times.value(2).toDouble();
    }
    while (window && !loaded && timer.elapsed() < 60000) {
        QTest::qWait(5);
    }
    delete window.data();
    QTest::qWait(200); // let the closed window's renderer go before the next opening
    return opening;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char* argv[]) {
    pages::registerPageScheme();
    QApplication application(argc, argv);
    const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 7;
    const QList<int> sizes =
        argc > 3 ? QList<int>{QString::fromLocal8Bit(argv[2]).toInt(), QString::fromLocal8Bit(argv[3]).toInt()}
                 : QList<int>{10, 1000};
    QTemporaryDir folder;
    const QString appPath = folder.path() + QLatin1Char('/');
    if (!makeProgramFolder(appPath, sizes)) {
        std::fprintf(stderr, "cannot write the bank\n");
        return 1;
    }
    // Pictures from the build's program folder, the bank from the generated one.
    common::program().AppPath = QStringLiteral(PROGRAM_DIR "/");
    store::TDm_Sqlite dm;
    dm.open(appPath);
    QWebEngineProfile::defaultProfile()->scripts()->insert(firstScreenMark());

    practice::QuestionBankView bank;
    bank.bindData(dm);
    bank.resize(900, 600);
    bank.show();
    common::QueryTreeView* tree = bank.tree();
    for (QTreeWidgetItem* node : tree->nodesInTreeOrder()) {
        if (dm.Qry_Tree_KaoSProblem.valueAt(tree->rowOf(node), QStringLiteral("TREE_ID")).toLongLong() == kSection) {
            tree->selectNode(node);
        }
    }
    bank.dxDBTreeView2Click();

    std::vector<std::vector<double>> firstScreen(sizes.size());
    std::vector<std::vector<double>> loaded(sizes.size());
    std::vector<std::vector<double>> request(sizes.size());
    std::vector<std::vector<double>> received(sizes.size());
    std::vector<std::vector<double>> parsed(sizes.size());
    for (int round = 0; round <= rounds; ++round) {
        for (qsizetype s = 0; s < sizes.size(); ++s) {
            const Opening opening = open(bank, dm, 1001 + s);
            if (opening.firstScreen < 0) {
                std::fprintf(stderr, "the chapter of %d questions did not show\n", sizes[s]);
                return 1;
            }
            if (round > 0) {
                firstScreen[s].push_back(opening.firstScreen);
                loaded[s].push_back(opening.loaded);
                request[s].push_back(opening.request);
                received[s].push_back(opening.received);
                parsed[s].push_back(opening.parsed);
            }
        }
    }
    std::printf("double-click to first questions painted and clickable, median of %d rounds in ms\n", rounds);
    for (qsizetype s = 0; s < sizes.size(); ++s) {
        std::printf("%5d questions: first screen %7.1f   load finished %7.1f   (page requested %6.1f, received %6.1f, "
                    "parsed %6.1f)\n",
                    sizes[s], median(firstScreen[s]), median(loaded[s]), median(request[s]), median(received[s]),
                    median(parsed[s]));
    }
    const double ratio = median(firstScreen[1]) / median(firstScreen[0]);
    std::printf("first screen of %d against %d questions: %.2fx (target at most %.1fx): %s\n", sizes[1], sizes[0],
                ratio, kTargetRatio, ratio <= kTargetRatio ? "met" : "not met");
    return 0;
}
