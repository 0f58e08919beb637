// Searches the generated bank of 50,000 questions (see benchbank) for a text with all three kinds ticked, and
// compares the whole search (emptying the list, the three statements, storing the hits with their node paths) with
// running the three bare LIKE statements, the text spliced in, over the same tables in the same process.
// Target: at most 2x.
//
// Usage: bench_search [runs] [questions] [seed].

#include "benchbank/BenchBank.h"
#include "collections/CollectionStore.h"
#include "practice/QuestionSearch.h"
#include "store/Connection.h"
#include "store/unt_DmQx.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kDefaultRuns = 9;
constexpr int kWarmUps = 2;
constexpr double kTargetRatio = 2.0;

// Two words of the bank's vocabulary side by side: in about one stem in a hundred and a few choices in a thousand.
const QString kTerm = QStringLiteral("华法林代谢");

// The three statements as they stand with the text spliced in, every row read.
qsizetype rawLike(store::Connection& db) {
    static const char* const heads[] = {
        "select distinct(a.level_id),a.tree_id from ICOM_RADIO_LEVEL_TABLE a,ICOM_RADIO_QUESTION_TABLE b",
        "select distinct(a.level_id),a.tree_id from ICOM_CHECK_LEVEL_TABLE a,ICOM_CHECK_QUESTION_TABLE b",
        "select distinct(a.level_id),a.tree_id,a.upper_level_id from ICOM_ALL_LEVEL_TABLE a,ICOM_ALL_QUESTION_TABLE b"};
    qsizetype rows = 0;
    for (const char* head : heads) {
        const QString sql = QString::fromLatin1(head) +
                            QStringLiteral(" where a.LEVEL_ID= b.LEVEL_ID and ((a.LEVEL_VALUE like '%") + kTerm +
                            QStringLiteral("%') or (b.QUESTION_VALUE like '%") + kTerm + QStringLiteral("%'))");
        rows += static_cast<qsizetype>(db.select(sql).rows.size());
    }
    return rows;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int runs = std::max(1, benchbank::intArgument(argc, argv, 1, kDefaultRuns));
    const int questions = benchbank::intArgument(argc, argv, 2, benchbank::kDefaultQuestions);
    const auto seed = static_cast<unsigned>(benchbank::intArgument(argc, argv, 3, int(benchbank::kDefaultSeed)));
    const benchbank::ProgramFolder folder(benchbank::cachedBankFile(questions, seed));
    QElapsedTimer timer;

    store::TDm_Sqlite dm;
    dm.open(folder.appPath());
    collections::CollectionStore store(dm);
    practice::QuestionSearch search(dm, store);
    const practice::SearchKinds all{true, true, true};

    std::vector<double> searchMs;
    std::vector<double> rawMs;
    qsizetype rawRows = 0;
    int stored = 0;
    for (int run = 0; run < kWarmUps + runs; ++run) {
        timer.start();
        rawRows = rawLike(dm.connection());
        const double raw = timer.nsecsElapsed() / 1e6;

        timer.start();
        const practice::SearchResult result = search.run(kTerm, all);
        const double searched = timer.nsecsElapsed() / 1e6;
        if (result.outcome != practice::SearchOutcome::Done) {
            std::fprintf(stderr, "the search failed\n");
            return 1;
        }
        stored = result.stored;
        if (run >= kWarmUps) {
            rawMs.push_back(raw);
            searchMs.push_back(searched);
        }
    }

    const double searched = benchbank::median(searchMs);
    const double raw = benchbank::median(rawMs);
    std::printf("bank: %d questions, seed %u; text \"%s\", all three kinds: raw statements return %lld rows, the "
                "search stores %d hits\n",
                questions, seed, qPrintable(kTerm), static_cast<long long>(rawRows), stored);
    std::printf("median of %d runs: search %.1f ms, raw LIKE %.1f ms\n", runs, searched, raw);
    benchbank::report("search", "search / raw LIKE", searched / raw, kTargetRatio);
    return 0;
}
