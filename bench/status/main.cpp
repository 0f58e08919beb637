// Counts the generated bank's questions as the main window's status bar does (every question-tree node's chapter
// count added up) and fills the chapter list of the section with the most chapters (each chapter with its count, in
// the list's two write transactions), against one aggregate statement over the same tables: every chapter's highest
// LEVEL_CODE, GROUP BY TREE_ID. The two totals must agree. Target: both together at most 2x the statement.
//
// Usage: bench_status [runs] [questions] [seed].

#include "benchbank/BenchBank.h"
#include "practice/ChapterList.h"
#include "store/Connection.h"
#include "store/QuestionTypes.h"
#include "store/unt_DmQx.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kDefaultRuns = 9;
constexpr int kWarmUps = 1;
constexpr double kTargetRatio = 2.0;

const QString kAggregate = QStringLiteral(
    "select TREE_ID, max(LEVEL_CODE) from (select TREE_ID, LEVEL_CODE from ICOM_RADIO_LEVEL_TABLE union all "
    "select TREE_ID, LEVEL_CODE from ICOM_CHECK_LEVEL_TABLE union all select TREE_ID, LEVEL_CODE from "
    "ICOM_ALL_LEVEL_TABLE union all select TREE_ID, LEVEL_CODE from ICOM_EXERCISE_LEVEL_TABLE union all select "
    "TREE_ID, LEVEL_CODE from ICOM_MAIN_LEVEL_TABLE where UPPER_LEVEL_ID <> -1 union all select TREE_ID, LEVEL_CODE "
    "from ICOM_B_RADIO_LEVEL_TABLE) group by TREE_ID");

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
    practice::ChapterList chapterList(dm);
    const store::ResultSet largest = db.select(QStringLiteral(
        "select ICO_TREE_ID, count(*) from ICOM_QUESTION_TREE_TABLE where ICO_TREE_ID in (select TREE_ID "
        "from ICOM_QUESTION_TREE_TABLE where ICO_TREE_ID in (select TREE_ID from "
        "ICOM_QUESTION_TREE_TABLE where ICO_TREE_ID=-1)) group by ICO_TREE_ID order by 2 desc limit 1"));
    const qint64 section = largest.rows.at(0).at(0).toLongLong();
    const qint64 chapters = largest.rows.at(0).at(1).toLongLong();

    std::vector<double> systemMs, totalMs, aggregateMs;
    qint64 total = 0;
    qint64 aggregateTotal = 0;
    QElapsedTimer timer;
    for (int run = 0; run < kWarmUps + runs; ++run) {
        timer.start();
        aggregateTotal = 0;
        for (const auto& row : db.select(kAggregate).rows) {
            aggregateTotal += row.at(1).toLongLong();
        }
        const double aggregate = timer.nsecsElapsed() / 1e6;

        timer.start();
        total = store::bankQuestionTotal(db);
        const double counted = timer.nsecsElapsed() / 1e6;
        chapterList.refresh(section);
        const double both = timer.nsecsElapsed() / 1e6;
        if (run >= kWarmUps) {
            aggregateMs.push_back(aggregate);
            totalMs.push_back(counted);
            systemMs.push_back(both);
        }
    }

    const double system = benchbank::median(systemMs);
    const double aggregate = benchbank::median(aggregateMs);
    std::printf(
        "bank: %d questions, seed %u; status total %lld, aggregate total %lld (%s); chapter list of %lld chapters\n",
        questions, seed, static_cast<long long>(total), static_cast<long long>(aggregateTotal),
        total == aggregateTotal ? "equal" : "DIFFERENT", static_cast<long long>(chapters));
    std::printf("median of %d runs: status total %.1f ms, with the chapter list %.1f ms, aggregate statement %.1f "
                "ms\n",
                runs, benchbank::median(totalMs), system, aggregate);
    benchbank::report("status", "status total and chapter list / one aggregate statement", system / aggregate,
                      kTargetRatio);
    return total == aggregateTotal ? 0 : 1;
}
