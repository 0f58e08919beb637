// Searches a generated bank of 50,000 questions (single, multiple and case sub-questions, five choices each) for a
// text with all three kinds ticked, and compares the whole search (emptying the list, the three statements, storing
// the hits with their node paths) with running the three bare LIKE statements, the text spliced in, over the same
// tables in the same process. Target: at most 2x.
//
// Usage: bench_search [seed] [runs]. The bank is generated afresh from the seed by the real bank builder.

#include "bankbuilder/BankBuilder.h"
#include "collections/CollectionStore.h"
#include "practice/QuestionSearch.h"
#include "store/Connection.h"
#include "store/unt_DmQx.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

namespace {

constexpr int kSingles = 30000;
constexpr int kMultiples = 12000;
constexpr int kCases = 2000;
constexpr int kSubQuestionsPerCase = 4;
constexpr int kChoices = 5;
constexpr int kChapterSize = 300;
constexpr int kDefaultRuns = 9;
constexpr int kWarmUps = 2;
constexpr double kTargetRatio = 2.0;

// The text searched for; planted in about one stem in 250 and one choice in 1,000.
const QString kTerm = QStringLiteral("华法林");

const QStringList& words() {
    static const QStringList list{QStringLiteral("阿司匹林"), QStringLiteral("布洛芬"), QStringLiteral("对乙酰氨基酚"),
                                  QStringLiteral("青霉素"),   QStringLiteral("头孢"),   QStringLiteral("氨茶碱"),
                                  QStringLiteral("地高辛"),   QStringLiteral("胰岛素"), QStringLiteral("二甲双胍"),
                                  QStringLiteral("硝苯地平"), QStringLiteral("吸收"),   QStringLiteral("分布"),
                                  QStringLiteral("代谢"),     QStringLiteral("排泄"),   QStringLiteral("不良反应"),
                                  QStringLiteral("禁忌证"),   QStringLiteral("适应证"), QStringLiteral("剂量"),
                                  QStringLiteral("<b>"),      QStringLiteral("</b>"),   QStringLiteral("患者"),
                                  QStringLiteral("mg"),       QStringLiteral("，"),     QStringLiteral("的"),
                                  QStringLiteral("下列"),     QStringLiteral("正确"),   QStringLiteral("错误"),
                                  QStringLiteral("作用")};
    return list;
}

class TextMaker {
public:
    explicit TextMaker(unsigned seed) : random_(seed) {}
    QString text(int minWords, int maxWords, int plantOneIn) {
        std::uniform_int_distribution<int> count(minWords, maxWords);
        std::uniform_int_distribution<int> pick(0, static_cast<int>(words().size()) - 1);
        std::uniform_int_distribution<int> plant(0, plantOneIn - 1);
        QString out;
        const int n = count(random_);
        const int at = plant(random_) == 0 ? count(random_) % n : -1;
        for (int i = 0; i < n; ++i) {
            out += i == at ? kTerm : words().at(pick(random_));
        }
        return out;
    }

private:
    std::mt19937 random_;
};

struct Bank {
    QJsonArray tree, radio, radioChoices, check, checkChoices, all, allChoices;
    int nextTree = 1000;
    int nextChoice = 1;
    int questions = 0;
};

int newChapter(Bank& bank, int parent, int type) {
    const int id = bank.nextTree++;
    bank.tree.append(QJsonObject{{"TREE_ID", id},
                                 {"ICO_TREE_ID", parent},
                                 {"SUBJECT_ID", 1},
                                 {"TREE_TITLE", QStringLiteral("第%1章").arg(id)},
                                 {"LEVEL_TYPE", type},
                                 {"ORDERNUMBER", id}});
    return id;
}

void addChoices(Bank& bank, QJsonArray& into, int levelId, TextMaker& maker) {
    for (int c = 0; c < kChoices; ++c) {
        into.append(QJsonObject{{"QUESTION_ID", bank.nextChoice++},
                                {"LEVEL_ID", levelId},
                                {"QUESTION_CODE", QString(QChar(u'A' + c))},
                                {"QUESTION_VALUE", maker.text(2, 5, 1000)},
                                {"IF_RIGHT", c == 0 ? 1 : 0}});
    }
}

QByteArray bankSource(unsigned seed, int& questions) {
    TextMaker maker(seed);
    Bank bank;
    bank.tree.append(QJsonObject{{"TREE_ID", 1}, {"ICO_TREE_ID", -1}, {"TREE_TITLE", "药学"}, {"LEVEL_TYPE", 0}});
    bank.tree.append(QJsonObject{{"TREE_ID", 10}, {"ICO_TREE_ID", 1}, {"TREE_TITLE", "药理学"}, {"LEVEL_TYPE", 0}});
    int levelId = 100000;
    int chapter = 0;
    for (int i = 0; i < kSingles; ++i, ++levelId) {
        if (i % kChapterSize == 0) {
            chapter = newChapter(bank, 10, 1);
        }
        bank.radio.append(QJsonObject{{"LEVEL_ID", levelId},
                                      {"TREE_ID", chapter},
                                      {"LEVEL_CODE", i % kChapterSize + 1},
                                      {"LEVEL_VALUE", maker.text(8, 20, 250)},
                                      {"config_id", 1}});
        addChoices(bank, bank.radioChoices, levelId, maker);
    }
    for (int i = 0; i < kMultiples; ++i, ++levelId) {
        if (i % kChapterSize == 0) {
            chapter = newChapter(bank, 10, 2);
        }
        bank.check.append(QJsonObject{{"LEVEL_ID", levelId},
                                      {"TREE_ID", chapter},
                                      {"LEVEL_CODE", i % kChapterSize + 1},
                                      {"LEVEL_VALUE", maker.text(8, 20, 250)},
                                      {"config_id", 1}});
        addChoices(bank, bank.checkChoices, levelId, maker);
    }
    for (int i = 0; i < kCases; ++i) {
        if (i % (kChapterSize / kSubQuestionsPerCase) == 0) {
            chapter = newChapter(bank, 10, 3);
        }
        const int caseId = levelId++;
        bank.all.append(QJsonObject{{"LEVEL_ID", caseId},
                                    {"TREE_ID", chapter},
                                    {"UPPER_LEVEL_ID", -1},
                                    {"LEVEL_CODE", 0},
                                    {"LEVEL_VALUE", maker.text(20, 40, 250)},
                                    {"config_id", 1}});
        for (int s = 0; s < kSubQuestionsPerCase; ++s, ++levelId) {
            bank.all.append(QJsonObject{{"LEVEL_ID", levelId},
                                        {"TREE_ID", chapter},
                                        {"UPPER_LEVEL_ID", caseId},
                                        {"level_type", 0},
                                        {"LEVEL_CODE", i * kSubQuestionsPerCase + s + 1},
                                        {"LEVEL_VALUE", maker.text(8, 20, 250)},
                                        {"config_id", 1}});
            addChoices(bank, bank.allChoices, levelId, maker);
        }
    }
    questions = kSingles + kMultiples + kCases * kSubQuestionsPerCase;
    return QJsonDocument(QJsonObject{{"ICOM_QUESTION_TREE_TABLE", bank.tree},
                                     {"ICOM_RADIO_LEVEL_TABLE", bank.radio},
                                     {"ICOM_RADIO_QUESTION_TABLE", bank.radioChoices},
                                     {"ICOM_CHECK_LEVEL_TABLE", bank.check},
                                     {"ICOM_CHECK_QUESTION_TABLE", bank.checkChoices},
                                     {"ICOM_ALL_LEVEL_TABLE", bank.all},
                                     {"ICOM_ALL_QUESTION_TABLE", bank.allChoices}})
        .toJson(QJsonDocument::Compact);
}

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

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const unsigned seed = argc > 1 ? QString::fromLocal8Bit(argv[1]).toUInt() : 20261212u;
    const int runs = argc > 2 ? std::max(1, QString::fromLocal8Bit(argv[2]).toInt()) : kDefaultRuns;

    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("data"));
    const QString appPath = dir.path() + QLatin1Char('/');
    const QString source = appPath + QStringLiteral("source.json");
    int questions = 0;
    {
        QFile file(source);
        if (!file.open(QIODevice::WriteOnly) || file.write(bankSource(seed, questions)) < 0) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(source));
            return 1;
        }
    }
    QElapsedTimer timer;
    timer.start();
    buildBank(QStringLiteral(BANK_SCHEMA_PATH), source, store::TDm_Sqlite::databasePath(appPath));
    std::printf("bank: %d questions, %d choices each, seed %u, built in %.1f s\n", questions, kChoices, seed,
                timer.elapsed() / 1000.0);

    store::TDm_Sqlite dm;
    dm.open(appPath);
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

    const double searched = median(searchMs);
    const double raw = median(rawMs);
    const double ratio = searched / raw;
    std::printf("text \"%s\", all three kinds: raw statements return %lld rows, the search stores %d hits\n",
                qPrintable(kTerm), static_cast<long long>(rawRows), stored);
    std::printf("median of %d runs: search %.1f ms, raw LIKE %.1f ms, ratio %.2fx (target <= %.1fx): %s\n", runs,
                searched, raw, ratio, kTargetRatio, ratio <= kTargetRatio ? "met" : "not met");
    return 0;
}
