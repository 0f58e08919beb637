// Prints how long chapter pages (10, 300 and 1,000 single-choice questions; 1,000 are about 5 MB) take from the load
// call to the finished load, served from memory by LoadPageHtml and, for comparison, the same text loaded as a static
// file into a plain view. Each route keeps its own view, and the rounds alternate between them. Target: at 1,000
// questions the page scheme takes at most 1.1x the static file.
//
// Run headless: QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1 bench_pageload [rounds [questions...]]

#include "common/Program.h"
#include "pages/PageView.h"
#include "pages/renderers/QuestionMarkup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// A chapter of single-choice questions as the renderers write it: frame, stem, hidden judgement, five radio
// choices that judge and navigate, the button bar and the hidden answer block with a long explanation.
QString chapterContent(int questions) {
    const QString explanation =
        QStringLiteral("本题考查β受体阻断药的药理作用与临床应用。普萘洛尔为非选择性β受体阻断药，可用于高血压、"
                       "心绞痛、心律失常及甲状腺功能亢进等，支气管哮喘患者禁用。美托洛尔为选择性β1受体阻断药。")
            .repeated(12);
    const renderers::Captions captions = renderers::Captions::fromCounts(0, 0);
    QString html;
    for (int n = 1; n <= questions; ++n) {
        const QString levelId = QString::number(100000 + n);
        QList<renderers::Choice> choices;
        for (int c = 0; c < 5; ++c) {
            const QString letter(QChar(u'A' + c));
            choices.append({levelId + QString::number(c), letter, QStringLiteral("盐酸美托洛尔缓释片"), c == 1});
        }
        renderers::appendChoiceQuestion(html, renderers::StemLayout::Choice16, renderers::ChoiceInput::Radio, levelId,
                                        QString::number(n),
                                        QStringLiteral("下列药物中，属于选择性β<sub>1</sub>受体阻断药且可用于治疗"
                                                       "高血压的是"),
                                        choices, captions, explanation);
    }
    return html;
}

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

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Figures {
    double memory = 0;
    double memoryMin = 0;
    double file = 0;
    double fileMin = 0;
};

// Loads the page of `questions` questions `rounds` times by each route, alternately, after one uncounted round.
bool measure(int questions, int rounds, const QString& appPath, Figures& out) {
    const QString content = chapterContent(questions);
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
    QElapsedTimer timer;
    for (int round = 0; round <= rounds; ++round) {
        timer.start();
        pages::LoadPageHtml(&view, content);
        if (!pages::WaitForPageReady(&view, 60000)) {
            std::fprintf(stderr, "page from memory did not load\n");
            return false;
        }
        const double loaded = timer.nsecsElapsed() / 1e6;
        if (pages::ReadPageValue(&view, QStringLiteral("notes_%1").arg(100000 + questions)) !=
            QStringLiteral("添加笔记")) {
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
        }
    }
    out = {median(memory), *std::min_element(memory.begin(), memory.end()), median(fromFile),
           *std::min_element(fromFile.begin(), fromFile.end())};
    std::printf("%5d questions, %8lld bytes: memory %7.1f / %7.1f   file:// %7.1f / %7.1f   ratio %.2f\n", questions,
                static_cast<long long>(page.toUtf8().size()), out.memory, out.memoryMin, out.file, out.fileMin,
                out.memory / out.file);
    std::fflush(stdout);
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    pages::registerPageScheme();
    QApplication application(argc, argv);
    const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 9;
    QList<int> sizes;
    for (int i = 2; i < argc; ++i) {
        sizes << std::max(1, QString::fromLocal8Bit(argv[i]).toInt());
    }
    if (sizes.isEmpty()) {
        sizes = {10, 300, 1000};
    }

    QTemporaryDir folder;
    common::program().AppPath = folder.path() + QLatin1Char('/');
    std::printf("load call to loaded page, median / min of %d rounds in ms\n", rounds);
    Figures largest;
    for (const int questions : sizes) {
        if (!measure(questions, rounds, common::program().AppPath, largest)) {
            return 1;
        }
    }
    // The target holds for the largest size measured (1,000 questions by default).
    const double ratio = largest.memory / largest.file;
    std::printf("page scheme against file:// at %d questions: %.2fx (target at most %.1fx): %s\n", sizes.last(), ratio,
                kTargetRatio, ratio <= kTargetRatio ? "met" : "not met");
    return 0;
}
