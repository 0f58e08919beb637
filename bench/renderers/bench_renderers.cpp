// Builds the page of one 300-question single-choice chapter and compares it with reading the same rows straight
// from the bank (one statement for the questions, one per question for its choices). Target: at most 3x.
// A second chapter of the same size carries markup in every stem, choice and explanation (formatting, pictures,
// tables, and a script and an event handler to remove), so every bank text goes through the cleaning parser.

#include "bankbuilder/BankBuilder.h"
#include "pages/renderers/ChapterRenderer.h"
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
#include <vector>

namespace {

constexpr int kQuestions = 300;
constexpr int kChoices = 5;
constexpr int kDefaultRuns = 15;
constexpr int kWarmUps = 2;
constexpr double kTargetRatio = 3.0;

QByteArray bankSource() {
    QJsonArray tree{QJsonObject{{"TREE_ID", 1}, {"ICO_TREE_ID", -1}, {"TREE_TITLE", "药学"}, {"LEVEL_TYPE", 0}},
                    QJsonObject{{"TREE_ID", 10}, {"ICO_TREE_ID", 1}, {"TREE_TITLE", "药理学"}, {"LEVEL_TYPE", 0}},
                    QJsonObject{{"TREE_ID", 100}, {"ICO_TREE_ID", 10}, {"TREE_TITLE", "第1章"}, {"LEVEL_TYPE", 1}},
                    QJsonObject{{"TREE_ID", 101}, {"ICO_TREE_ID", 10}, {"TREE_TITLE", "第2章"}, {"LEVEL_TYPE", 1}}};
    QJsonArray questions;
    QJsonArray choices;
    QJsonArray collected;
    const QString stem = QStringLiteral("下列关于阿司匹林药理作用的叙述，哪一项是<b>正确</b>的？（患者，男，56岁，"
                                        "长期服用小剂量以预防心肌梗死）");
    const QString explain = QStringLiteral("阿司匹林小剂量抑制血小板环氧酶，减少血栓素A2生成，"
                                           "从而抑制血小板聚集；大剂量则同时抑制前列环素合成。");
    const QString markedStem = stem + QStringLiteral("<br/>H<sub>2</sub>O<sup>+</sup><img src=\"images/x.png\" "
                                                     "onerror=\"alert(1)\"><span style=\"color:red\">注意</span>");
    const QString markedExplain =
        QStringLiteral("<p>") + explain +
        QStringLiteral("</p><table border=\"1\"><tr><td>剂量</td><td>作用</td></tr><tr><td>小</td><td>抗血小板</td>"
                       "</tr></table><script>x()</script><div>未闭合");
    for (int i = 1; i <= 2 * kQuestions; ++i) {
        const bool marked = i > kQuestions;
        const int levelId = 100000 + i;
        questions.append(QJsonObject{{"LEVEL_ID", levelId},
                                     {"TREE_ID", marked ? 101 : 100},
                                     {"LEVEL_CODE", marked ? i - kQuestions : i},
                                     {"LEVEL_VALUE", marked ? markedStem : stem},
                                     {"EXPLAIN_VALUE", marked ? markedExplain : explain},
                                     {"config_id", 1}});
        for (int c = 0; c < kChoices; ++c) {
            const QString letter(QChar(u'A' + c));
            const QString text = QStringLiteral("抑制环氧酶而减少前列腺素合成") + letter;
            choices.append(
                QJsonObject{{"QUESTION_ID", levelId * 10 + c},
                            {"LEVEL_ID", levelId},
                            {"QUESTION_CODE", letter},
                            {"QUESTION_VALUE",
                             marked ? QString(QStringLiteral("<b>") + text + QStringLiteral("</b>&nbsp;")) : text},
                            {"IF_RIGHT", c == i % kChoices ? 1 : 0}});
        }
        if (i % 10 == 0) {
            collected.append(
                QJsonObject{{"level_id", levelId}, {"LEVEL_TYPE", 1}, {"tree_id", 100}, {"FUNCTION_TYPE", 1}});
            collected.append(QJsonObject{
                {"level_id", levelId}, {"LEVEL_TYPE", 1}, {"tree_id", 100}, {"FUNCTION_TYPE", 2}, {"notes", "笔记"}});
        }
    }
    const QJsonObject bank{
        {"ICOM_QUESTION_TREE_TABLE", tree},
        {"ICOM_SUBJECT_TYPE_CONFIG", QJsonArray{QJsonObject{{"CONFIG_ID", 1}, {"SUBJECT_TYPE_ID", 1}}}},
        {"ICOM_SUBJECT_TYPE_TABLE", QJsonArray{QJsonObject{{"SUBJECT_TYPE_ID", 1}, {"SUBJECT_TYPE_TITLE", "A1型题"}}}},
        {"ICOM_RADIO_LEVEL_TABLE", questions},
        {"ICOM_RADIO_QUESTION_TABLE", choices},
        {"tbl_collect", collected}};
    return QJsonDocument(bank).toJson(QJsonDocument::Compact);
}

// The plain read: the chapter's rows, then each question's choices, every value touched once.
qsizetype readRaw(store::Connection& db) {
    qsizetype touched = 0;
    const store::ResultSet rows = db.select(
        QStringLiteral("select * from ICOM_RADIO_LEVEL_TABLE where TREE_ID=? order by config_id,LEVEL_CODE"), {100});
    for (const auto& row : rows.rows) {
        touched += row.size();
        const store::ResultSet choices =
            db.select(QStringLiteral("select * from ICOM_RADIO_QUESTION_TABLE where LEVEL_ID=? order by QUESTION_CODE"),
                      {row.front()});
        for (const auto& c : choices.rows) {
            touched += c.size();
        }
    }
    return touched;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // An optional run count, for profiling.
    const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : kDefaultRuns;
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("data"));
    const QString appPath = dir.path() + QLatin1Char('/');
    const QString source = appPath + QStringLiteral("source.json");
    {
        QFile file(source);
        if (!file.open(QIODevice::WriteOnly) || file.write(bankSource()) < 0) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(source));
            return 1;
        }
    }
    buildBank(QStringLiteral(BANK_SCHEMA_PATH), source, store::TDm_Sqlite::databasePath(appPath));

    store::TDm_Sqlite dm;
    dm.open(appPath);
    renderers::ChapterRenderer renderer(dm);

    std::vector<double> buildMs;
    std::vector<double> markedMs;
    std::vector<double> rawMs;
    std::vector<double> rawInTransactionMs;
    qsizetype contentSize = 0;
    qsizetype touched = 0;
    QElapsedTimer timer;
    for (int run = 0; run < kWarmUps + runs; ++run) {
        timer.start();
        touched = readRaw(dm.connection());
        const double raw = timer.nsecsElapsed() / 1e6;

        // The same read under one transaction, as the renderer reads a page: the cost of the statements alone.
        timer.start();
        {
            store::Transaction read(dm.connection());
            readRaw(dm.connection());
        }
        const double rawInTransaction = timer.nsecsElapsed() / 1e6;

        timer.start();
        contentSize = renderer.renderChapter(1, 100).size();
        const double build = timer.nsecsElapsed() / 1e6;

        timer.start();
        renderer.renderChapter(1, 101);
        const double marked = timer.nsecsElapsed() / 1e6;
        if (run >= kWarmUps) {
            rawMs.push_back(raw);
            rawInTransactionMs.push_back(rawInTransaction);
            buildMs.push_back(build);
            markedMs.push_back(marked);
        }
    }

    const double build = median(buildMs);
    const double raw = median(rawMs);
    const double ratio = build / raw;
    std::printf("chapter: %d single-choice questions, %d choices each\n", kQuestions, kChoices);
    std::printf("page content: %lld characters; raw read touched %lld values\n", static_cast<long long>(contentSize),
                static_cast<long long>(touched));
    std::printf("median of %d runs: build page %.2f ms, raw read %.2f ms, ratio %.2fx (target <= %.1fx): %s\n", runs,
                build, raw, ratio, kTargetRatio, ratio <= kTargetRatio ? "met" : "NOT met");
    const double rawInTransaction = median(rawInTransactionMs);
    std::printf("for reference: raw read inside one transaction %.2f ms, ratio %.2fx\n", rawInTransaction,
                build / rawInTransaction);
    const double markedBuild = median(markedMs);
    std::printf("markup in every bank text (all through the cleaning parser): build page %.2f ms, ratio %.2fx\n",
                markedBuild, markedBuild / raw);
    return 0;
}
