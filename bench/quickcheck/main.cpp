// Times the start-up check of the bank file (PRAGMA quick_check) against the rest of opening the data module, on a
// generated bank of 7,500 questions in 25 chapters of 300 (single and multiple choice, five choices each, stems and
// explanations of real length). Usage: bench_quickcheck [questions] [runs]

#include "bankbuilder/BankBuilder.h"
#include "store/Connection.h"
#include "store/unt_DmQx.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kChapterSize = 300;
constexpr int kChoices = 5;

QByteArray bankSource(int questionCount) {
    QJsonArray tree{QJsonObject{{"TREE_ID", 1}, {"ICO_TREE_ID", -1}, {"TREE_TITLE", "药学"}, {"LEVEL_TYPE", 0}},
                    QJsonObject{{"TREE_ID", 10}, {"ICO_TREE_ID", 1}, {"TREE_TITLE", "药理学"}, {"LEVEL_TYPE", 0}}};
    QJsonArray single, singleChoices, multiple, multipleChoices;
    const QString stem =
        QStringLiteral("下列关于阿司匹林药理作用的叙述，哪一项是<b>正确</b>的？（患者，男，56岁，长期服用小"
                       "剂量以预防心肌梗死，近一周出现黑便，血红蛋白 98 g/L，既往有消化性溃疡病史）");
    const QString explain = QStringLiteral("阿司匹林小剂量抑制血小板环氧酶，减少血栓素A<sub>2</sub>生成，从而抑制血小板"
                                           "聚集；大剂量则同时抑制前列环素合成。胃肠道反应最常见，溃疡病患者慎用。");
    for (int i = 0; i < questionCount; ++i) {
        const int chapter = 100 + i / kChapterSize;
        const bool isSingle = (chapter % 2) == 0;
        if (i % kChapterSize == 0) {
            tree.append(QJsonObject{{"TREE_ID", chapter},
                                    {"ICO_TREE_ID", 10},
                                    {"TREE_TITLE", QStringLiteral("第%1章").arg(chapter - 99)},
                                    {"LEVEL_TYPE", isSingle ? 1 : 2},
                                    {"ORDERNUMBER", chapter}});
        }
        const int levelId = 100000 + i;
        QJsonObject question{{"LEVEL_ID", levelId}, {"TREE_ID", chapter},       {"LEVEL_CODE", i % kChapterSize + 1},
                             {"LEVEL_VALUE", stem}, {"EXPLAIN_VALUE", explain}, {"config_id", 1}};
        (isSingle ? single : multiple).append(question);
        for (int c = 0; c < kChoices; ++c) {
            const QString letter(QChar(u'A' + c));
            (isSingle ? singleChoices : multipleChoices)
                .append(
                    QJsonObject{{"QUESTION_ID", levelId * 10 + c},
                                {"LEVEL_ID", levelId},
                                {"QUESTION_CODE", letter},
                                {"QUESTION_VALUE", QString(QStringLiteral("抑制环氧酶而减少前列腺素合成") + letter)},
                                {"IF_RIGHT", c == i % kChoices ? 1 : 0}});
        }
    }
    return QJsonDocument(QJsonObject{{"ICOM_QUESTION_TREE_TABLE", tree},
                                     {"ICOM_RADIO_LEVEL_TABLE", single},
                                     {"ICOM_RADIO_QUESTION_TABLE", singleChoices},
                                     {"ICOM_CHECK_LEVEL_TABLE", multiple},
                                     {"ICOM_CHECK_QUESTION_TABLE", multipleChoices},
                                     {"kemu", QJsonArray{QJsonObject{{"ID", "主管药师"}, {"mz", "zgys"}}}}})
        .toJson(QJsonDocument::Compact);
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double msSince(const QElapsedTimer& t) {
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    const int questions = argc > 1 ? QByteArray(argv[1]).toInt() : 7500;
    const int runs = argc > 2 ? QByteArray(argv[2]).toInt() : 9;
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("data"));
    const QString appPath = dir.path() + QLatin1Char('/');
    const QString source = appPath + QStringLiteral("source.json");
    QFile file(source);
    if (!file.open(QIODevice::WriteOnly) || file.write(bankSource(questions)) < 0) {
        std::fputs("cannot write the bank source\n", stderr);
        return 1;
    }
    file.close();
    buildBank(QStringLiteral(BANK_SCHEMA_PATH), source, store::TDm_Sqlite::databasePath(appPath));
    const QString bank = store::TDm_Sqlite::databasePath(appPath);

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
        dm.open(appPath);
        dataModule.push_back(msSince(t));
    }
    std::printf("bank: %d questions, %lld KB\n", questions, QFileInfo(bank).size() / 1024);
    std::printf("open (key, first read): %8.1f ms (median of %d)\n", median(openOnly), runs);
    std::printf("PRAGMA quick_check:     %8.1f ms\n", median(check));
    std::printf("data module open, all:  %8.1f ms\n", median(dataModule));
    return 0;
}
