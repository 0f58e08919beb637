// Prints how long a practice-sized page (300 questions, about 1.5 MB) takes from the load call to the finished
// load, served from memory by LoadPageHtml and, for comparison, the same text loaded as a static file.
//
// Run headless: QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1 bench_pageload [rounds [questions]]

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

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char* argv[]) {
    pages::registerPageScheme();
    QApplication application(argc, argv);
    const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 7;
    const int questions = argc > 2 ? std::max(1, QString::fromLocal8Bit(argv[2]).toInt()) : 300;

    QTemporaryDir folder;
    common::program().AppPath = folder.path() + QLatin1Char('/');
    const QString content = chapterContent(questions);
    const QString page = pages::pageText(pages::standardHead(common::program().AppPath), content);
    // The static copy declares the encoding it is written in, so both routes decode the same characters.
    QString fileText = page;
    fileText.replace(QStringLiteral("charset=gb2312"), QStringLiteral("charset=utf-8"));
    const QString filePath = folder.filePath(QStringLiteral("chapter.html"));
    QFile file(filePath);
    if (!file.open(QIODevice::WriteOnly) || file.write(fileText.toUtf8()) < 0) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(filePath));
        return 1;
    }
    file.close();

    pages::PageView view(common::program().AppPath);
    // A page view reads no local files outside the picture folders: the static copy goes into a plain view.
    QWebEngineView fileView;
    fileView.resize(1024, 700);
    fileView.show();
    view.resize(1024, 700);
    view.show();

    std::vector<double> memory;
    std::vector<double> fromFile;
    std::vector<double> memoryRead;
    QElapsedTimer timer;
    // Round 0 warms the engine up (renderer start, caches) and is not counted.
    for (int round = 0; round <= rounds; ++round) {
        timer.start();
        pages::LoadPageHtml(&view, content);
        if (!pages::WaitForPageReady(&view, 60000)) {
            std::fprintf(stderr, "page from memory did not load\n");
            return 1;
        }
        const double loaded = timer.nsecsElapsed() / 1e6;
        const QString last = pages::ReadPageValue(&view, QStringLiteral("notes_%1").arg(100000 + questions));
        const double read = timer.nsecsElapsed() / 1e6;
        if (last != QStringLiteral("添加笔记")) {
            std::fprintf(stderr, "page from memory is incomplete\n");
            return 1;
        }

        timer.start();
        fileView.load(QUrl::fromLocalFile(filePath));
        if (!waitForLoadFinished(&fileView)) {
            std::fprintf(stderr, "static file did not load\n");
            return 1;
        }
        const double fileLoaded = timer.nsecsElapsed() / 1e6;
        if (round > 0) {
            memory.push_back(loaded);
            memoryRead.push_back(read);
            fromFile.push_back(fileLoaded);
        }
    }

    std::printf("page: %d questions, %lld bytes of UTF-8 (%d rounds, median / min in ms)\n", questions,
                static_cast<long long>(page.toUtf8().size()), rounds);
    std::printf("LoadPageHtml (memory) to loaded:      %8.1f / %8.1f\n", median(memory),
                *std::min_element(memory.begin(), memory.end()));
    std::printf("LoadPageHtml to first value read:     %8.1f / %8.1f\n", median(memoryRead),
                *std::min_element(memoryRead.begin(), memoryRead.end()));
    std::printf("static file (file://) to loaded:      %8.1f / %8.1f\n", median(fromFile),
                *std::min_element(fromFile.begin(), fromFile.end()));
    return 0;
}
