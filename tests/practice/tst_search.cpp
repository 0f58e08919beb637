/*
 * Tests the question search that stores its hits as list 4 (FUNCTION_TYPE 4) in tbl_collect and
 * COLLECT_TREE, first through QuestionSearch directly and then through the search window and the
 * started program. Before each test, init builds a fresh program folder from one JSON question
 * bank, opens a TDm_Sqlite on it and lays a CollectionStore over that; cleanup tears them down in
 * reverse order. The helpers search, hits and nodes run one search and read the stored rows back,
 * so the assertions check what was written, not just the outcome returned. The last tests drive
 * check boxes, buttons and modal notices, then start the whole program and check the tree it
 * reloads.
 */
#include "app/Startup.h"
#include "app/untMain.h"
#include "collections/CollectionStore.h"
#include "common/Program.h"
#include "practice/QuestionSearch.h"
#include "practice/UnitProblemSearch.h"
#include "store/Connection.h"
#include "store/unt_DmQx.h"
#include "support/ModalAnswer.h"
#include "support/TestBank.h"
#include "support/WebTestMain.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

using practice::QuestionSearch;
using practice::SearchKinds;
using practice::SearchOutcome;

namespace {

// A megabyte of text made of everything a pattern could trip over.
QString megabyteText() {
    // The piece holds a CJK character, quote, percent, underscore, backslash, double quote, a
    // character outside the BMP (two UTF-16 units), both letter cases, a semicolon and two dashes,
    // which makes 13 QChar units.
    const QString piece = QStringLiteral("它'%_\\\"\U00020000bB;--");
    QString text;
    // size() counts UTF-16 units, and each pass appends a whole piece, so a surrogate pair is
    // never split. The loop stops after 80660 pieces, at 1048580 units, just past 1024*1024.
    while (text.size() < 1024 * 1024) {
        text += piece;
    }
    return text;
}

// LEVEL_CODE is the last two digits of the id (1011 gives 11). A nonzero upper adds UPPER_LEVEL_ID
// and level_type; case stems pass -1 and sub-questions pass their case's id. Single and multiple
// rows keep the default 0 and get neither field.
QJsonObject question(int levelId, int treeId, const QString& stem, int upper = 0) {
    QJsonObject row{{"LEVEL_ID", levelId}, {"TREE_ID", treeId}, {"LEVEL_CODE", levelId % 100}, {"LEVEL_VALUE", stem}};
    if (upper != 0) {
        row.insert("UPPER_LEVEL_ID", upper);
        row.insert("level_type", 0);
    }
    return row;
}

QJsonArray choices(std::initializer_list<std::pair<int, QString>> rows) {
    QJsonArray out;
    int id = 0;
    for (const auto& [levelId, text] : rows) {
        // Because % binds tighter than +, this is levelId*10 plus the running count mod 10, and
        // the count runs across the whole call. In the radio call the two 1001 choices get 10011
        // and 10012, and the thirteenth row, for 1011, gets 10113.
        out.append(QJsonObject{{"QUESTION_ID", levelId * 10 + ++id % 10},
                               {"LEVEL_ID", levelId},
                               {"QUESTION_CODE", "A"},
                               {"QUESTION_VALUE", text}});
    }
    return out;
}

// Single 100, multiple 101, cases 102 under 1 > 10; a second single chapter 200 under 2 > 20. Each question says in
// its stem or its choices what it is there to be found (or not found) by.
QByteArray bankSource() {
    // Ids are built so a child's id is its parent's id times ten plus a digit. The test derives
    // each node path from that by dividing. LEVEL_TYPE 1, 2 and 3 mark the single, multiple and
    // case leaves.
    QJsonArray tree;
    for (const auto& [id, parent, type] : {std::tuple{1, -1, 0},
                                           {10, 1, 0},
                                           {100, 10, 1},
                                           {101, 10, 2},
                                           {102, 10, 3},
                                           {2, -1, 0},
                                           {20, 2, 0},
                                           {200, 20, 1}}) {
        tree.append(QJsonObject{{"TREE_ID", id},
                                {"ICO_TREE_ID", parent},
                                {"SUBJECT_ID", 1},
                                {"TREE_TITLE", QString("节点%1").arg(id)},
                                {"LEVEL_TYPE", type},
                                {"ORDERNUMBER", id}});
    }
    // The rows come in pairs that separate literal from wildcard matching: 1002 against 1003 for
    // the percent sign, and 1004 against 1005 for the underscore. Stem 1012 names aspirin but has
    // no choice row, and the expected aspirin hits below leave it out.
    const QJsonArray radio{
        question(1001, 100, "阿司匹林的药理作用"),
        question(1002, 100, "5%葡萄糖注射液"),
        question(1003, 100, "50葡萄糖注射液"),
        question(1004, 100, "剂型a_b"),
        question(1005, 100, "剂型axb"),
        question(1006, 100, "他说'好'就好"),
        question(1007, 100, "路径C:\\x\\y"),
        question(1008, 100, "罕见字\U00020000\U00020001\U00020002"),
        question(1009, 200, "维生素abc缺乏"),
        question(1010, 100, "重复文本在题干"),
        question(1011, 200, "前" + megabyteText() + "后"),
        question(1012, 100, "无选项的阿司匹林"),
    };
    // 1010 holds its text in the stem and in both choices, so one question matches three times.
    QJsonArray radioChoices = choices({{1001, "抑制血小板聚集"},
                                       {1001, "解热镇痛"},
                                       {1002, "ABC"},
                                       {1003, "x"},
                                       {1004, "x"},
                                       {1005, "x"},
                                       {1006, "x"},
                                       {1007, "x"},
                                       {1008, "x"},
                                       {1009, "x"},
                                       {1010, "重复文本在选项一"},
                                       {1010, "重复文本在选项二"},
                                       {1011, "x"}});
    const QJsonArray check{question(2001, 101, "阿司匹林的禁忌证"), question(2002, 101, "其他")};
    const QJsonArray checkChoices = choices({{2001, "消化性溃疡"}, {2002, "哮喘"}});
    // Case 3000 with three sub-questions that all name aspirin; case 3100 with one; a stand-alone 3200.
    const QJsonArray cases{question(3000, 102, "病例：患者男，56岁", -1), question(3001, 102, "问题一 阿司匹林", 3000),
                           question(3002, 102, "问题二 阿司匹林", 3000),  question(3003, 102, "问题三", 3000),
                           question(3100, 102, "病例：患者女", -1),       question(3101, 102, "问题四", 3100),
                           question(3200, 102, "独立题 氯化钠", -1)};
    // 3003 names aspirin only in a choice, so case 3000 matches through two stems and one choice.
    // 3100 can be found only through its sub-question's choice.
    const QJsonArray caseChoices =
        choices({{3001, "x"}, {3002, "x"}, {3003, "可用阿司匹林"}, {3101, "某选项"}, {3200, "x"}});
    // Each array is keyed by the table name it fills in the program folder.
    return QJsonDocument(QJsonObject{{"ICOM_QUESTION_TREE_TABLE", tree},
                                     {"ICOM_RADIO_LEVEL_TABLE", radio},
                                     {"ICOM_RADIO_QUESTION_TABLE", radioChoices},
                                     {"ICOM_CHECK_LEVEL_TABLE", check},
                                     {"ICOM_CHECK_QUESTION_TABLE", checkChoices},
                                     {"ICOM_ALL_LEVEL_TABLE", cases},
                                     {"ICOM_ALL_QUESTION_TABLE", caseChoices}})
        .toJson(QJsonDocument::Compact);
}

// The static means the megabyte-sized bank is built once per process and then shared by every
// init.
const QByteArray& bank() {
    static const QByteArray source = bankSource();
    return source;
}

// The letters s, m and c set the three SearchKinds members in declaration order. A string with
// none of them, such as "", asks for no kind.
SearchKinds kindsOf(const QString& letters) {
    return {letters.contains('s'), letters.contains('m'), letters.contains('c')};
}

// If the widget lookup returns null, QVERIFY records the failure and returns from this helper
// before mouseClick can dereference the pointer.
void click(QWidget* w) {
    QVERIFY(w);
    QTest::mouseClick(w, Qt::LeftButton);
}

} // namespace

