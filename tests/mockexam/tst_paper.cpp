#include "mockexam/PaperAssembly.h"
#include "store/unt_DmQx.h"
#include "support/TestBank.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace mockexam;

namespace {

// A bank of the given shape: single and multiple choices with five choices each, shared stems (level_type 0) and
// cases (level_type 1) with the given numbers of sub-questions, four choices each.
QByteArray shapedBank(int singles, int multiples, const QList<int>& sharedStems, const QList<int>& cases) {
    QJsonArray radio, radioChoices, check, checkChoices, all, allChoices;
    int levelId = 5000;
    int choiceId = 900000;
    auto choices = [&](QJsonArray& into, int id, int n) {
        for (int c = 0; c < n; ++c) {
            into.append(QJsonObject{{"QUESTION_ID", choiceId++},
                                    {"LEVEL_ID", id},
                                    {"QUESTION_CODE", QString(QChar(u'A' + c))},
                                    {"QUESTION_VALUE", QStringLiteral("选项%1").arg(c)},
                                    {"IF_RIGHT", c == 1 ? 1 : 0}});
        }
    };
    auto question = [&](QJsonArray& into, QJsonArray& choiceRows, int tree) {
        const int id = levelId++;
        into.append(QJsonObject{{"LEVEL_ID", id},
                                {"TREE_ID", tree},
                                {"SUBJECT_ID", 1},
                                {"LEVEL_CODE", id},
                                {"LEVEL_VALUE", QStringLiteral("题干%1").arg(id)},
                                {"EXPLAIN_VALUE", QStringLiteral("解析%1").arg(id)},
                                {"config_id", 1}});
        choices(choiceRows, id, 5);
    };
    for (int i = 0; i < singles; ++i) {
        question(radio, radioChoices, 11);
    }
    for (int i = 0; i < multiples; ++i) {
        question(check, checkChoices, 12);
    }
    auto stems = [&](const QList<int>& subCounts, int stemType) {
        for (const int subs : subCounts) {
            const int stem = levelId++;
            all.append(QJsonObject{{"LEVEL_ID", stem},
                                   {"TREE_ID", 13},
                                   {"SUBJECT_ID", 1},
                                   {"UPPER_LEVEL_ID", -1},
                                   {"level_type", stemType},
                                   {"LEVEL_CODE", 0},
                                   {"LEVEL_VALUE", QStringLiteral("病例%1").arg(stem)}});
            // Stored in reverse: the paper takes them in LEVEL_CODE order.
            for (int s = subs; s >= 1; --s) {
                const int id = levelId + s - 1;
                all.append(QJsonObject{{"LEVEL_ID", id},
                                       {"TREE_ID", 13},
                                       {"SUBJECT_ID", 1},
                                       {"UPPER_LEVEL_ID", stem},
                                       {"level_type", stemType},
                                       {"LEVEL_CODE", s},
                                       {"LEVEL_VALUE", QStringLiteral("提问%1").arg(s)}});
                choices(allChoices, id, 4);
            }
            levelId += subs;
        }
    };
    stems(sharedStems, 0);
    stems(cases, 1);
    return QJsonDocument(QJsonObject{{"ICOM_RADIO_LEVEL_TABLE", radio},
                                     {"ICOM_RADIO_QUESTION_TABLE", radioChoices},
                                     {"ICOM_CHECK_LEVEL_TABLE", check},
                                     {"ICOM_CHECK_QUESTION_TABLE", checkChoices},
                                     {"ICOM_ALL_LEVEL_TABLE", all},
                                     {"ICOM_ALL_QUESTION_TABLE", allChoices}})
        .toJson(QJsonDocument::Compact);
}

struct PaperRow {
    qint64 levelId, upper, code, type, lsid, ifTrue;
    QString serino, serinoType;
    bool answerNull;
};

} // namespace

// Paper assembly on real encrypted banks: numbering, serial numbers, choices, replacement of the previous paper.
class TestPaper : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void bothPapersNumberedExactly_data();
    void bothPapersNumberedExactly();
    void serialNumbersStayText();
    void smallBankNumberedConsecutively();
    void secondPaperReplacesTheFirst();
    void sampleBankListsTheSections();
    void largeBankDrawnWithoutRepeats();
    void stemsOfBothKindsDrawnApart();

