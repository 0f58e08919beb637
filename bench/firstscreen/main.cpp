// Prints the time from the chapter double-click in the question bank view to the first questions of the practice
// window's page painted and clickable, for the shared bank's single-choice chapters of 10 and of 1,000 questions
// (median of the rounds, the sizes alternating, after one uncounted round). Target: the large chapter takes at most
// 1.5x the small one.
//
// The end is marked in the page: clicks count once the document is parsed (before that they are dropped, see the page
// template), so the mark is the first frame after DOMContentLoaded, taken when that frame has been produced. The
// page's clock (performance.timeOrigin + now()) and the host's are both the system clock.
//
// Run headless: QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1 bench_firstscreen [rounds]

#include "benchbank/BenchBank.h"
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
#include <QElapsedTimer>
#include <QPointer>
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
                       "window.__pageTimes=[performance.timeOrigin,n.responseStart,n.responseEnd,n.domInteractive];"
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
    double firstByte = -1;   // double-click to the first bytes of the page text received
    double received = -1;    // double-click to the page text received whole
    double parsed = -1;      // double-click to the document parsed
};

// Lists the chapters of the chapter's section, opens the chapter as a double-click in the grid does and waits for
// the page's mark.
Opening open(practice::QuestionBankView& bank, store::TDm_Sqlite& dm, qint64 chapter) {
    const store::ResultSet parent = dm.connection().select(
        QStringLiteral("select ICO_TREE_ID from ICOM_QUESTION_TREE_TABLE where TREE_ID=?"), {chapter});
    const qint64 section = parent.rows.empty() ? -1 : parent.rows.front().at(0).toLongLong();
    common::QueryTreeView* tree = bank.tree();
    for (QTreeWidgetItem* node : tree->nodesInTreeOrder()) {
        if (dm.Qry_Tree_KaoSProblem.valueAt(tree->rowOf(node), QStringLiteral("TREE_ID")).toLongLong() == section) {
            tree->selectNode(node);
        }
    }
    bank.dxDBTreeView2Click();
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
        opening.firstByte = opening.request + times.value(1).toDouble();
        opening.received = opening.request + times.value(2).toDouble();
        opening.parsed = opening.request + times.value(3).toDouble();
    }
    while (window && !loaded && timer.elapsed() < 60000) {
        QTest::qWait(5);
    }
    delete window.data();
    QTest::qWait(200); // let the closed window's renderer go before the next opening
    return opening;
}

} // namespace

int main(int argc, char* argv[]) {
    pages::registerPageScheme();
    QApplication application(argc, argv);
    const int rounds = std::max(1, benchbank::intArgument(argc, argv, 1, 7));
    const QList<int> sizes{10, 1000};
    const benchbank::ProgramFolder folder(benchbank::cachedBankFile());
    // Pictures from the build's program folder, the bank from the generated one.
    common::program().AppPath = QStringLiteral(PROGRAM_DIR "/");
    store::TDm_Sqlite dm;
    dm.open(folder.appPath());
    QList<qint64> chapters;
    for (const int size : sizes) {
        chapters << benchbank::chapterOfSize(dm.connection(), 1, size);
        if (chapters.last() < 0) {
            std::fprintf(stderr, "the bank has no single-choice chapter of %d questions\n", size);
            return 1;
        }
    }
    QWebEngineProfile::defaultProfile()->scripts()->insert(firstScreenMark());

    practice::QuestionBankView bank;
    bank.bindData(dm);
    bank.resize(900, 600);
    bank.show();

    std::vector<std::vector<double>> firstScreen(sizes.size());
    std::vector<std::vector<double>> loaded(sizes.size());
    std::vector<std::vector<double>> request(sizes.size());
    std::vector<std::vector<double>> firstByte(sizes.size());
    std::vector<std::vector<double>> received(sizes.size());
    std::vector<std::vector<double>> parsed(sizes.size());
    for (int round = 0; round <= rounds; ++round) {
        for (qsizetype s = 0; s < sizes.size(); ++s) {
            const Opening opening = open(bank, dm, chapters[s]);
            if (opening.firstScreen < 0) {
                std::fprintf(stderr, "the chapter of %d questions did not show\n", sizes[s]);
                return 1;
            }
            if (round > 0) {
                firstScreen[s].push_back(opening.firstScreen);
                loaded[s].push_back(opening.loaded);
                request[s].push_back(opening.request);
                firstByte[s].push_back(opening.firstByte);
                received[s].push_back(opening.received);
                parsed[s].push_back(opening.parsed);
            }
        }
    }
    using benchbank::median;
    std::printf("double-click to first questions painted and clickable, median of %d rounds in ms\n", rounds);
    for (qsizetype s = 0; s < sizes.size(); ++s) {
        std::printf(
            "%5d questions: first screen %7.1f   load finished %7.1f   (page requested %6.1f, first bytes %6.1f, "
            "received %6.1f, parsed %6.1f)\n",
            sizes[s], median(firstScreen[s]), median(loaded[s]), median(request[s]), median(firstByte[s]),
            median(received[s]), median(parsed[s]));
    }
    benchbank::report("firstscreen", "first screen of a 1,000- against a 10-question chapter",
                      median(firstScreen[1]) / median(firstScreen[0]), kTargetRatio);
    return 0;
}
