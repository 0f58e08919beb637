#pragma once

#include <QString>
#include <QTemporaryDir>
#include <vector>

namespace store {
class Connection;
}

// The one generated bank every benchmark runs on, and the small helpers their reports share.
namespace benchbank {

constexpr int kDefaultQuestions = 50000;
constexpr unsigned kDefaultSeed = 20261212u;

// A realistic bank of about `questions` questions: every chapter type (single and multiple choice, shared stems and
// cases, mixed exercises, B-type matching, open answers), three-level question tree, chapters of 300 and one each of
// 10 and 1,000 single-choice questions, long explanations, markup, CJK text with characters outside GBK. Written by
// the real bank builder the first time it is asked for and kept in the cache folder ($BENCHBANK_CACHE, else
// <temp>/vo_ru-benchbank) under its size, seed and generator version; the same seed always gives the same bank.
// Returns the cached file's path; never write to it (see ProgramFolder). Throws std::runtime_error.
QString cachedBankFile(int questions = kDefaultQuestions, unsigned seed = kDefaultSeed);

// A throw-away program folder holding a copy of the bank as data/Qx_Data.db3, so a benchmark may write to it.
class ProgramFolder {
public:
    explicit ProgramFolder(const QString& bankFile);
    // The folder with a trailing slash, as the data module takes it.
    QString appPath() const { return dir_.path() + QLatin1Char('/'); }
    QString bankPath() const;

private:
    QTemporaryDir dir_;
};

// A chapter of the question tree of the given type holding exactly `questions` questions (its highest LEVEL_CODE),
// or -1. The generated bank has single-choice chapters of 10, 300 and 1,000.
qint64 chapterOfSize(store::Connection& db, int levelType, int questions);

// Seed and size from "[seed] [questions]"-style arguments: the argument at index, or the fallback.
int intArgument(int argc, char** argv, int index, int fallback);

double median(std::vector<double> values);

// The benchmark's closing line, which tools/run-benchmarks.sh collects into its table:
// "RESULT <name>: <figure> <what> (target <= <target>x): met" or "... not met". Returns whether it is met.
bool report(const char* name, const char* what, double figure, double target);

} // namespace benchbank
