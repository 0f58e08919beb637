// Prints how long exporting a favourites list of 200 and of 1,000 questions of the shared bank (the single-choice
// chapter of 1,000) takes, from reading the rows to the PDF in place, against the web engine's bare printing of the
// same page text (loaded from a file into a plain page, printed straight to a file). Target: at 1,000 questions the
// export takes at most 1.2x the bare print.
//
// Run headless: QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1 bench_pdfexport [folder]
// With a folder, the exported PDFs are kept there to be looked at.

#include "benchbank/BenchBank.h"
#include "collections/CollectionStore.h"
#include "collections/ListPrint.h"
#include "pages/PageScheme.h"
#include "pages/PdfPrinter.h"
#include "store/Connection.h"
#include "store/unt_DmQx.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QTemporaryDir>
#include <QUrl>
#include <QWebEnginePage>

#include <cstdio>

namespace {

constexpr double kTargetRatio = 1.2;

// Rows to PDF through the program's own route; ms, or -1 on failure.
double exportList(store::TDm_Sqlite& dm, const QString& appPath, const QString& path, QString* html) {
    QElapsedTimer clock;
    clock.start();
    const auto doc = collections::ListPrint(dm).build(store::Favourite, appPath, {});
    pages::PdfPrinter printer(appPath);
    QEventLoop loop;
    bool ok = false;
    QObject::connect(&printer, &pages::PdfPrinter::finished, &loop, [&](bool result) {
        ok = result;
        loop.quit();
    });
    printer.print(doc.html, path);
    loop.exec();
    *html = doc.html;
    return ok ? clock.nsecsElapsed() / 1e6 : -1;
}

// The same text from a file into a plain page, printed straight to a file; ms, or -1 on failure.
double barePrint(const QString& html, const QString& folder) {
    const QString source = folder + QStringLiteral("/bare.html");
    QFile file(source);
    if (!file.open(QIODevice::WriteOnly) || file.write(html.toUtf8()) < 0) {
        return -1;
    }
    file.close();
    QWebEnginePage page;
    QEventLoop loop;
    bool ok = false;
    QObject::connect(&page, &QWebEnginePage::loadFinished, &loop, [&](bool loaded) {
        if (!loaded) {
            loop.quit();
            return;
        }
        page.printToPdf(folder + QStringLiteral("/bare.pdf"),
                        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(16, 15, 16, 15),
                                    QPageLayout::Millimeter));
    });
    QObject::connect(&page, &QWebEnginePage::pdfPrintingFinished, &loop, [&](const QString&, bool printed) {
        ok = printed;
        loop.quit();
    });
    QElapsedTimer clock;
    clock.start();
    page.load(QUrl::fromLocalFile(source));
    loop.exec();
    return ok ? clock.nsecsElapsed() / 1e6 : -1;
}

} // namespace

int main(int argc, char* argv[]) {
    pages::registerPageScheme();
    QApplication application(argc, argv);
    benchbank::ProgramFolder folder(benchbank::cachedBankFile());
    store::TDm_Sqlite dm;
    dm.open(folder.appPath());
    const qint64 chapter = benchbank::chapterOfSize(dm.connection(), store::SingleChoice, 1000);
    if (chapter < 0) {
        std::fprintf(stderr, "no chapter of 1,000 questions\n");
        return 1;
    }
    const auto ids = dm.connection().select(
        QStringLiteral("select LEVEL_ID from ICOM_RADIO_LEVEL_TABLE where TREE_ID=? order by LEVEL_CODE"), {chapter});
    QTemporaryDir temp;
    const QString outFolder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temp.path();
    // The engine's first page starts its processes: not part of either figure.
    barePrint(QStringLiteral("<p>warm</p>"), temp.path());

    double ratio = 0;
    int collected = 0;
    for (const int size : {200, 1000}) {
        {
            store::Transaction transaction(dm.connection());
            collections::CollectionStore store(dm);
            for (; collected < size && collected < int(ids.rows.size()); ++collected) {
                store.AddFavourite({ids.rows[collected][0].toLongLong(), store::SingleChoice, chapter});
            }
            transaction.commit();
        }
        const QString path = outFolder + QStringLiteral("/list%1.pdf").arg(size);
        QString html;
        const double exportMs = exportList(dm, folder.appPath(), path, &html);
        const double bareMs = barePrint(html, temp.path());
        if (exportMs < 0 || bareMs < 0) {
            std::fprintf(stderr, "printing %d questions failed\n", size);
            return 1;
        }
        std::printf("%d questions (%.1f MB page, %.0f KB PDF): export %.0f ms, bare print %.0f ms\n", size,
                    html.toUtf8().size() / 1e6, QFileInfo(path).size() / 1e3, exportMs, bareMs);
        ratio = exportMs / bareMs;
    }
    benchbank::report("pdfexport", "export against the bare print at 1,000 questions", ratio, kTargetRatio);
    return 0;
}
