#include "app/Startup.h"
#include "app/untMain.h"
#include "collections/CollectionStore.h"
#include "common/QueryTreeView.h"
#include "practice/QuestionBankView.h"
#include "practice/SyllabusView.h"
#include "practice/UntProblem.h"
#include "store/Connection.h"
#include "store/unt_DmQx.h"
#include "support/TestBank.h"
#include "support/WebTestMain.h"

#include <QAccessible>
#include <QHelpEvent>
#include <QLabel>
#include <QToolTip>
#include <QtTest>

using namespace app;

namespace {

// Syllabus headings 3 and 4 name each other as parent.
const QByteArray kSyllabusPair = R"({
 "ICOM_OUTLINE_TABLE": [
   {"OUTLINE_ID": 1, "ICO_OUTLINE_ID": 0, "OUTLINE_TITLE": "药学"},
   {"OUTLINE_ID": 2, "ICO_OUTLINE_ID": 1, "OUTLINE_TITLE": "药理"},
   {"OUTLINE_ID": 3, "ICO_OUTLINE_ID": 4, "OUTLINE_TITLE": "甲"},
   {"OUTLINE_ID": 4, "ICO_OUTLINE_ID": 3, "OUTLINE_TITLE": "乙"}]
})";

// A loop of three headings with a fourth hanging below it, and a heading that is its own parent.
const QByteArray kSyllabusRing = R"({
 "ICOM_OUTLINE_TABLE": [
   {"OUTLINE_ID": 9, "ICO_OUTLINE_ID": 8, "OUTLINE_TITLE": "挂在环下"},
   {"OUTLINE_ID": 6, "ICO_OUTLINE_ID": 8, "OUTLINE_TITLE": "丙"},
   {"OUTLINE_ID": 7, "ICO_OUTLINE_ID": 6, "OUTLINE_TITLE": "丁"},
   {"OUTLINE_ID": 8, "ICO_OUTLINE_ID": 7, "OUTLINE_TITLE": "戊"},
   {"OUTLINE_ID": 5, "ICO_OUTLINE_ID": 5, "OUTLINE_TITLE": "自己"}]
})";

// A node whose TREE_ID is -1 under a root: the root's parent -1 then names that node.
const QByteArray kTreeMinusOne = R"({
 "ICOM_QUESTION_TREE_TABLE": [
   {"TREE_ID": 1, "ICO_TREE_ID": -1, "TREE_TITLE": "药学", "LEVEL_TYPE": 0, "ORDERNUMBER": 1},
   {"TREE_ID": 10, "ICO_TREE_ID": 1, "TREE_TITLE": "药理学", "LEVEL_TYPE": 0, "ORDERNUMBER": 2},
   {"TREE_ID": -1, "ICO_TREE_ID": 1, "TREE_TITLE": "负一", "LEVEL_TYPE": 0, "ORDERNUMBER": 3},
   {"TREE_ID": 100, "ICO_TREE_ID": 10, "TREE_TITLE": "第1章", "LEVEL_TYPE": 1, "ORDERNUMBER": 4}]
})";

// Two roots, each named again by a second row under the other root.
const QByteArray kTreeDuplicateIds = R"({
 "ICOM_QUESTION_TREE_TABLE": [
   {"TREE_ID": 1, "ICO_TREE_ID": -1, "TREE_TITLE": "药学", "LEVEL_TYPE": 0, "ORDERNUMBER": 1},
   {"TREE_ID": 2, "ICO_TREE_ID": -1, "TREE_TITLE": "中药学", "LEVEL_TYPE": 0, "ORDERNUMBER": 2},
   {"TREE_ID": 2, "ICO_TREE_ID": 1, "TREE_TITLE": "重复二", "LEVEL_TYPE": 0, "ORDERNUMBER": 3},
   {"TREE_ID": 1, "ICO_TREE_ID": 2, "TREE_TITLE": "重复一", "LEVEL_TYPE": 0, "ORDERNUMBER": 4}]
})";