private:
    void openBank(const QByteArray& source = {});
    std::vector<PaperRow> paper();
    // LEVEL_IDs of the choice rows, in insertion order.
    QList<qint64> choiceOwners();
    void verifyPagesAndChoices(const PaperSummary& summary);

    std::unique_ptr<testsupport::TestProgramFolder> folder_;
    std::unique_ptr<store::TDm_Sqlite> dm_;
};

void TestPaper::openBank(const QByteArray& source) {
    dm_.reset();
    folder_ = std::make_unique<testsupport::TestProgramFolder>(source);
    dm_ = std::make_unique<store::TDm_Sqlite>();
    dm_->open(folder_->appPath());
}

std::vector<PaperRow> TestPaper::paper() {
    std::vector<PaperRow> rows;
    const store::ResultSet set = dm_->connection().select(
        "select LEVEL_ID, ifnull(UPPER_LEVEL_ID, 0), LEVEL_CODE, LEVEL_TYPE, LSID, IF_TRUE, SERINO, typeof(SERINO), "
        "USER_ANSWER is null from ICOM_Person_Machine");
    for (const auto& r : set.rows) {
        rows.push_back({r[0].toLongLong(), r[1].toLongLong(), r[2].toLongLong(), r[3].toLongLong(), r[4].toLongLong(),
                        r[5].toLongLong(), r[6].toString(), r[7].toString(), r[8].toBool()});
    }
    return rows;
}

QList<qint64> TestPaper::choiceOwners() {
    QList<qint64> owners;
    for (const auto& r :
         dm_->connection().select("select LEVEL_ID from ICOM_Person_Machine_Answer order by rowid").rows) {
        owners.append(r[0].toLongLong());
    }
    return owners;
}

// Page n is the n-th row that is not a stem and has LSID n; the choices follow the questions in paper order, each
// question's choices as the bank holds them.
void TestPaper::verifyPagesAndChoices(const PaperSummary& summary) {
    QList<qint64> expectedOwners;
    qint64 page = 0;
    for (const PaperRow& row : paper()) {
        QCOMPARE(row.ifTrue, 0);
        QVERIFY(row.answerNull);
        QCOMPARE(row.serinoType, QString("text"));
        if (row.type == PaperType::SharedStem || row.type == PaperType::CaseStem) {
            continue;
        }
        QCOMPARE(row.lsid, ++page);
        const char* table = row.type == PaperType::Single     ? "ICOM_RADIO_QUESTION_TABLE"
                            : row.type == PaperType::Multiple ? "ICOM_CHECK_QUESTION_TABLE"
                                                              : "ICOM_ALL_QUESTION_TABLE";
        const auto bankChoices =
            dm_->connection().select(QString("select count(*) from %1 where LEVEL_ID=?").arg(table), {row.levelId});
        for (qint64 c = 0; c < bankChoices.rows.at(0).at(0).toLongLong(); ++c) {
            expectedOwners.append(row.levelId);
        }
    }
    QCOMPARE(page, qint64(summary.pages()));
    QCOMPARE(choiceOwners(), expectedOwners);
    // Choice rows are the bank's, unchanged.
    const auto differing = dm_->connection().select(
        "select count(*) from ICOM_Person_Machine_Answer a where not exists (select 1 from ("
        "select * from ICOM_RADIO_QUESTION_TABLE union all select * from ICOM_CHECK_QUESTION_TABLE union all "
        "select * from ICOM_ALL_QUESTION_TABLE) b where b.QUESTION_ID=a.QUESTION_ID and b.LEVEL_ID=a.LEVEL_ID and "
        "b.QUESTION_VALUE=a.QUESTION_VALUE and b.IF_RIGHT=a.IF_RIGHT and b.QUESTION_CODE=a.QUESTION_CODE)");
    QCOMPARE(differing.rows.at(0).at(0).toLongLong(), 0);
}

