// Prints how long the pages of the shared bank's single-choice chapters of 10, 300 and 1,000 questions take from the
// load call to the finished load, served from memory by LoadPageHtml and, for comparison, the same text loaded as a
// static file into a plain view. Each route keeps its own view, and the rounds alternate between them. Target: at
// 1,000 questions the page scheme takes at most 1.1x the static file.
//
// Run headless: QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1 bench_pageload [rounds]

#include "benchbank/BenchBank.h"
#include "common/Program.h"
#include "pages/PageView.h"
#include "pages/renderers/ChapterRenderer.h"
#include "store/unt_DmQx.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

bool waitForLoadFinished(QWebEngineView* view) {
    QEventLoop loop;
    bool ok = false;
    QObject::connect(view, &QWebEngineView::loadFinished, &loop, [&](bool result) {
        ok = result;
        loop.quit();
    });
    loop.exec();
    return ok;
}

// The in-memory route may take at most this much longer than the same text from a file.
constexpr double kTargetRatio = 1.1;

using benchbank::median;

struct Figures {
    double memory = 0;
    double memoryMin = 0;
    double file = 0;
    double fileMin = 0;
    double ratio = 0; // median of the rounds' ratios: each round's two loads share the machine's load of the moment
};

// Loads the page of the chapter of `questions` questions `rounds` times by each route, alternately, after one
// uncounted round.
bool measure(store::TDm_Sqlite& dm, int questions, int rounds, const QString& appPath, Figures& out) {
    const qint64 chapter = benchbank::chapterOfSize(dm.connection(), 1, questions);
    if (chapter < 0) {
        std::fprintf(stderr, "the bank has no single-choice chapter of %d questions\n", questions);
        return false;
    }
    const QString content = renderers::ChapterRenderer(dm).renderChapter(1, chapter);
    const int frames = int(content.count(QStringLiteral("class=\"wk\"")));
    const QString page = pages::pageText(pages::standardHead(appPath), content);
    // The static copy declares the encoding it is written in, so both routes decode the same characters.
    QString fileText = page;
    fileText.replace(QStringLiteral("charset=gb2312"), QStringLiteral("charset=utf-8"));
    const QString filePath = appPath + QStringLiteral("chapter%1.html").arg(questions);
    QFile file(filePath);
    if (!file.open(QIODevice::WriteOnly) || file.write(fileText.toUtf8()) < 0) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(filePath));
        return false;
    }
    file.close();

    pages::PageView view(appPath);
    // A page view reads no local files outside the picture folders: the static copy goes into a plain view.
    QWebEngineView fileView;
    fileView.resize(1024, 700);
    fileView.show();
    view.resize(1024, 700);
    view.show();

    std::vector<double> memory;
    std::vector<double> fromFile;
    std::vector<double> ratios;
    QElapsedTimer timer;
    for (int round = 0; round <= rounds; ++round) {
        timer.start();
        pages::LoadPageHtml(&view, content);
        if (!pages::WaitForPageReady(&view, 60000)) {
            std::fprintf(stderr, "page from memory did not load\n");
            return false;
        }
        const double loaded = timer.nsecsElapsed() / 1e6;
        if (pages::EvaluatePageScript(&view, QStringLiteral("document.getElementsByClassName('wk').length")).toInt() !=
            frames) {
            std::fprintf(stderr, "page from memory is incomplete\n");
            return false;
        }

        timer.start();
        fileView.load(QUrl::fromLocalFile(filePath));
        if (!waitForLoadFinished(&fileView)) {
            std::fprintf(stderr, "static file did not load\n");
            return false;
        }
        const double fileLoaded = timer.nsecsElapsed() / 1e6;
        // Round 0 warms the engine up (renderer start, caches) and is not counted.
        if (round > 0) {
            memory.push_back(loaded);
            fromFile.push_back(fileLoaded);
            ratios.push_back(loaded / fileLoaded);
        }
    }
    out = {median(memory), *std::min_element(memory.begin(), memory.end()), median(fromFile),
           *std::min_element(fromFile.begin(), fromFile.end()), median(ratios)};
    std::printf("%5d questions, %8lld bytes: memory %7.1f / %7.1f   file:// %7.1f / %7.1f   ratio %.2f\n", questions,
                static_cast<long long>(page.toUtf8().size()), out.memory, out.memoryMin, out.file, out.fileMin,
                out.ratio);
    std::fflush(stdout);
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    pages::registerPageScheme();
    QApplication application(argc, argv);
    const int rounds = std::max(1, benchbank::intArgument(argc, argv, 1, 15));
    const benchbank::ProgramFolder folder(benchbank::cachedBankFile());
    common::program().AppPath = folder.appPath();
    store::TDm_Sqlite dm;
    dm.open(folder.appPath());
    std::printf("load call to loaded page, median / min of %d rounds in ms\n", rounds);
    Figures largest;
    for (const int questions : {10, 300, 1000}) {
        if (!measure(dm, questions, rounds, common::program().AppPath, largest)) {
            return 1;
        }
    }
    benchbank::report("pageload", "page scheme against file:// at 1,000 questions", largest.ratio, kTargetRatio);
    return 0;
}