// Qt Test runs each private slot, and every data row of a slot, between init and cleanup, so each
// run starts with a fresh folder and database.
class TestSearch : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void findsByStemAndChoice_data();
    void findsByStemAndChoice();
    void hostileTextsAreFoundExactly_data();
    void hostileTextsAreFoundExactly();
    void searchTextIsTrimmedAndCountedByCharacter_data();
    void searchTextIsTrimmedAndCountedByCharacter();
    void noKindKeepsThePreviousHits();
    void shortTextEmptiesTheList_data();
    void shortTextEmptiesTheList();
    void failingStatementKeepsHitsStoredBeforeIt();

    void windowKeepsTicksAndEmptiesText();
    void windowReportsEachFailure();
    void closingTheSearchLoadsItsHits();

private:
    // "level_id@tree_id#LEVEL_TYPE" of list 4, in the order stored.
    QStringList hits();
    QList<qint64> nodes();
    SearchOutcome search(const QString& text, const QString& kinds);

    std::unique_ptr<testsupport::TestProgramFolder> folder_;
    std::unique_ptr<store::TDm_Sqlite> dm_;
    std::unique_ptr<collections::CollectionStore> store_;
    std::unique_ptr<app::Startup> startup_;
};

void TestSearch::init() {
    folder_ = std::make_unique<testsupport::TestProgramFolder>(bank());
    // The global path is set before anything opens, so code that reads the program's path finds
    // this test folder.
    common::program().AppPath = folder_->appPath();
    dm_ = std::make_unique<store::TDm_Sqlite>();
    dm_->open(folder_->appPath());
    // The store refers to *dm_, so it has to be destroyed before dm_.
    store_ = std::make_unique<collections::CollectionStore>(*dm_);
}