void TestPaper::bothPapersNumberedExactly_data() {
    QTest::addColumn<int>("level");
    QTest::addColumn<QList<int>>("sectionTypes"); // drawn sections in paper order
    QTest::addColumn<QList<int>>("sectionSizes");
    QTest::newRow("associate senior") << 1 << QList<int>{1, 2, 3, 7} << QList<int>{20, 10, 8, 8};
    QTest::newRow("full senior") << 0 << QList<int>{2, 7} << QList<int>{25, 10};
}

// The sample bank fills both papers: sections numbered from 1 without gaps, stems after the questions with numbers
// of their own, then the sub-questions numbered on from the last question, SERINO "<stem>.<position>".
void TestPaper::bothPapersNumberedExactly() {
    QFETCH(int, level);
    QFETCH(QList<int>, sectionTypes);
    QFETCH(QList<int>, sectionSizes);
    openBank();
    PaperAssembly assembly(dm_->connection());
    const PaperSummary summary = assembly.AssemblePaper(static_cast<PaperLevel>(level));
    QVERIFY(summary.filled);
    QVERIFY(!dm_->connection().inTransaction());

    const std::vector<PaperRow> rows = paper();
    size_t at = 0;
    qint64 number = 0;
    QHash<qint64, qint64> stemNumbers; // stem LEVEL_ID -> its LSID
    QList<qint64> stemOrder[8];
    for (int s = 0; s < sectionTypes.size(); ++s) {
        for (int i = 0; i < sectionSizes[s]; ++i, ++at) {
            QVERIFY(at < rows.size());
            const PaperRow& row = rows[at];
            ++number;
            QCOMPARE(row.type, sectionTypes[s]);
            QCOMPARE(row.lsid, number);
            QCOMPARE(row.code, number);
            QCOMPARE(row.serino, QString::number(number));
            QCOMPARE(row.upper, 0);
            if (row.type == PaperType::SharedStem || row.type == PaperType::CaseStem) {
                stemNumbers.insert(row.levelId, row.lsid);
                stemOrder[row.type].append(row.levelId);
            }
        }
    }
    const qint64 questions = level == 1 ? 30 : 25;
    qint64 page = questions;
    for (const int stemType : {3, 7}) {
        const int subType = stemType == 3 ? PaperType::SharedSub : PaperType::CaseSub;
        for (const qint64 stem : stemOrder[stemType]) {
            const auto subs = dm_->connection().select(
                "select LEVEL_ID from ICOM_ALL_LEVEL_TABLE where UPPER_LEVEL_ID=? order by LEVEL_CODE", {stem});
            qint64 position = 0;
            for (const auto& sub : subs.rows) {
                QVERIFY(at < rows.size());
                const PaperRow& row = rows[at++];
                QCOMPARE(row.levelId, sub.at(0).toLongLong());
                QCOMPARE(row.type, subType);
                QCOMPARE(row.upper, stem);
                QCOMPARE(row.code, ++position);
                QCOMPARE(row.lsid, ++page);
                QCOMPARE(row.serino, QString("%1.%2").arg(stemNumbers.value(stem)).arg(position));
            }
        }
        if (stemType == 3) {
            QCOMPARE(page - questions, qint64(summary.sharedSubs));
        }
    }
    QCOMPARE(at, rows.size());
    QCOMPARE(summary.pages(), int(page));
    if (level == 0) {
        // The first case's first sub-question is page 26 with the serial number 26.1.
        QCOMPARE(rows[35].serino, QString("26.1"));
        QCOMPARE(rows[35].lsid, 26);
    }
    verifyPagesAndChoices(summary);
}