// Chapters 100 and 101 name each other as parent, chapter 200 names itself; 10 > 1 > the node -1 > 1 again.
const QByteArray kCollectLoops = R"({
 "ICOM_QUESTION_TREE_TABLE": [
   {"TREE_ID": 1, "ICO_TREE_ID": -1, "TREE_TITLE": "药学", "LEVEL_TYPE": 0, "ORDERNUMBER": 1},
   {"TREE_ID": -1, "ICO_TREE_ID": 1, "TREE_TITLE": "负一", "LEVEL_TYPE": 0, "ORDERNUMBER": 2},
   {"TREE_ID": 10, "ICO_TREE_ID": 1, "TREE_TITLE": "药理学", "LEVEL_TYPE": 0, "ORDERNUMBER": 3},
   {"TREE_ID": 100, "ICO_TREE_ID": 101, "TREE_TITLE": "甲", "LEVEL_TYPE": 1, "ORDERNUMBER": 4},
   {"TREE_ID": 101, "ICO_TREE_ID": 100, "TREE_TITLE": "乙", "LEVEL_TYPE": 1, "ORDERNUMBER": 5},
   {"TREE_ID": 200, "ICO_TREE_ID": 200, "TREE_TITLE": "自己", "LEVEL_TYPE": 1, "ORDERNUMBER": 6}]
})";

// Every caption is markup that a rich-text widget would act on; /dev/zero never ends when read as a picture.
const QString kSubject = QStringLiteral("<img src=/dev/zero>主管药师");
const QString kChapter = QStringLiteral("<img src=/dev/zero>第1章 <b>总论</b>");
const QByteArray kMarkupCaptions = R"({
 "kemu": [{"ID": "<img src=/dev/zero>主管药师", "mz": "zgys"}],
 "ICOM_OUTLINE_TABLE": [
   {"OUTLINE_ID": 1, "ICO_OUTLINE_ID": 0, "OUTLINE_TITLE": "<img src=/dev/zero>大纲"},
   {"OUTLINE_ID": 2, "ICO_OUTLINE_ID": 1, "OUTLINE_TITLE": "<b>第一单元</b> &amp; <i>x</i>"}],
 "ICOM_QUESTION_TREE_TABLE": [
   {"TREE_ID": 1, "ICO_TREE_ID": -1, "TREE_TITLE": "<img src=/dev/zero>药学", "LEVEL_TYPE": 0, "ORDERNUMBER": 1},
   {"TREE_ID": 10, "ICO_TREE_ID": 1, "TREE_TITLE": "<table><tr><td>药理学", "LEVEL_TYPE": 0, "ORDERNUMBER": 2},
   {"TREE_ID": 100, "ICO_TREE_ID": 10, "TREE_TITLE": "<img src=/dev/zero>第1章 <b>总论</b>", "LEVEL_TYPE": 1,
    "ORDERNUMBER": 3}],
 "ICOM_RADIO_LEVEL_TABLE": [{"LEVEL_ID": 1, "TREE_ID": 100, "LEVEL_CODE": 1, "LEVEL_VALUE": "题干",
   "EXPLAIN_VALUE": "略", "config_id": 1}]
})";

// The text a widget presents, as assistive technology reads it: a label that takes its text as rich text presents
// the text of the document it makes of it.
QString presentedText(QWidget* widget) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name) : QString();
}

// Shows a node's tool tip as hovering does and returns the label that shows it.
QLabel* showToolTip(common::QueryTreeView* tree, QTreeWidgetItem* node) {
    tree->scrollToItem(node);
    const QPoint at = tree->visualItemRect(node).center();
    QHelpEvent help(QEvent::ToolTip, at, tree->viewport()->mapToGlobal(at));
    QApplication::sendEvent(tree->viewport(), &help);
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("qtooltip_label") && w->isVisible()) {
            return qobject_cast<QLabel*>(w);
        }
    }
    return nullptr;
}

} // namespace

// Banks that are damaged or made to harm: start-up and every view must end, show text as text and act on nothing.
class TestHostileBanks : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void treeLoopsBuildFiniteTrees_data();
    void treeLoopsBuildFiniteTrees();
    void collectionWalksStopOnLoops();
    void captionsShowAsText();

private:
    Startup* startOn(const testsupport::TestProgramFolder& folder);
    std::unique_ptr<Startup> startup_;
};

Startup* TestHostileBanks::startOn(const testsupport::TestProgramFolder& folder) {
    startup_ = std::make_unique<Startup>(folder.appPath());
    startup_->setQuit([] {});
    startup_->start();
    return startup_.get();
}

void TestHostileBanks::cleanup() {
    QToolTip::hideText();
    startup_.reset();
}

