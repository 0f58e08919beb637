// Makes sure the generated bank of [questions] [seed] is in the cache and prints its path and question total.

#include "benchbank/BenchBank.h"
#include "store/Connection.h"
#include "store/QuestionTypes.h"
#include "store/unt_DmQx.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int questions = benchbank::intArgument(argc, argv, 1, benchbank::kDefaultQuestions);
    const auto seed = static_cast<unsigned>(benchbank::intArgument(argc, argv, 2, int(benchbank::kDefaultSeed)));
    QElapsedTimer timer;
    timer.start();
    const QString file = benchbank::cachedBankFile(questions, seed);
    const double seconds = timer.elapsed() / 1000.0;
    store::Connection db;
    db.open(file, store::TDm_Sqlite::kEncryptionKey);
    std::printf("%s\n%lld questions counted, %lld KB, ready in %.1f s\n", qPrintable(file),
                static_cast<long long>(store::bankQuestionTotal(db)), QFileInfo(file).size() / 1024, seconds);
    return 0;
}