// With a shared stem of ten or more sub-questions the serial numbers go 31.9, 31.10: text, never a number.
void TestPaper::serialNumbersStayText() {
    openBank(shapedBank(20, 10, {12, 12, 12, 12, 12, 12, 12, 12}, {3, 3, 3, 3, 3, 3, 3, 3}));
    PaperAssembly assembly(dm_->connection());
    const PaperSummary summary = assembly.AssemblePaper(PaperLevel::AssociateSenior);
    QVERIFY(summary.filled);
    QCOMPARE(summary.sharedSubs, 96);
    QCOMPARE(summary.caseSubs, 24);
    const auto page40 = dm_->connection().select(
        "select serino, typeof(serino) from ICOM_Person_Machine where level_type<>3 and level_type<>7 and lsid=40");
    QCOMPARE(page40.rows.at(0).at(0).toString(), QString("31.10"));
    QCOMPARE(page40.rows.at(0).at(1).toString(), QString("text"));
    // The cases are numbered on from the shared-stem sub-questions: page 31 + 96 is the first case's first.
    const auto firstCase =
        dm_->connection().select("select serino, level_type from ICOM_Person_Machine where lsid=127 and level_type=88");
    QCOMPARE(firstCase.rows.at(0).at(0).toString(), QString("39.1"));
    verifyPagesAndChoices(summary);
}

// A bank too small for the paper: pages are numbered from what was drawn, an empty section is absent, a stem
// without sub-questions adds no page, and the shortfall is reported.
void TestPaper::smallBankNumberedConsecutively() {
    openBank(shapedBank(3, 0, {10, 0}, {2}));
    PaperAssembly assembly(dm_->connection());
    const PaperSummary summary = assembly.AssemblePaper(PaperLevel::AssociateSenior);
    QVERIFY(!summary.filled);
    QCOMPARE(summary.singles, 3);
    QCOMPARE(summary.multiples, 0);
    QCOMPARE(summary.sharedStems, 2);
    QCOMPARE(summary.caseStems, 1);
    QCOMPARE(summary.sharedSubs, 10);
    QCOMPARE(summary.caseSubs, 2);
    QCOMPARE(summary.pages(), 15);

    const std::vector<PaperRow> rows = paper();
    QCOMPARE(rows.size(), size_t(3 + 2 + 1 + 10 + 2));
    // Stems take 4 and 5 (in drawn order), the case 6; sub-question pages run 4..13, then 14..15.
    QCOMPARE(rows[3].lsid, 4);
    QCOMPARE(rows[4].lsid, 5);
    QCOMPARE(rows[5].lsid, 6);
    QCOMPARE(rows[5].type, PaperType::CaseStem);
    const qint64 longStem = rows[3].type == PaperType::SharedStem && rows[6].upper == rows[3].levelId ? 4 : 5;
    QCOMPARE(rows[6].serino, QString("%1.1").arg(longStem));
    QCOMPARE(rows[15].serino, QString("%1.10").arg(longStem));
    QCOMPARE(rows[16].serino, QString("6.1"));
    QCOMPARE(rows[17].lsid, 15);
    verifyPagesAndChoices(summary);

    // The full-senior paper from this bank has no multiple choices: its first page is the case.
    const PaperSummary full = assembly.AssemblePaper(PaperLevel::FullSenior);
    QVERIFY(!full.filled);
    QCOMPARE(full.pages(), 2);
    const std::vector<PaperRow> fullRows = paper();
    QCOMPARE(fullRows.size(), size_t(3));
    QCOMPARE(fullRows[0].lsid, 1);
    QCOMPARE(fullRows[1].serino, QString("1.1"));
    QCOMPARE(fullRows[2].lsid, 2);
    verifyPagesAndChoices(full);
}

// Each examination gets a fresh paper; nothing of the previous one stays, answers included.
void TestPaper::secondPaperReplacesTheFirst() {
    openBank();
    PaperAssembly assembly(dm_->connection());
    assembly.AssemblePaper(PaperLevel::AssociateSenior);
    dm_->connection().execute("update ICOM_Person_Machine set IF_TRUE=1, USER_ANSWER='A' where LSID<=5");
    QList<qint64> first;
    for (const PaperRow& row : paper()) {
        first.append(row.levelId);
    }

    PaperSummary summary = assembly.AssemblePaper(PaperLevel::AssociateSenior);
    QList<qint64> second;
    for (const PaperRow& row : paper()) {
        second.append(row.levelId);
    }
    QVERIFY(first != second); // drawn at random: 20 of 45 single choices in the same order is out of reach
    verifyPagesAndChoices(summary);

    summary = assembly.AssemblePaper(PaperLevel::FullSenior);
    const auto kinds = dm_->connection().select(
        "select count(*) from ICOM_Person_Machine where LEVEL_TYPE in (1, 3, 99) or IF_TRUE<>0");
    QCOMPARE(kinds.rows.at(0).at(0).toLongLong(), 0);
    const auto total = dm_->connection().select("select count(*) from ICOM_Person_Machine");
    QCOMPARE(total.rows.at(0).at(0).toLongLong(), qint64(summary.pages() + summary.caseStems));
    verifyPagesAndChoices(summary);
}

