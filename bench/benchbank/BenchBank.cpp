/*
 * Supplies the benchmarks' shared bank and their reporting helpers. cachedBankFile generates the
 * bank once per size, seed and generator version through bankSource and buildBank, and reuses the
 * cached file after that. ProgramFolder gives each benchmark a writable copy of that file. The
 * remaining functions pick a chapter by size, read numeric arguments, take medians and print
 * result lines.
 */
#include "benchbank/BenchBank.h"

#include "bankbuilder/BankBuilder.h"
#include "benchbank/BankSource.h"
#include "store/Connection.h"
#include "store/QuestionTypes.h"
#include "store/unt_DmQx.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace benchbank {

namespace {

// Raised whenever the generator changes what it writes, so a cached bank of an older generator is not reused.
constexpr int kGeneratorVersion = 1;

QString cacheFolder() {
    // An unset or empty BENCHBANK_CACHE falls back to a folder under the system temp path.
    const QString chosen = qEnvironmentVariable("BENCHBANK_CACHE");
    return chosen.isEmpty() ? QDir::tempPath() + QStringLiteral("/vo_ru-benchbank") : chosen;
}

} // namespace

QString cachedBankFile(int questions, unsigned seed) {
    const QString folder = cacheFolder();
    // Cache hits are decided by the file name alone: e.g. 50,000 questions and seed 7 give
    // bank-v1-50000q-seed7.db3. An existing file is returned without being read.
    const QString file =
        folder + QStringLiteral("/bank-v%1-%2q-seed%3.db3").arg(kGeneratorVersion).arg(questions).arg(seed);
    if (QFileInfo::exists(file)) {
        return file;
    }
    if (!QDir().mkpath(folder)) {
        throw std::runtime_error("cannot create the bank cache folder " + folder.toStdString());
    }
    // Built aside and moved into place whole, so a benchmark started meanwhile never sees half a bank.
    QTemporaryDir build(folder + QStringLiteral("/build-XXXXXX"));
    if (!build.isValid()) {
        throw std::runtime_error("cannot create a build folder in " + folder.toStdString());
    }
    std::fprintf(stderr, "generating a bank of %d questions (seed %u) into %s ...\n", questions, seed,
                 qPrintable(file));
    const QString source = build.filePath(QStringLiteral("source.json"));
    {
        QFile out(source);
        if (!out.open(QIODevice::WriteOnly) || out.write(bankSource(questions, seed)) < 0) {
            throw std::runtime_error("cannot write " + source.toStdString());
        }
    }
    const QString built = build.filePath(QStringLiteral("bank.db3"));
    buildBank(QStringLiteral(BANK_SCHEMA_PATH), source, built);
    // QFile::rename refuses to replace an existing file, so if another process put the same bank
    // in place first, that file is accepted.
    if (!QFile::rename(built, file) && !QFileInfo::exists(file)) {
        throw std::runtime_error("cannot move the bank to " + file.toStdString());
    }
    // The build folder, with its JSON source, is removed when build goes out of scope.
    return file;
}

ProgramFolder::ProgramFolder(const QString& bankFile) {
    // The data folder must exist before the copy. QFile::copy also fails if the target already
    // exists, which a fresh temporary folder rules out.
    if (!dir_.isValid() || !QDir(dir_.path()).mkpath(QStringLiteral("data")) || !QFile::copy(bankFile, bankPath())) {
        throw std::runtime_error("cannot copy the bank into a program folder");
    }
    // The cached file may be read-only; the copy is the benchmark's to write.
    QFile(bankPath()).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

QString ProgramFolder::bankPath() const {
    return store::TDm_Sqlite::databasePath(appPath());
}

qint64 chapterOfSize(store::Connection& db, int levelType, int questions) {
    const store::ResultSet chapters = db.select(
        QStringLiteral("select TREE_ID from ICOM_QUESTION_TREE_TABLE where LEVEL_TYPE=? order by ORDERNUMBER"),
        {levelType});
    // Chapters are tried in ORDERNUMBER order, so when several match, the earliest-created one is
    // returned.
    for (const auto& chapter : chapters.rows) {
        const qint64 id = chapter.at(0).toLongLong();
        if (store::chapterQuestionCount(db, levelType, id) == questions) {
            return id;
        }
    }
    return -1;
}

int intArgument(int argc, char** argv, int index, int fallback) {
    bool ok = false;
    // A missing or non-numeric argument gives the fallback; a valid 0 is kept.
    const int value = index < argc ? QString::fromLocal8Bit(argv[index]).toInt(&ok) : 0;
    return ok ? value : fallback;
}

double median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    // An even count takes the mean of the two middle values; e.g. {4, 1, 3, 2} gives 2.5.
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

bool report(const char* name, const char* what, double figure, double target) {
    // A figure equal to the target counts as met. The flush sends the line down a pipe before the
    // process goes on.
    const bool met = figure <= target;
    std::printf("RESULT %s: %.2fx %s (target <= %.1fx): %s\n", name, figure, what, target, met ? "met" : "not met");
    std::fflush(stdout);
    return met;
}

} // namespace benchbank