void TestSearch::cleanup() {
    // Teardown runs in reverse order of dependency: the program first, then the store before the
    // database it refers to, then the folder last after the database on its path is closed.
    // closingTheSearchLoadsItsHits has already reset dm_, and resetting an empty pointer does
    // nothing.
    startup_.reset();
    store_.reset();
    dm_.reset();
    folder_.reset();
}

QStringList TestSearch::hits() {
    QStringList out;
    const store::ResultSet rows = dm_->connection().select(
        "select level_id, tree_id, LEVEL_TYPE from tbl_collect where FUNCTION_TYPE=4 order by rowid");
    for (const auto& row : rows.rows) {
        out << QString("%1@%2#%3").arg(row[0].toLongLong()).arg(row[1].toLongLong()).arg(row[2].toLongLong());
    }
    return out;
}

QList<qint64> TestSearch::nodes() {
    QList<qint64> out;
    for (const auto& row :
         dm_->connection().select("select TREE_ID from COLLECT_TREE where FUNCTION_TYPE=4 order by TREE_ID").rows) {
        out << row[0].toLongLong();
    }
    return out;
}

SearchOutcome TestSearch::search(const QString& text, const QString& kinds) {
    // A new QuestionSearch is made for every call. Only the outcome is returned, because the tests
    // read the effects from the database.
    return QuestionSearch(*dm_, *store_).run(text, kindsOf(kinds)).outcome;
}

void TestSearch::findsByStemAndChoice_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("kinds");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("single by stem") << "药理作用"
                                    << "s" << QStringList{"1001@100#1"};
    QTest::newRow("single by choice") << "血小板"
                                      << "s" << QStringList{"1001@100#1"};
    QTest::newRow("multiple by stem") << "禁忌证"
                                      << "m" << QStringList{"2001@101#2"};
    QTest::newRow("multiple by choice") << "性溃疡"
                                        << "m" << QStringList{"2001@101#2"};
    QTest::newRow("case by sub-question stem") << "问题一"
                                               << "c" << QStringList{"3000@102#3"};
    QTest::newRow("case by sub-question choice") << "某选项"
                                                 << "c" << QStringList{"3100@102#3"};
    QTest::newRow("stand-alone case question is itself") << "氯化钠"
                                                         << "c" << QStringList{"3200@102#3"};
    // Three sub-questions of case 3000 match (two stems, one choice): the case is stored once.
    QTest::newRow("all kinds in order, case once") << "阿司匹林"
                                                   << "smc" << QStringList{"1001@100#1", "2001@101#2", "3000@102#3"};
    QTest::newRow("unticked kinds are not searched") << "阿司匹林"
                                                     << "m" << QStringList{"2001@101#2"};
    QTest::newRow("stem and two choices: once") << "重复文本"
                                                << "s" << QStringList{"1010@100#1"};
    // Mixed case matches the choice "ABC" of 1002 and the stem "abc" of 1009, across both
    // chapters.
    QTest::newRow("latin letters without regard to case") << "aBc"
                                                          << "s" << QStringList{"1002@100#1", "1009@200#1"};
    QTest::newRow("no match") << "不存在的文字"
                              << "smc" << QStringList{};
}

