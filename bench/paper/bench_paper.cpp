// Assembles the associate-senior paper (the larger one) from a generated bank of 50,500 questions: single and
// multiple choices, shared stems and cases with three sub-questions each, five choices to a question. Compares the
// whole assembly (emptying the paper, the random draws, the stems' sub-questions, two transactions) with writing the
// same rows directly: the paper's rows and choices, read back after an assembly, inserted into the emptied tables in
// one transaction, in the same process. Target: at most 2x.
//
// Usage: bench_paper [seed] [runs]. The bank is generated afresh from the seed by the real bank builder.

#include "bankbuilder/BankBuilder.h"
#include "mockexam/PaperAssembly.h"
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

constexpr int kSingles = 25000;
constexpr int kMultiples = 15000;
constexpr int kSharedStems = 2000;
constexpr int kCases = 1500;
constexpr int kSubQuestions = 3;
constexpr int kChoices = 5;
constexpr int kChapterSize = 300;
constexpr int kDefaultRuns = 15;
constexpr int kWarmUps = 2;
constexpr double kTargetRatio = 2.0;

const QStringList& words() {
    static const QStringList list{QStringLiteral("阿司匹林"), QStringLiteral("布洛芬"),   QStringLiteral("青霉素"),
                                  QStringLiteral("地高辛"),   QStringLiteral("胰岛素"),   QStringLiteral("二甲双胍"),
                                  QStringLiteral("吸收"),     QStringLiteral("分布"),     QStringLiteral("代谢"),
                                  QStringLiteral("排泄"),     QStringLiteral("不良反应"), QStringLiteral("禁忌证"),
                                  QStringLiteral("患者"),     QStringLiteral("下列"),     QStringLiteral("正确"),
                                  QStringLiteral("<b>"),      QStringLiteral("</b>"),     QStringLiteral("，")};
    return list;
}

class TextMaker {
public:
    explicit TextMaker(unsigned seed) : random_(seed) {}
    QString text(int minWords, int maxWords) {
        std::uniform_int_distribution<int> count(minWords, maxWords);
        std::uniform_int_distribution<int> pick(0, static_cast<int>(words().size()) - 1);
        QString out;
        for (int i = count(random_); i > 0; --i) {
            out += words().at(pick(random_));
        }
        return out;
    }

private:
    std::mt19937 random_;
};

struct Bank {
    QJsonArray radio, radioChoices, check, checkChoices, all, allChoices;
    int nextChoice = 1;
    int levelId = 100000;
};

void addChoices(Bank& bank, QJsonArray& into, int levelId, TextMaker& maker) {
    for (int c = 0; c < kChoices; ++c) {
        into.append(QJsonObject{{"QUESTION_ID", bank.nextChoice++},
                                {"LEVEL_ID", levelId},
                                {"QUESTION_CODE", QString(QChar(u'A' + c))},
                                {"QUESTION_VALUE", maker.text(2, 5)},
                                {"IF_RIGHT", c == 0 ? 1 : 0}});
    }
}

void addQuestions(Bank& bank, QJsonArray& into, QJsonArray& choices, int count, TextMaker& maker) {
    for (int i = 0; i < count; ++i) {
        const int id = bank.levelId++;
        into.append(QJsonObject{{"LEVEL_ID", id},
                                {"TREE_ID", 1000 + i / kChapterSize},
                                {"SUBJECT_ID", 1},
                                {"LEVEL_CODE", i % kChapterSize + 1},
                                {"LEVEL_VALUE", maker.text(8, 20)},
                                {"EXPLAIN_VALUE", maker.text(10, 30)},
                                {"config_id", 1}});
        addChoices(bank, choices, id, maker);
    }
}

void addStems(Bank& bank, int count, int stemType, TextMaker& maker) {
    for (int i = 0; i < count; ++i) {
        const int stem = bank.levelId++;
        const int tree = 5000 + stemType * 100 + i / (kChapterSize / kSubQuestions);
        bank.all.append(QJsonObject{{"LEVEL_ID", stem},
                                    {"TREE_ID", tree},
                                    {"SUBJECT_ID", 1},
                                    {"UPPER_LEVEL_ID", -1},
                                    {"level_type", stemType},
                                    {"LEVEL_CODE", 0},
                                    {"LEVEL_VALUE", maker.text(20, 40)}});
        for (int s = 1; s <= kSubQuestions; ++s) {
            const int id = bank.levelId++;
            bank.all.append(QJsonObject{{"LEVEL_ID", id},
                                        {"TREE_ID", tree},
                                        {"SUBJECT_ID", 1},
                                        {"UPPER_LEVEL_ID", stem},
                                        {"level_type", stemType},
                                        {"LEVEL_CODE", s},
                                        {"LEVEL_VALUE", maker.text(8, 20)},
                                        {"EXPLAIN_VALUE", maker.text(10, 30)}});
            addChoices(bank, bank.allChoices, id, maker);
        }
    }
}

QByteArray bankSource(unsigned seed, int& questions) {
    TextMaker maker(seed);
    Bank bank;
    addQuestions(bank, bank.radio, bank.radioChoices, kSingles, maker);
    addQuestions(bank, bank.check, bank.checkChoices, kMultiples, maker);
    addStems(bank, kSharedStems, 0, maker);
    addStems(bank, kCases, 1, maker);
    questions = kSingles + kMultiples + (kSharedStems + kCases) * kSubQuestions;
    return QJsonDocument(QJsonObject{{"ICOM_RADIO_LEVEL_TABLE", bank.radio},
                                     {"ICOM_RADIO_QUESTION_TABLE", bank.radioChoices},
                                     {"ICOM_CHECK_LEVEL_TABLE", bank.check},
                                     {"ICOM_CHECK_QUESTION_TABLE", bank.checkChoices},
                                     {"ICOM_ALL_LEVEL_TABLE", bank.all},
                                     {"ICOM_ALL_QUESTION_TABLE", bank.allChoices}})
        .toJson(QJsonDocument::Compact);
}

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
    store::Connection& db = dm.connection();
    mockexam::PaperAssembly assembly(db);

    std::vector<double> assemblyMs;
    std::vector<double> directMs;
    mockexam::PaperSummary summary;
    Written written;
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

    const double assembled = median(assemblyMs);
    const double direct = median(directMs);
    const double ratio = assembled / direct;
    std::printf("associate-senior paper: %d pages, %zu paper rows, %zu choice rows, filled: %s\n", summary.pages(),
                written.paper.rows.size(), written.choices.rows.size(), summary.filled ? "yes" : "no");
    std::printf("median of %d runs: assembly %.2f ms, direct inserts %.2f ms, ratio %.2fx (target <= %.1fx): %s\n",
                runs, assembled, direct, ratio, kTargetRatio, ratio <= kTargetRatio ? "met" : "not met");
    return 0;
}