void TestHostileBanks::treeLoopsBuildFiniteTrees_data() {
    QTest::addColumn<QByteArray>("bank");
    QTest::newRow("syllabus pair") << kSyllabusPair;
    QTest::newRow("syllabus ring, branch and self") << kSyllabusRing;
    QTest::newRow("question tree -1 under a root") << kTreeMinusOne;
    QTest::newRow("question tree duplicate ids") << kTreeDuplicateIds;
}

void TestHostileBanks::treeLoopsBuildFiniteTrees() {
    QFETCH(QByteArray, bank);
    testsupport::TestProgramFolder folder(bank);
    Startup* s = startOn(folder);
    TFrm_Main* main = s->Frm_Main();
    main->show();
    main->Img_KaoSTGClick();
    main->Img_KaoSTKClick();
    for (common::QueryTreeView* tree : {main->syllabusView()->tree(), main->questionBankView()->tree()}) {
        // Every row is one node, none twice, and the walk over them ends.
        const QList<QTreeWidgetItem*> nodes = tree->nodesInTreeOrder();
        QCOMPARE(nodes.size(), tree->query()->rowCount());
        QSet<int> rows;
        for (QTreeWidgetItem* node : nodes) {
            rows.insert(tree->rowOf(node));
        }
        QCOMPARE(rows.size(), nodes.size());
        QVERIFY(rows.isEmpty() || tree->topLevelItemCount() > 0);
    }
    // A row whose parent names no row is still a root.
    QTreeWidgetItem* first = main->syllabusView()->tree()->nodeAt(0);
    if (bank == kSyllabusPair) {
        QCOMPARE(first->text(0), QString("药学"));
        QCOMPARE(first->parent(), nullptr);
    }
}

void TestHostileBanks::collectionWalksStopOnLoops() {
    testsupport::TestProgramFolder folder(kCollectLoops);
    store::TDm_Sqlite dm;
    dm.open(folder.appPath());
    collections::CollectionStore store(dm);
    const auto nodes = [&dm] {
        QList<qint64> ids;
        for (const auto& row : dm.connection().select("select TREE_ID from COLLECT_TREE order by TREE_ID").rows) {
            ids << row.at(0).toLongLong();
        }
        return ids;
    };
    store.AddFavourite({1, 1, 100});
    QCOMPARE(nodes(), (QList<qint64>{100, 101}));
    store.AddFavourite({2, 1, 200});
    QCOMPARE(nodes(), (QList<qint64>{100, 101, 200}));
    store.AddFavourite({3, 1, 10});
    QCOMPARE(nodes(), (QList<qint64>{1, 10, 100, 101, 200}));
    for (qint64 levelId : {1, 2, 3}) {
        store.RemoveFavourite({levelId, 1, levelId == 1 ? 100 : levelId == 2 ? 200 : 10});
    }
    QCOMPARE(nodes(), QList<qint64>{});
}

void TestHostileBanks::captionsShowAsText() {
    testsupport::TestProgramFolder folder(kMarkupCaptions);
    Startup* s = startOn(folder);
    TFrm_Main* main = s->Frm_Main();
    main->show();
    auto* subject = main->findChild<QLabel*>(QStringLiteral("Label1"));
    QCOMPARE(subject->text(), kSubject);
    QCOMPARE(presentedText(subject), kSubject);
    main->grab(); // painting ends

    // Tree captions and their hints.
    main->Img_KaoSTGClick();
    for (common::QueryTreeView* tree : {main->syllabusView()->tree(), main->questionBankView()->tree()}) {
        if (tree == main->questionBankView()->tree()) {
            main->Img_KaoSTKClick();
        }
        tree->expandAll();
        for (QTreeWidgetItem* node : tree->nodesInTreeOrder()) {
            QLabel* tip = showToolTip(tree, node);
            QVERIFY2(tip, qPrintable(node->text(0)));
            QCOMPARE(presentedText(tip), node->text(0));
            tip->grab();
        }
        QVERIFY(tree->nodeAt(0)->text(0).startsWith(QStringLiteral("<img")));
        tree->grab();
    }

    // The chapter's title in its practice window.
    main->questionBankView()->CRDBGrid1DblClick();
    practice::TFrm_Problem* window = main->questionBankView()->currentProblemWindow();
    QVERIFY(window);
    QCOMPARE(presentedText(window->Lbl_Title), kChapter);
    window->grab();
    delete window;
}

WEB_TEST_MAIN(TestHostileBanks)
#include "tst_hostile_banks.moc"