void TestSearch::findsByStemAndChoice() {
    QFETCH(QString, text);
    QFETCH(QString, kinds);
    QFETCH(QStringList, expected);
    // The search has to finish as Done before its stored rows are checked.
    QCOMPARE(search(text, kinds), SearchOutcome::Done);
    QStringList found = hits();
    // Within one kind the rows come in the database's order; the kinds come in their fixed order.
    QStringList sorted = found;
    // A stable sort on the type after '#' leaves the list unchanged only if the kinds were already
    // grouped in single, multiple, case order. Ties keep their place, so the order within a kind
    // is not tested.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const QString& a, const QString& b) { return a.section('#', 1) < b.section('#', 1); });
    QCOMPARE(found, sorted);
    // Sorting after the order check compares the hits as a set.
    std::sort(found.begin(), found.end());
    QCOMPARE(found, expected);
    // Every hit hangs under its node path in the list's tree.
    QList<qint64> expectedNodes;
    for (const QString& hit : expected) {
        const qint64 node = hit.section('@', 1).section('#', 0, 0).toLongLong();
        // Integer division walks up the id scheme: node 102 gives 102, 10 and 1. For "aBc", nodes
        // 100 and 200 give 1, 2, 10, 20, 100 and 200 after sorting.
        for (qint64 n : {node, node / 10, node / 100}) {
            if (!expectedNodes.contains(n)) {
                expectedNodes << n;
            }
        }
    }
    std::sort(expectedNodes.begin(), expectedNodes.end());
    QCOMPARE(nodes(), expectedNodes);
}

void TestSearch::hostileTextsAreFoundExactly_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("percent is itself") << "5%葡萄糖" << QStringList{"1002@100#1"};
    QTest::newRow("underscore is itself") << "型a_b" << QStringList{"1004@100#1"};
    // No stem contains three literal percent signs, so an empty result shows the signs are not
    // treated as wildcards.
    QTest::newRow("only percent signs") << "%%%" << QStringList{};
    QTest::newRow("only underscores") << "___" << QStringList{};
    QTest::newRow("single quote") << "'好'" << QStringList{"1006@100#1"};
    // No stored text contains this string, so any hit would mean the quote changed the query
    // instead of being matched.
    QTest::newRow("quote that would end the pattern") << "好' or '1'='1" << QStringList{};
    QTest::newRow("backslashes") << "C:\\x\\y" << QStringList{"1007@100#1"};
    // The C++ literal is \%\_, which appears in no stem. An empty result shows a backslash does
    // not escape the percent or underscore after it.
    QTest::newRow("escape character before percent") << "\\%\\_" << QStringList{};
    QTest::newRow("outside the BMP") << "\U00020000\U00020001\U00020002" << QStringList{"1008@100#1"};
    QTest::newRow("one megabyte") << megabyteText() << QStringList{"1011@200#1"};
    // Only the letters change (b becomes B), and question 1011 is still found, so Latin case is
    // ignored even at this length.
    QTest::newRow("one megabyte, other letter case") << megabyteText().toUpper() << QStringList{"1011@200#1"};
    // In 1011 the megabyte is followed by 后, not x, so the longer text must find nothing.
    QTest::newRow("one megabyte plus one") << megabyteText() + "x" << QStringList{};
}

void TestSearch::hostileTextsAreFoundExactly() {
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    QCOMPARE(search(text, "smc"), SearchOutcome::Done);
    QCOMPARE(hits(), expected);
}

void TestSearch::searchTextIsTrimmedAndCountedByCharacter_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("characters");
    // Both ends lose spaces, tab, CR, LF, the control \x01 and the ideographic space U+3000, which
    // leaves 4 characters.
    QTest::newRow("blanks and controls at the ends") << " \t\r\n阿司匹林\x01 \u3000"
                                                     << "阿司匹林" << 4;
    QTest::newRow("inner blanks stay") << "  a b  "
                                       << "a b" << 3;
    // Four UTF-16 units count as two characters, because characterCount counts code points, not
    // QChars.
    QTest::newRow("outside the BMP counts one") << "\U00020000\U00020001"
                                                << "\U00020000\U00020001" << 2;
    QTest::newRow("nothing left") << " \t "
                                  << "" << 0;
}

void TestSearch::searchTextIsTrimmedAndCountedByCharacter() {
    QFETCH(QString, typed);
    QFETCH(QString, text);
    QFETCH(int, characters);
    QCOMPARE(QuestionSearch::searchText(typed), text);
    QCOMPARE(QuestionSearch::characterCount(QuestionSearch::searchText(typed)), characters);
}

