// Builds the page of a 300-question single-choice chapter of the generated bank (see benchbank; its texts carry
// markup now and then, so the cleaning parser takes part) and compares it with reading the same rows straight from
// the bank (one statement for the questions, one per question for its choices) inside one read transaction, as the
// page is built. Every tenth question is a favourite with a note. Target: at most 3x.
//
// Usage: bench_renderers [runs] [questions] [seed].

#include "benchbank/BenchBank.h"
#include "pages/renderers/ChapterRenderer.h"
#include "store/Connection.h"
#include "store/QuestionTypes.h"
#include "store/unt_DmQx.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kQuestions = 300;
constexpr int kDefaultRuns = 15;
constexpr int kWarmUps = 2;
constexpr double kTargetRatio = 3.0;

// The plain read: the chapter's rows, then each question's choices, every value touched once.
qsizetype readRaw(store::Connection& db, qint64 treeId) {
    qsizetype touched = 0;
    const store::ResultSet rows = db.select(
        QStringLiteral("select * from ICOM_RADIO_LEVEL_TABLE where TREE_ID=? order by config_id,LEVEL_CODE"), {treeId});
    for (const auto& row : rows.rows) {
        touched += row.size();
        const store::ResultSet choices =
            db.select(QStringLiteral("select * from ICOM_RADIO_QUESTION_TABLE where LEVEL_ID=? order by QUESTION_CODE"),
                      {row.front()});
        for (const auto& c : choices.rows) {
            touched += c.size();
        }
    }
    return touched;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int runs = std::max(1, benchbank::intArgument(argc, argv, 1, kDefaultRuns));
    const int questions = benchbank::intArgument(argc, argv, 2, benchbank::kDefaultQuestions);
    const auto seed = static_cast<unsigned>(benchbank::intArgument(argc, argv, 3, int(benchbank::kDefaultSeed)));
    const benchbank::ProgramFolder folder(benchbank::cachedBankFile(questions, seed));

    store::TDm_Sqlite dm;
    dm.open(folder.appPath());
    store::Connection& db = dm.connection();
    const qint64 chapter = benchbank::chapterOfSize(db, store::SingleChoice, kQuestions);
    if (chapter < 0) {
        std::fprintf(stderr, "the bank has no single-choice chapter of %d questions\n", kQuestions);
        return 1;
    }
    db.execute(QStringLiteral("insert into tbl_collect (level_id, LEVEL_TYPE, tree_id, FUNCTION_TYPE, notes) "
                              "select LEVEL_ID, 1, TREE_ID, k.kind, case k.kind when 2 then '笔记' end from "
                              "ICOM_RADIO_LEVEL_TABLE, (select 1 as kind union all select 2) k where TREE_ID=? and "
                              "LEVEL_CODE % 10 = 0"),
               {chapter});
    renderers::ChapterRenderer renderer(dm);

    std::vector<double> buildMs;
    std::vector<double> rawMs;
    qsizetype contentSize = 0;
    qsizetype touched = 0;
    QElapsedTimer timer;
    for (int run = 0; run < kWarmUps + runs; ++run) {
        timer.start();
        {
            store::Transaction read(db);
            touched = readRaw(db, chapter);
        }
        const double raw = timer.nsecsElapsed() / 1e6;

        timer.start();
        contentSize = renderer.renderChapter(store::SingleChoice, chapter).size();
        const double build = timer.nsecsElapsed() / 1e6;
        if (run >= kWarmUps) {
            rawMs.push_back(raw);
            buildMs.push_back(build);
        }
    }

    const double build = benchbank::median(buildMs);
    const double raw = benchbank::median(rawMs);
    std::printf("bank: %d questions, seed %u; chapter %lld: %d single-choice questions, page %lld characters, raw "
                "read touched %lld values\n",
                questions, seed, static_cast<long long>(chapter), kQuestions, static_cast<long long>(contentSize),
                static_cast<long long>(touched));
    std::printf("median of %d runs: build page %.2f ms, raw read in one transaction %.2f ms\n", runs, build, raw);
    benchbank::report("renderers", "page build / raw read in one transaction", build / raw, kTargetRatio);
    return 0;
}
