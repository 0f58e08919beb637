// Assembles the associate-senior paper (the larger one) from the generated bank of 50,000 questions (see
// benchbank). Compares the whole assembly (emptying the paper, the random draws, the stems' sub-questions, two
// transactions) with writing the same rows directly: the paper's rows and choices, read back after an assembly,
// inserted into the emptied tables in one transaction, in the same process. Target: at most 2x.
//
// Usage: bench_paper [runs] [questions] [seed].

#include "benchbank/BenchBank.h"
#include "mockexam/PaperAssembly.h"
#include "store/Connection.h"
#include "store/unt_DmQx.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kDefaultRuns = 31;
constexpr int kWarmUps = 2;
constexpr double kTargetRatio = 2.0;

const QString kPaperColumns =
    QStringLiteral("LEVEL_ID, SUBJECT_ID, TREE_ID, UPPER_LEVEL_ID, LEVEL_VALUE, EXPLAIN_VALUE, "
                   "LEVEL_CODE, LEVEL_TYPE, LSID, SERINO");
const QString kChoiceColumns = QStringLiteral("LEVEL_ID, QUESTION_ID, QUESTION_VALUE, IF_RIGHT, QUESTION_CODE");

// The rows the last assembly wrote, as they stand.
struct Written {
    store::ResultSet paper;
    store::ResultSet choices;
};

Written readBack(store::Connection& db) {
    return {db.select(QStringLiteral("select ") + kPaperColumns +
                      QStringLiteral(" from ICOM_Person_Machine order by rowid")),
            db.select(QStringLiteral("select ") + kChoiceColumns +
                      QStringLiteral(" from ICOM_Person_Machine_Answer order by rowid"))};
}

// The same rows written directly: the tables emptied and every row inserted, in one transaction.
void insertDirectly(store::Connection& db, const Written& rows) {
    const QString paperInsert = QStringLiteral("insert into ICOM_Person_Machine (") + kPaperColumns +
                                QStringLiteral(") values (?,?,?,?,?,?,?,?,?,?)");
    const QString choiceInsert = QStringLiteral("insert into ICOM_Person_Machine_Answer (") + kChoiceColumns +
                                 QStringLiteral(") values (?,?,?,?,?)");
    store::Transaction transaction(db);
    db.execute(QStringLiteral("delete from ICOM_Person_Machine"));
    db.execute(QStringLiteral("delete from ICOM_Person_Machine_Answer"));
    for (const auto& row : rows.paper.rows) {
        db.execute(paperInsert, QVariantList(row.begin(), row.end()));
    }
    for (const auto& row : rows.choices.rows) {
        db.execute(choiceInsert, QVariantList(row.begin(), row.end()));
    }
    transaction.commit();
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
    mockexam::PaperAssembly assembly(db);

    std::vector<double> assemblyMs;
    std::vector<double> directMs;
    mockexam::PaperSummary summary;
    Written written;
    QElapsedTimer timer;
    for (int run = 0; run < kWarmUps + runs; ++run) {
        timer.start();
        summary = assembly.AssemblePaper(mockexam::PaperLevel::AssociateSenior);
        const double assembled = timer.nsecsElapsed() / 1e6;
        written = readBack(db);

        timer.start();
        insertDirectly(db, written);
        const double direct = timer.nsecsElapsed() / 1e6;
        if (run >= kWarmUps) {
            assemblyMs.push_back(assembled);
            directMs.push_back(direct);
        }
    }

    const double assembled = benchbank::median(assemblyMs);
    const double direct = benchbank::median(directMs);
    std::printf("bank: %d questions, seed %u; associate-senior paper: %d pages, %zu paper rows, %zu choice rows, "
                "filled: %s\n",
                questions, seed, summary.pages(), written.paper.rows.size(), written.choices.rows.size(),
                summary.filled ? "yes" : "no");
    std::printf("median of %d runs: assembly %.2f ms, direct inserts %.2f ms\n", runs, assembled, direct);
    benchbank::report("paper", "assembly / direct inserts", assembled / direct, kTargetRatio);
    return 0;
}