void TestSearch::noKindKeepsThePreviousHits() {
    QCOMPARE(search("阿司匹林", "s"), SearchOutcome::Done);
    const QStringList before = hits();
    QVERIFY(!before.isEmpty());
    // With no kind ticked, the NoKind outcome leaves the stored list exactly as the earlier search
    // wrote it.
    QCOMPARE(search("溃疡", ""), SearchOutcome::NoKind);
    QCOMPARE(hits(), before);
    QCOMPARE(QuestionSearch::message(SearchOutcome::NoKind), QString("请选择查询范围！"));
}

void TestSearch::shortTextEmptiesTheList_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("two characters") << "阿司";
    // Trimming happens before counting, so this five-unit text counts as two characters and is too
    // short.
    QTest::newRow("three blanks and two characters") << "   ab";
    // Four UTF-16 units but two characters, so this is also too short.
    QTest::newRow("two characters outside the BMP") << "\U00020000\U00020001";
    QTest::newRow("empty") << "";
}

void TestSearch::shortTextEmptiesTheList() {
    QFETCH(QString, text);
    QCOMPARE(search("阿司匹林", "smc"), SearchOutcome::Done);
    QVERIFY(!hits().isEmpty());
    // A TooShort search clears both the hits and their tree nodes, not just skips the write.
    QCOMPARE(search(text, "smc"), SearchOutcome::TooShort);
    QCOMPARE(hits(), QStringList{});
    QCOMPARE(nodes(), QList<qint64>{});
    QCOMPARE(QuestionSearch::message(SearchOutcome::TooShort),
             QString("您输入的查询条件不符合,请重新输入，必须大于2个字！"));
}

void TestSearch::failingStatementKeepsHitsStoredBeforeIt() {
    // The multiple-choice statement fails: the single-choice hits found before it stay, the case kind is not reached.
    dm_->connection().execute("drop table ICOM_CHECK_QUESTION_TABLE");
    QCOMPARE(search("阿司匹林", "smc"), SearchOutcome::Failed);
    // The single-choice hit and its node path 1, 10, 100 survive the failure, and no case hit is
    // added.
    QCOMPARE(hits(), QStringList{"1001@100#1"});
    QCOMPARE(nodes(), (QList<qint64>{1, 10, 100}));
    // No transaction is left open after the failure.
    QVERIFY(!dm_->connection().inTransaction());
    QCOMPARE(QuestionSearch::message(SearchOutcome::Failed), QString("您输入的查询条件不符合,请不要输入特殊字符！"));
}

void TestSearch::windowKeepsTicksAndEmptiesText() {
    folder_->copyPictures();
    practice::TFrm_Problem_Search window(*dm_);
    QCOMPARE(window.objectName(), QString("Frm_Problem_Search"));
    QCOMPARE(window.size(), QSize(450, 244));
    // Counts searchClosed emissions so each way of closing can be checked.
    QSignalSpy closed(&window, &practice::TFrm_Problem_Search::searchClosed);
    auto* edit = window.findChild<QLineEdit*>("Edit1");
    auto* single = window.findChild<QCheckBox*>("RadioProblem");
    auto* caseKind = window.findChild<QCheckBox*>("ReadProblem");

    window.showSearch();
    QVERIFY(window.isVisible());
    QVERIFY(window.isModal());
    single->setChecked(true);
    caseKind->setChecked(true);
    edit->setText("阿司匹林");
    click(window.findChild<QPushButton*>("Button1"));
    QVERIFY(window.isVisible()); // the window stays open after a search
    // Only single and case are ticked, so the multiple-choice 2001 is not stored.
    QCOMPARE(hits(), (QStringList{"1001@100#1", "3000@102#3"}));
    click(window.findChild<QPushButton*>("Button3"));
    QVERIFY(!window.isVisible());
    QCOMPARE(closed.size(), 1);

    window.showSearch();
    // Reopening clears the text but keeps each box's tick from the previous showing.
    QCOMPARE(edit->text(), QString());
    QVERIFY(single->isChecked());
    QVERIFY(!window.findChild<QCheckBox*>("MultiProblem")->isChecked());
    QVERIFY(caseKind->isChecked());
    // Closing without searching keeps the hits.
    click(window.findChild<QWidget*>("imgClose"));
    QVERIFY(!window.isVisible());
    QCOMPARE(closed.size(), 2);
    QCOMPARE(hits(), (QStringList{"1001@100#1", "3000@102#3"}));
}

