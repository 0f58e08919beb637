// Times the start-up check of the bank file (PRAGMA quick_check) against the rest of opening the data module, on the
// generated bank (see benchbank). No target: it shows what the check costs at start-up as banks grow.
//
// Usage: bench_quickcheck [runs] [questions] [seed].

#include "benchbank/BenchBank.h"
#include "store/Connection.h"
#include "store/unt_DmQx.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double msSince(const QElapsedTimer& t) {
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    const int runs = std::max(1, benchbank::intArgument(argc, argv, 1, 9));
    const int questions = benchbank::intArgument(argc, argv, 2, benchbank::kDefaultQuestions);
    const auto seed = static_cast<unsigned>(benchbank::intArgument(argc, argv, 3, int(benchbank::kDefaultSeed)));
    const benchbank::ProgramFolder folder(benchbank::cachedBankFile(questions, seed));
    const QString bank = folder.bankPath();

    std::vector<double> openOnly, check, dataModule;
    for (int run = 0; run < runs; ++run) {
        store::Connection db;
        QElapsedTimer t;
        t.start();
        db.open(bank, store::TDm_Sqlite::kEncryptionKey);
        openOnly.push_back(msSince(t));
        t.restart();
        db.verifyIntact();
        check.push_back(msSince(t));
        db.close();

        store::TDm_Sqlite dm;
        t.restart();
        dm.open(folder.appPath());
        dataModule.push_back(msSince(t));
    }
    std::printf("bank: %d questions, seed %u, %lld KB\n", questions, seed, QFileInfo(bank).size() / 1024);
    std::printf("open (key, first read): %8.1f ms (median of %d)\n", benchbank::median(openOnly), runs);
    std::printf("PRAGMA quick_check:     %8.1f ms\n", benchbank::median(check));
    std::printf("data module open, all:  %8.1f ms\n", benchbank::median(dataModule));
    return 0;
}