// The examination walks problem_type_config for its sections: one row each, in paper order, with the paper type
// each scores.
void TestPaper::sampleBankListsTheSections() {
    openBank();
    const auto rows = dm_->connection().select("select SUBJECT_TYPE_ID, Real_Type_id from problem_type_config");
    QList<QPair<int, int>> sections;
    for (const auto& r : rows.rows) {
        sections.append({r[0].toInt(), r[1].toInt()});
    }
    QCOMPARE(sections, (QList<QPair<int, int>>{{1, 1}, {2, 2}, {3, 99}, {7, 88}}));
}

// Large tables are sampled by row id rather than sorted whole; a section whose rows are too few for the sampling
// (one stem among thousands of sub-questions) still gets every row it can.
void TestPaper::largeBankDrawnWithoutRepeats() {
    openBank(shapedBank(2100, 2100, {2100}, {}));
    PaperAssembly assembly(dm_->connection());
    for (int round = 0; round < 2; ++round) {
        const PaperSummary summary = assembly.AssemblePaper(PaperLevel::AssociateSenior);
        QVERIFY(!summary.filled);
        QCOMPARE(summary.singles, 20);
        QCOMPARE(summary.multiples, 10);
        QCOMPARE(summary.sharedStems, 1);
        QCOMPARE(summary.caseStems, 0);
        QCOMPARE(summary.sharedSubs, 2100);
        const auto distinct = dm_->connection().select(
            "select count(distinct LEVEL_ID), min(LEVEL_TYPE), max(LEVEL_TYPE) from ICOM_Person_Machine where "
            "LEVEL_TYPE in (1, 2) group by LEVEL_TYPE");
        QCOMPARE(distinct.rows.size(), size_t(2));
        QCOMPARE(distinct.rows[0][0].toInt(), 20);
        QCOMPARE(distinct.rows[1][0].toInt(), 10);
        verifyPagesAndChoices(summary);
    }
}

// Stems are picked from all the stems' row ids: each section keeps only its own kind and never takes one twice.
void TestPaper::stemsOfBothKindsDrawnApart() {
    openBank(shapedBank(30, 30, QList<int>(700, 2), QList<int>(5, 1) + QList<int>(700, 0)));
    PaperAssembly assembly(dm_->connection());
    for (int round = 0; round < 3; ++round) {
        const PaperSummary summary = assembly.AssemblePaper(PaperLevel::AssociateSenior);
        QCOMPARE(summary.sharedStems, 8);
        QCOMPARE(summary.caseStems, 8);
        QCOMPARE(summary.sharedSubs, 16);
        const auto stems = dm_->connection().select(
            "select p.LEVEL_TYPE, count(*), count(distinct p.LEVEL_ID), sum(b.UPPER_LEVEL_ID = -1 and "
            "b.level_type = (p.LEVEL_TYPE = 7)) from ICOM_Person_Machine p join ICOM_ALL_LEVEL_TABLE b on "
            "b.LEVEL_ID = p.LEVEL_ID where p.LEVEL_TYPE in (3, 7) group by p.LEVEL_TYPE");
        QCOMPARE(stems.rows.size(), size_t(2));
        for (const auto& kind : stems.rows) {
            QCOMPARE(kind[1].toInt(), 8);
            QCOMPARE(kind[2].toInt(), 8);
            QCOMPARE(kind[3].toInt(), 8);
        }
        verifyPagesAndChoices(summary);
    }
}

QTEST_GUILESS_MAIN(TestPaper)
#include "tst_paper.moc"