void TestSearch::windowReportsEachFailure() {
    folder_->copyPictures();
    practice::TFrm_Problem_Search window(*dm_);
    auto* edit = window.findChild<QLineEdit*>("Edit1");
    auto* button1 = window.findChild<QPushButton*>("Button1");
    window.showSearch();
    edit->setText("阿司匹林");
    {
        QString text;
        bool plain = false;
        // The first notice, for no kind ticked, comes as a plain QMessageBox. The later ones are
        // boxes found by their lblText label and answered with Return.
        testsupport::ModalAnswer answer([&](QWidget* box) {
            auto* plainBox = qobject_cast<QMessageBox*>(box);
            plain = plainBox != nullptr;
            text = plainBox ? plainBox->text() : QString();
            box->close();
        });
        click(button1);
        QVERIFY(answer.answered());
        QVERIFY(plain);
        QCOMPARE(text, QString("请选择查询范围！"));
    }
    // With a kind ticked, the loop reaches the too-short notice and then the failed-statement
    // notice.
    window.findChild<QCheckBox*>("MultiProblem")->setChecked(true);
    for (const auto& [typed, notice] :
         {std::pair{QString("ab"), QString("您输入的查询条件不符合,请重新输入，必须大于2个字！")},
          std::pair{QString("阿司匹林"), QString("您输入的查询条件不符合,请不要输入特殊字符！")}}) {
        if (typed == "阿司匹林") {
            // The table is dropped only before the second text, so the too-short case runs against
            // an intact database.
            dm_->connection().execute("drop table ICOM_CHECK_QUESTION_TABLE");
        }
        edit->setText(typed);
        QString text;
        testsupport::ModalAnswer answer([&](QWidget* box) {
            auto* label = box->findChild<QLabel*>("lblText");
            text = label ? label->text() : QString();
            QTest::keyClick(box, Qt::Key_Return);
        });
        click(button1);
        QVERIFY(answer.answered());
        QCOMPARE(text, notice);
        // The window stays open after each notice, so the user can fix the input.
        QVERIFY(window.isVisible());
    }
}

void TestSearch::closingTheSearchLoadsItsHits() {
    // The test's own database connection is closed before the whole program starts on the same
    // folder.
    dm_.reset();
    folder_->copyPictures();
    startup_ = std::make_unique<app::Startup>(folder_->appPath(), app::Timings{50, 60000});
    startup_->setQuit([] {});
    startup_->start();
    app::TFrm_Main* main = startup_->Frm_Main();
    // Polls for up to 6000 ms until the main form shows.
    QTRY_VERIFY_WITH_TIMEOUT(main->isVisible(), 6000);
    practice::TFrm_Problem_Search* window = startup_->Frm_Problem_Search();
    QVERIFY(window);
    auto* tree = main->findChild<QTreeWidget*>("dxDBTreeView3");

    main->Img_ProblemSearchClick();
    // The click selects function type 4, the same list number that hits() and nodes() read.
    QCOMPARE(main->main_function_type, QString("4"));
    QVERIFY(main->findChild<QWidget*>("rzpnlCommon")->isVisible());
    QVERIFY(window->isVisible());
    window->findChild<QCheckBox*>("RadioProblem")->setChecked(true);
    window->findChild<QLineEdit*>("Edit1")->setText("阿司匹林");
    click(window->findChild<QPushButton*>("Button1"));
    click(window->findChild<QPushButton*>("Button3"));
    QVERIFY(tree->isEnabled());
    // Only 1001 was found, under 1, 10 and 100, so the reloaded tree has the single root 节点1.
    QCOMPARE(tree->topLevelItemCount(), 1);
    QCOMPARE(tree->topLevelItem(0)->text(0), QString("节点1"));

    // A search that finds nothing: the tree is emptied and disabled, with the notice.
    main->Img_ProblemSearchClick();
    window->findChild<QLineEdit*>("Edit1")->setText("不存在的文字");
    click(window->findChild<QPushButton*>("Button1"));
    QString text;
    // The answer is set up before Button3 because the nothing-found notice appears when the window
    // closes, not when the search runs.
    testsupport::ModalAnswer answer([&](QWidget* box) {
        auto* label = box->findChild<QLabel*>("lblText");
        text = label ? label->text() : QString();
        QTest::keyClick(box, Qt::Key_Return);
    });
    click(window->findChild<QPushButton*>("Button3"));
    QVERIFY(answer.answered());
    QCOMPARE(text, QString("没有查询到符合条件的记录！"));
    // After a search that found nothing, the tree is both emptied and disabled.
    QVERIFY(!tree->isEnabled());
    QCOMPARE(tree->topLevelItemCount(), 0);
}

WEB_TEST_MAIN(TestSearch)
#include "tst_search.moc"
