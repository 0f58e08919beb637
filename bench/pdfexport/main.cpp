// Prints how long a favourites list of 200 and of 1,000 questions of the shared bank (the single-choice chapter of
// 1,000) takes to export: reading the rows and building the print page, and the web engine's load and PDF printing
// until the file is in place. Target: at most 20 ms per question at 1,000 questions, the whole export.
//
// Run headless: QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1 bench_pdfexport [folder]
// With a folder, the PDFs are kept there to be looked at.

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
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr double kTargetMsPerQuestion = 20.0;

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
    double perQuestion = 0;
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
        QElapsedTimer clock;
        clock.start();
        const auto doc = collections::ListPrint(dm).build(store::Favourite, folder.appPath(), {});
        const double buildMs = clock.nsecsElapsed() / 1e6;

        const QString path = outFolder + QStringLiteral("/list%1.pdf").arg(size);
        pages::PdfPrinter printer(folder.appPath());
        QEventLoop loop;
        bool ok = false;
        QObject::connect(&printer, &pages::PdfPrinter::finished, &loop, [&](bool result) {
            ok = result;
            loop.quit();
        });
        clock.start();
        printer.print(doc.html, path);
        loop.exec();
        const double printMs = clock.nsecsElapsed() / 1e6;
        if (!ok) {
            std::fprintf(stderr, "printing %d questions failed\n", size);
            return 1;
        }
        std::printf("%d questions (%.1f MB page): rows and page %.0f ms, load and print %.0f ms, %.0f KB PDF\n",
                    doc.questions, doc.html.toUtf8().size() / 1e6, buildMs, printMs, QFileInfo(path).size() / 1e3);
        perQuestion = (buildMs + printMs) / doc.questions;
    }
    benchbank::report("pdfexport", "ms per question at 1,000 questions", perQuestion, kTargetMsPerQuestion);
    return 0;
}
