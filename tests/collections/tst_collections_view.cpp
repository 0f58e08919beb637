/*
 * Drives the collections view inside the real main window on the sample bank, with pages rendered
 * by the web engine, and drives the notes editor. Each test gets a fresh folder, data module and
 * main window from init. It fills lists through CollectionStore, enters a list with
 * showCollection, selects a node with showNode, and then reads the page by script. Message boxes
 * and the notes editor block the code that opens them, so an Answerer created beforehand answers
 * them from a timer and records what they said for the checks.
 */
#include "app/untMain.h"
#include "collections/CollectionStore.h"
#include "collections/CollectionsView.h"
#include "collections/QuestionDisplay.h"
#include "collections/UntNotes.h"
#include "common/Program.h"
#include "common/QueryTreeView.h"
#include "pages/PageView.h"
#include "store/unt_DmQx.h"
#include "support/PageInput.h"
#include "support/PageKeys.h"
#include "support/TestBank.h"
#include "support/WebTestMain.h"

#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>
#include <deque>
#include <memory>

using collections::CollectionStore;
using collections::CollectionsView;
using collections::TFrm_Notes;

namespace {

// Runs a script in the page and returns its result as text. The scripts below wrap booleans and
// counts in String() so that they compare as plain strings.
QString js(pages::PageView* view, const QString& script) {
    return pages::EvaluatePageScript(view, script).toString();
}

// Answers every modal window that opens while it lives, as the user would, and keeps what the boxes said: plain
// message boxes ("plain:<text>") are confirmed; the program's notices ("notice:<text>") get the next scripted answer
// ("yes" or "no"; "yes" when none is left); a notes editor is handed to `onEditor`.
class Answerer : public QObject {
public:
    // The timer keeps firing inside the nested event loop of a modal window, so a box opened by
    // the code under test gets answered while that code waits for it.
    Answerer() {
        connect(&timer_, &QTimer::timeout, this, &Answerer::poll);
        timer_.start(10);
    }
    QStringList shown;
    std::deque<QString> replies;
    std::function<void(TFrm_Notes*)> onEditor;

private:
    void poll() {
        // Only the topmost modal window is looked at on each tick, and it must be visible before
        // it is answered.
        QWidget* w = QApplication::activeModalWidget();
        // Boxes live on the stack: a new one can take the address of one answered before, which is gone by then.
        if (!w || !w->isVisible() ||
            std::any_of(handled_.cbegin(), handled_.cend(), [w](const QPointer<QWidget>& h) { return h == w; })) {
            return;
        }
        handled_.append(w);
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            shown << "plain:" + box->text();
            // Plain boxes are confirmed with their Ok button.
            box->button(QMessageBox::Ok)->click();
        } else if (w->objectName() == "FrmMessageBox") {
            shown << "notice:" + w->findChild<QLabel*>("lblText")->text();
            QString reply = "yes";
            if (!replies.empty()) {
                reply = replies.front();
                replies.pop_front();
            }
            if (reply == "yes") {
                // Return accepts the notice, which counts as "yes"; closing the notice counts as
                // "no".
                QTest::keyClick(w, Qt::Key_Return);
            } else {
                w->close();
            }
        } else if (auto* editor = qobject_cast<TFrm_Notes*>(w)) {
            // The editor is handed to onEditor; with no handler set, it is simply closed.
            shown << "editor";
            // Out of this poll: the editor's own boxes open inside the handler and must be answered by the poll.
            QTimer::singleShot(0, this, [this, editor = QPointer<TFrm_Notes>(editor)] {
                if (editor && onEditor) {
                    onEditor(editor);
                } else if (editor) {
                    editor->close();
                }
            });
        }
    }

    QTimer timer_;
    // Guarded pointers. Once a handled box is destroyed its entry turns null and no longer
    // matches, so a new box at the same address is answered.
    QList<QPointer<QWidget>> handled_;
};

} // namespace

// The collections view in the main window, on the sample bank, in the real web engine; and the notes editor.
class TestCollectionsView : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void emptyListEntry_data();
    void emptyListEntry();
    void nodePageShowsCollectedQuestions_data();
    void nodePageShowsCollectedQuestions();
    void nodeWithChildrenKeepsPage();
    void pageFollowsTheSelection();
    void keysAnswerInTheList();
    void removedFavouriteStaysOnPage();
    void nodesAddedShowAtOnce();
    void notesGoBothWays();
    void noteTextComesBackExactly_data();
    void noteTextComesBackExactly();
    void editorAsksBeforeDiscarding();
    void editorQuestionIsReadOnly_data();
    void editorQuestionIsReadOnly();

private:
    qint64 scalar(const QString& sql);
    QList<qint64> levelIds(const QString& sql);
    // Selects the node of `treeId` in the collections tree and shows its page.
    void showNode(qint64 treeId);
    CollectionsView* view() const { return main_->collectionsView(); }

    std::unique_ptr<testsupport::TestProgramFolder> folder_;
    std::unique_ptr<store::TDm_Sqlite> dm_;
    std::unique_ptr<app::TFrm_Main> main_;
};

void TestCollectionsView::init() {
    // AppPath is set to the test folder, into which copyPictures has put the pictures, before the
    // data module and the main window are made.
    folder_ = std::make_unique<testsupport::TestProgramFolder>();
    folder_->copyPictures();
    common::program().AppPath = folder_->appPath();
    dm_ = std::make_unique<store::TDm_Sqlite>();
    dm_->open(folder_->appPath());
    main_ = std::make_unique<app::TFrm_Main>(3600000);
    main_->attachData(*dm_);
    // Shown, so that tree items have rectangles to click and pages can render.
    main_->show();
}

void TestCollectionsView::cleanup() {
    // The main window was attached to *dm_, so it goes first, and the folder goes last.
    main_.reset();
    dm_.reset();
    folder_.reset();
}

qint64 TestCollectionsView::scalar(const QString& sql) {
    return dm_->connection().select(sql).rows.at(0).at(0).toLongLong();
}

QList<qint64> TestCollectionsView::levelIds(const QString& sql) {
    QList<qint64> ids;
    for (const auto& row : dm_->connection().select(sql).rows) {
        ids << row.at(0).toLongLong();
    }
    return ids;
}

// Tree items map to rows of Qry_Tree_KsProblem through rowOf, so the node is matched on that row's
// TREE_ID. The click handler is then called directly, and the wait lets the new page finish
// loading.
void TestCollectionsView::showNode(qint64 treeId) {
    common::QueryTreeView* tree = view()->dxDBTreeView3;
    for (QTreeWidgetItem* node : tree->nodesInTreeOrder()) {
        if (dm_->Qry_Tree_KsProblem.valueAt(tree->rowOf(node), "TREE_ID").toLongLong() == treeId) {
            tree->selectNode(node);
            view()->dxDBTreeView3Click();
            QVERIFY(pages::WaitForPageReady(view()->wb2));
            return;
        }
    }
    QFAIL(qPrintable(QString("node %1 not in the tree").arg(treeId)));
}

void TestCollectionsView::emptyListEntry_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<bool>("clearsPage");
    // Kinds 1 to 4 are the FUNCTION_TYPE values used below: favourites, notes, wrong answers and
    // search hits.
    QTest::newRow("favourites") << 1 << "notice:当前还没有收藏记录！" << true;
    QTest::newRow("notes keep the page") << 2 << "notice:当前还没有学习笔记！" << false;
    QTest::newRow("wrong answers say nothing") << 3 << "" << true;
    QTest::newRow("search hits") << 4 << "notice:没有查询到符合条件的记录！" << true;
}

void TestCollectionsView::emptyListEntry() {
    QFETCH(int, kind);
    QFETCH(QString, notice);
    QFETCH(bool, clearsPage);
    // A marker paragraph shows whether entering the empty list replaced the page. Only the notes
    // list keeps it.
    pages::LoadPageHtml(view()->wb2, "<p id=before>旧页</p>");
    QVERIFY(pages::WaitForPageReady(view()->wb2));
    Answerer answers;
    main_->showCollection(static_cast<store::FunctionType>(kind));

    // Entering an empty list shows at most one notice; the wrong-answer list shows none.
    QCOMPARE(answers.shown, notice.isEmpty() ? QStringList() : QStringList{notice});
    QCOMPARE(main_->main_function_type, QString::number(kind));
    QVERIFY(main_->findChild<QWidget*>("rzpnlCommon")->isVisible());
    QVERIFY(!view()->dxDBTreeView3->isEnabled());
    QCOMPARE(view()->dxDBTreeView3->topLevelItemCount(), 0);
    QVERIFY(pages::WaitForPageReady(view()->wb2));
    QCOMPARE(js(view()->wb2, "String(!!document.getElementById('before'))"), clearsPage ? "false" : "true");

    // With a row the tree is enabled and nothing is said.
    CollectionStore store(*dm_);
    // One row in each list on node 1001. After re-entering, the tree shows the three nodes of that
    // node's path.
    store.AddWrongAnswer(10001, 1, 1001);
    store.AddFavourite({10001, 1, 1001});
    store.SaveNote({10001, 1, 1001}, "记");
    store.AddSearchHit(store::SearchHit, 10001, 1, 1001);
    answers.shown.clear();
    main_->showCollection(static_cast<store::FunctionType>(kind));
    QCOMPARE(answers.shown, QStringList());
    QVERIFY(view()->dxDBTreeView3->isEnabled());
    QCOMPARE(view()->dxDBTreeView3->nodesInTreeOrder().size(), 3);
}

void TestCollectionsView::nodePageShowsCollectedQuestions_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<qint64>("treeId");
    QTest::addColumn<QList<qint64>>("collected"); // levelIds collected under treeId with the node's type
    QTest::addColumn<int>("frames");
    QTest::addColumn<QList<qint64>>("shown"); // result_ ids in page order
    QTest::addColumn<QString>("inputScript"); // onclick of the first choice

    // Favourites collected as 10002, 10001, 10002. The page lists 10001 before 10002 and shows
    // 10002 twice, with one frame for each of the three rows.
    QTest::newRow("single choice, one collected twice") << 1 << qint64(1001) << QList<qint64>{10002, 10001, 10002} << 3
                                                        << QList<qint64>{10001, 10002, 10002} << "selectAnswer(this)";
    // No rows are given here: the test collects the chapter's first question itself and expects a
    // checkbox-style choice.
    QTest::newRow("multiple choice") << 1 << qint64(1002) << QList<qint64>{} << 1 << QList<qint64>{} << "";
    QTest::newRow("case sub-question with its case")
        << 2 << qint64(1003) << QList<qint64>{30003} << 1 << QList<qint64>{30003} << "selectAnswer(this)";
    QTest::newRow("exercise: choice and case question")
        << 1 << qint64(1009) << QList<qint64>{40009, 40001} << 2 << QList<qint64>{40001, 40009} << "selectAnswer(this)";
    // Hits on 30001 three times and 30005 once make two frames, with each of their questions shown
    // once, in page order.
    QTest::newRow("search: a case found three times, once, all in its frame")
        << 4 << qint64(1003) << QList<qint64>{30001, 30001, 30005, 30001} << 2
        << QList<qint64>{30002, 30003, 30004, 30006, 30007, 30008} << "selectAnswer(this)";
}

void TestCollectionsView::nodePageShowsCollectedQuestions() {
    QFETCH(int, kind);
    QFETCH(qint64, treeId);
    QFETCH(QList<qint64>, collected);
    QFETCH(int, frames);
    QFETCH(QList<qint64>, shown);
    QFETCH(QString, inputScript);
    // The node's LEVEL_TYPE is used as the type of the favourites and notes collected below.
    const qint64 type = scalar(QString("select LEVEL_TYPE from ICOM_QUESTION_TREE_TABLE where TREE_ID=%1").arg(treeId));
    if (collected.isEmpty()) { // the chapter's first question
        collected =
            levelIds(QString("select LEVEL_ID from ICOM_CHECK_LEVEL_TABLE where TREE_ID=%1 order by LEVEL_CODE limit 1")
                         .arg(treeId));
        shown = collected;
        inputScript = "selectCheckboxAnswer(this)";
    }
    CollectionStore store(*dm_);
    for (const qint64 id : collected) {
        // Search hits are recorded with type 3, whatever the node's type.
        if (kind == store::SearchHit) {
            store.AddSearchHit(store::SearchHit, id, 3, treeId);
        } else if (kind == store::Note) {
            store.SaveNote({id, type, treeId}, "记");
        } else {
            store.AddFavourite({id, type, treeId});
        }
    }
    // A favourite in another list, so the captions are checked against the list's own rows.
    store.AddFavourite({99999, type, treeId});
    main_->showCollection(static_cast<store::FunctionType>(kind));
    showNode(treeId);

    pages::PageView* page = view()->wb2;
    QCOMPARE(js(page, "String(document.querySelectorAll('.wk').length)").toInt(), frames);
    // The result_ ids in page order, each taken as the part after the first underscore.
    const QStringList ids = js(page, "Array.from(document.querySelectorAll('[id^=result_]')).map(e => "
                                     "e.id.split('_')[1]).join(',')")
                                .split(',', Qt::SkipEmptyParts);
    QStringList expected;
    for (const qint64 id : shown) {
        expected << QString::number(id);
    }
    QCOMPARE(ids, expected);
    // Every question stands in a frame, with no anchor; choices only mark the question.
    QCOMPARE(js(page, "String(Array.from(document.querySelectorAll('[id^=result_]')).every(e => e.closest('.wk')))"),
             QString("true"));
    QCOMPARE(js(page, "String(document.querySelectorAll('[id^=point_]').length)"), QString("0"));
    // The first answer input's onclick names the handler expected for the question's kind.
    QCOMPARE(js(page, "document.querySelector('input[name^=answer_]').getAttribute('onclick')"), inputScript);
    if (kind == store::Favourite) {
        // A collected favourite shows the caption for removing it.
        QCOMPARE(js(page, QString("document.getElementById('scbt_%1').value").arg(shown.first())), QString("取消收藏"));
    }
    if (kind == store::Note) {
        QCOMPARE(js(page, QString("document.getElementById('notes_%1').value").arg(shown.first())),
                 QString("查看笔记"));
    }
    // The case's text above its questions, as shown: a frame's rendered text is there only once the engine has
    // drawn the frame, a frame or so after the load (frames render lazily), so the check waits for it.
    if (treeId == 1003) {
        QTRY_VERIFY(js(page, "document.querySelector('.wk p').innerText").startsWith("患者"));
    }
}

void TestCollectionsView::nodeWithChildrenKeepsPage() {
    // Node 0 is a top node with children. Selecting it after 1001 must leave 1001's page exactly
    // as it was.
    CollectionStore(*dm_).AddFavourite({10001, 1, 1001});
    main_->showCollection(store::Favourite);
    showNode(1001);
    const QString page = js(view()->wb2, "document.body.innerHTML");
    QVERIFY(page.contains("scbt_10001"));
    view()->dxDBTreeView3->selectNode(view()->dxDBTreeView3->nodeAt(0));
    view()->dxDBTreeView3Click();
    QCOMPARE(js(view()->wb2, "document.body.innerHTML"), page);

    // Nothing selected: "无收藏！" and the page stays.
    view()->dxDBTreeView3->clearSelection();
    Answerer answers;
    // With nothing selected, the click handler says 无收藏！ in a plain box and does not touch the
    // page.
    view()->dxDBTreeView3Click();
    QCOMPARE(answers.shown, QStringList{"plain:无收藏！"});
    QCOMPARE(js(view()->wb2, "document.body.innerHTML"), page);
}

// The page follows the selection however it moves: a click shows its node's page once; a run of arrow keys shows
// one page, of the node where the keys stop; a node with children keeps the page.
void TestCollectionsView::pageFollowsTheSelection() {
    CollectionStore store(*dm_);
    // The first multiple-choice question of chapter 1002, collected under type 2 so that this
    // chapter also has a page.
    const qint64 multiple =
        scalar("select LEVEL_ID from ICOM_CHECK_LEVEL_TABLE where TREE_ID=1002 order by LEVEL_CODE limit 1");
    store.AddFavourite({10001, 1, 1001});
    store.AddFavourite({multiple, 2, 1002});
    store.AddFavourite({10035, 1, 1011});
    main_->showCollection(store::Favourite);
    common::QueryTreeView* tree = view()->dxDBTreeView3;
    tree->expandAll();
    pages::PageView* page = view()->wb2;
    QVERIFY(pages::WaitForPageReady(page));
    QSignalSpy loads(page, &pages::PageView::pageLoaded);
    // The view's key timer. The test waits for it to stop before it treats a load count as final.
    auto* followKeys = view()->findChild<QTimer*>("followKeys");
    QVERIFY(followKeys);
    const QList<QTreeWidgetItem*> order = tree->nodesInTreeOrder();
    // Gives the position, in the expanded tree's order, of the node with this TREE_ID, or -1 if
    // there is none.
    auto indexOf = [&](qint64 treeId) {
        for (int i = 0; i < order.size(); ++i) {
            if (dm_->Qry_Tree_KsProblem.valueAt(tree->rowOf(order.at(i)), "TREE_ID").toLongLong() == treeId) {
                return i;
            }
        }
        return -1;
    };
    auto shows = [&](qint64 levelId) {
        return js(page, QString("String(!!document.getElementById('result_%1'))").arg(levelId)) == "true";
    };
    // Each press waits for a page load it may have started, as a held key's repeats give the engine time to.
    auto press = [&](Qt::Key key, int times) {
        for (int i = 0; i < times; ++i) {
            QTest::keyClick(tree, key);
            QVERIFY(pages::WaitForPageReady(page));
        }
    };
    const int first = indexOf(1001);
    const int last = indexOf(1011);
    // In tree order 1001 comes first, then 1002, then 1011, with 1011's section just before it.
    QVERIFY(first >= 0 && last > indexOf(1002) && indexOf(1002) > first);
    QVERIFY(order.at(last - 1)->childCount() > 0); // 1011's section, passed on the way

    // A mouse click on 1001 loads its page once and leaves no key run pending.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(order.at(first)).center());
    QTRY_COMPARE(loads.count(), 1);
    QVERIFY(shows(10001));
    QTRY_VERIFY(!followKeys->isActive());
    QCOMPARE(loads.count(), 1);

    // Down from 1001 to 1011 passes every node between them, 1002 included, yet only the final
    // node's page loads, so the count goes up by one.
    press(Qt::Key_Down, last - first);
    QTRY_COMPARE(loads.count(), 2);
    QVERIFY(pages::WaitForPageReady(page));
    QVERIFY(shows(10035));
    QCOMPARE(dm_->Qry_Tree_KsProblem.number("TREE_ID"), 1011);

    // One key up lands on 1011's section, which has children, so nothing loads and 1011's page
    // stays.
    press(Qt::Key_Up, 1);
    QTRY_VERIFY(!followKeys->isActive());
    QCOMPARE(loads.count(), 2);
    QVERIFY(shows(10035));

    // Further up to 1002 loads its page; that is the third and last load.
    press(Qt::Key_Up, last - 1 - indexOf(1002));
    QTRY_COMPARE(loads.count(), 3);
    QVERIFY(pages::WaitForPageReady(page));
    QVERIFY(shows(multiple));
    QCOMPARE(loads.count(), 3);
}

// The answering keys work in the lists as in practice: here a case found by search, whose questions share one frame,
// so the keys move from question to question inside it.
void TestCollectionsView::keysAnswerInTheList() {
    // A hit on 30001, type 3, node 1003. The first question frame shown is 30002.
    CollectionStore(*dm_).AddSearchHit(store::SearchHit, 30001, 3, 1003);
    main_->showCollection(store::SearchHit);
    showNode(1003);
    pages::PageView* page = view()->wb2;
    QTRY_COMPARE(testsupport::currentQuestionFrame(page), QString("problem_30002"));
    // answer_result_ holds the right letter in its value attribute, and result_ holds the
    // judgement.
    auto right = [&](qint64 id) {
        return js(page, QString("document.getElementById('answer_result_%1').getAttribute('value')").arg(id));
    };
    auto judged = [&](qint64 id) {
        return js(page, QString("document.getElementById('result_%1').getAttribute('value')").arg(id));
    };
    // Maps a letter to its key: "C" gives Qt::Key_A + 2.
    auto press = [&](const QString& letter) {
        testsupport::userKey(page, static_cast<Qt::Key>(Qt::Key_A + (letter.at(0).unicode() - u'A')));
    };
    press(right(30002));
    QTRY_COMPARE(judged(30002), QString("right"));
    // J moves to the next question inside the same frame.
    testsupport::userKey(page, Qt::Key_J);
    QTRY_COMPARE(testsupport::currentQuestionFrame(page), QString("problem_30003"));
    // Any letter but the right one: B when A is right, otherwise A.
    press(right(30003) == "A" ? "B" : "A");
    QTRY_COMPARE(judged(30003), QString("error"));
    QCOMPARE(judged(30002), QString("right"));
    // Return shows the current question's answer only; 30002's answer stays hidden.
    testsupport::userKey(page, Qt::Key_Return);
    QTRY_COMPARE(js(page, "document.getElementById('answer_result_30003').style.display"), QString());
    QCOMPARE(js(page, "document.getElementById('answer_result_30002').style.display"), QString("none"));
}

void TestCollectionsView::removedFavouriteStaysOnPage() {
    CollectionStore(*dm_).AddFavourite({10001, 1, 1001});
    main_->showCollection(store::Favourite);
    showNode(1001);
    pages::PageView* page = view()->wb2;
    const QString caption = "document.getElementById('scbt_10001').value";
    Answerer answers;
    // The button removes the favourite: its caption turns to 收藏本题, a plain box confirms, and the
    // row and the pruned nodes leave both tables.
    QVERIFY(testsupport::userClickId(page, "scbt_10001"));
    QTRY_COMPARE(js(page, caption), QString("收藏本题"));
    QCOMPARE(answers.shown, QStringList{"plain:取消收藏成功！"});
    QCOMPARE(scalar("select count(*) from tbl_collect where FUNCTION_TYPE=1"), 0);
    QCOMPARE(scalar("select count(*) from COLLECT_TREE where FUNCTION_TYPE=1"), 0);
    // The question stays on the page and its pruned nodes in the tree until the list is entered again.
    QCOMPARE(js(page, "String(!!document.getElementById('result_10001'))"), QString("true"));
    QCOMPARE(view()->dxDBTreeView3->nodesInTreeOrder().size(), 3);

    // And it can be collected again from there, under the node's type and node.
    QVERIFY(testsupport::userClickId(page, "scbt_10001"));
    QTRY_COMPARE(js(page, caption), QString("取消收藏"));
    // Wait for the second box before reading the last entry.
    QTRY_COMPARE(answers.shown.size(), 2);
    QCOMPARE(answers.shown.last(), QString("plain:收藏成功"));
    QCOMPARE(scalar("select count(*) from tbl_collect where FUNCTION_TYPE=1 and LEVEL_ID=10001 and LEVEL_TYPE=1 and "
                    "tree_id=1001"),
             1);
}

void TestCollectionsView::nodesAddedShowAtOnce() {
    CollectionStore store(*dm_);
    store.AddFavourite({10001, 1, 1001});
    main_->showCollection(store::Favourite);
    common::QueryTreeView* tree = view()->dxDBTreeView3;
    tree->expandAll();
    showNode(1001);
    // A favourite added elsewhere (a practice window) under a new chapter of another part of the tree.
    store.AddFavourite({60001, 1, 1011});
    QTRY_COMPARE(tree->nodesInTreeOrder().size(), 6);
    // The selection stays on 1001's node, and the top stays expanded.
    QCOMPARE(tree->selectedNode()->text(0), QString("第一节 药理学单项选择题"));
    QVERIFY(tree->nodeAt(0)->isExpanded());
    QCOMPARE(dm_->Qry_Tree_KsProblem.number("TREE_ID"), 1001); // the context did not move
}

void TestCollectionsView::notesGoBothWays() {
    CollectionStore(*dm_).AddFavourite({10001, 1, 1001});
    main_->showCollection(store::Favourite);
    showNode(1001);
    pages::PageView* page = view()->wb2;

    Answerer answers;
    QString shownInEditor;
    answers.onEditor = [&](TFrm_Notes* editor) {
        shownInEditor = editor->Memo1->toPlainText();
        editor->Memo1->setPlainText("从收藏页写的笔记");
        editor->SpeedButton1->click();
        editor->close();
    };
    // Opens the editor from the page's note button. The memo starts empty, because no note exists
    // yet.
    QVERIFY(testsupport::userClickId(page, "notes_10001"));
    QTRY_COMPARE(js(page, "document.getElementById('notes_10001').value"), QString("查看笔记"));
    QCOMPARE(answers.shown, (QStringList{"editor", "notice:笔记保存成功！"}));
    QCOMPARE(shownInEditor, QString());
    // After the editor is opened from the page, the main window holds the question's id, as text,
    // in Error_Problem_Id.
    QCOMPARE(main_->Error_Problem_Id, QString("10001"));
    // Stored in the context of the selected node.
    QCOMPARE(scalar("select count(*) from tbl_collect where FUNCTION_TYPE=2 and LEVEL_ID=10001 and LEVEL_TYPE=1 and "
                    "tree_id=1001"),
             1);

    // The same note in the editor opened from a practice window, and its rewrite seen back here.
    answers.onEditor = [&](TFrm_Notes* editor) {
        shownInEditor = editor->Memo1->toPlainText();
        editor->Memo1->setPlainText("练习时改过");
        editor->SpeedButton1->click();
        editor->close();
    };
    // The next check reads shownInEditor at once, so this call has returned only after the editor
    // closed.
    collections::openNotesEditor(*dm_, {10001, 1, 1001});
    QCOMPARE(shownInEditor, QString("从收藏页写的笔记"));
    QVERIFY(testsupport::userClickId(page, "notes_10001"));
    QTRY_COMPARE(shownInEditor, QString("练习时改过"));
    // Two saves through two windows still leave a single note row.
    QCOMPARE(scalar("select count(*) from tbl_collect where FUNCTION_TYPE=2"), 1);
}

void TestCollectionsView::noteTextComesBackExactly_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("quotes and percent") << QString("它's \"5%葡萄糖\" 100% _x_ ' or 1=1 --");
    // The literal is split because a hex escape takes every hex digit that follows it: "\x01c"
    // would be read as a single character.
    QTest::newRow("control characters") << QString("a\tb\x01"
                                                   "c\x1f"
                                                   "d\r\ne\rf\u2028g");
    QTest::newRow("outside the BMP") << QString::fromUtf8("𠀀𪚥 😀 🧪");
    QTest::newRow("markup") << QString("<script>alert(1)</script><b>粗</b>&amp;");
    QString big;
    big.reserve(1 << 20);
    // A 13-unit line (four ideographs, a space, "line", a space, a surrogate pair and a newline)
    // is repeated until the text reaches 1 << 20 = 1,048,576 UTF-16 units. That happens at 80,660
    // lines, 1,048,580 units.
    while (big.size() < (1 << 20)) {
        big += QString::fromUtf8("一行笔记 line 😀\n");
    }
    QTest::newRow("1 MB") << big;
}

void TestCollectionsView::noteTextComesBackExactly() {
    QFETCH(QString, text);
    // The note is stored directly, so the editor must bring back exactly what the store holds.
    CollectionStore(*dm_).SaveNote({10001, 1, 1001}, text);
    Answerer answers;
    QString inMemo;
    QString toSave;
    answers.onEditor = [&](TFrm_Notes* editor) {
        inMemo = editor->Memo1->toPlainText();
        // noteText() must equal the stored text even where the memo's plain text differs from it.
        toSave = editor->noteText();
        editor->SpeedButton1->click(); // saving what is shown keeps the text as it was
        editor->close();
    };
    collections::openNotesEditor(*dm_, {10001, 1, 1001});
    QCOMPARE(toSave, text);
    QCOMPARE(CollectionStore(*dm_).ReadNote(10001), text);
    if (!text.contains('\r') && !text.contains(QChar(0x2028))) { // a memo shows those as its own line breaks
        QCOMPARE(inMemo, text);
    }
}

void TestCollectionsView::editorAsksBeforeDiscarding() {
    Answerer answers;
    // The first notice is answered "no", which keeps the editor open; the second is answered
    // "yes", which lets it close unsaved.
    answers.replies = {"no", "yes"};
    QPointer<TFrm_Notes> seen;
    answers.onEditor = [&](TFrm_Notes* editor) {
        seen = editor;
        editor->Memo1->setPlainText("没保存");
        editor->SpeedButton2->click(); // 否: stays open
        QVERIFY(editor->isVisible());
        editor->close(); // 是: discarded
    };
    collections::openNotesEditor(*dm_, {10001, 1, 1001});
    QCOMPARE(answers.shown,
             (QStringList{"editor", "notice:笔记还没有保存，确定放弃吗？", "notice:笔记还没有保存，确定放弃吗？"}));
    QCOMPARE(scalar("select count(*) from tbl_collect where FUNCTION_TYPE=2"), 0);
    // The editor is destroyed once closed, so the guarded pointer turns null.
    QTRY_VERIFY(!seen);

    // Nothing typed since the save: no question.
    answers.shown.clear();
    // The text is saved before closing, so closing asks nothing.
    answers.onEditor = [&](TFrm_Notes* editor) {
        editor->Memo1->setPlainText("");
        editor->SpeedButton1->click();
        editor->close();
    };
    collections::openNotesEditor(*dm_, {10001, 1, 1001});
    QCOMPARE(answers.shown, (QStringList{"editor", "notice:笔记保存成功！"}));
    // An empty note is a note.
    QCOMPARE(scalar("select count(*) from tbl_collect where FUNCTION_TYPE=2 and LEVEL_ID=10001"), 1);
}

void TestCollectionsView::editorQuestionIsReadOnly_data() {
    QTest::addColumn<qint64>("levelId");
    QTest::addColumn<qint64>("type");
    QTest::addColumn<QString>("shows");
    QTest::newRow("single choice") << qint64(10001) << qint64(1) << "";
    QTest::newRow("case question under its case") << qint64(30003) << qint64(3) << "患者，女，35岁";
    QTest::newRow("exercise case question") << qint64(40009) << qint64(4) << "患者，男，78岁";
    QTest::newRow("subjective: its stem") << qint64(0) << qint64(6) << "";
    QTest::newRow("B-type: options and question") << qint64(0) << qint64(8) << "";
}

void TestCollectionsView::editorQuestionIsReadOnly() {
    QFETCH(qint64, levelId);
    QFETCH(qint64, type);
    QFETCH(QString, shows);
    if (type == 6) {
        // For subjective questions, the first main-level question is used, and the page must
        // contain the first six characters of its stem.
        levelId = scalar("select LEVEL_ID from ICOM_MAIN_LEVEL_TABLE order by LEVEL_ID limit 1");
        shows = dm_->connection()
                    .select(QString("select LEVEL_VALUE from ICOM_MAIN_LEVEL_TABLE where LEVEL_ID=%1").arg(levelId))
                    .rows.at(0)
                    .at(0)
                    .toString()
                    .left(6);
    } else if (type == 8) {
        // For B-type, a question that has an upper row is used, and the expected text is the first
        // six characters of that upper row's LEVEL_VALUE.
        levelId = scalar("select LEVEL_ID from ICOM_B_RADIO_LEVEL_TABLE where UPPER_LEVEL_ID<>-1 order by LEVEL_ID "
                         "limit 1");
        shows = dm_->connection()
                    .select(QString("select b.LEVEL_VALUE from ICOM_B_RADIO_LEVEL_TABLE a, ICOM_B_RADIO_LEVEL_TABLE b "
                                    "where a.LEVEL_ID=%1 and b.LEVEL_ID=a.UPPER_LEVEL_ID")
                                .arg(levelId))
                    .rows.at(0)
                    .at(0)
                    .toString()
                    .left(6);
    } else if (shows.isEmpty()) {
        // Otherwise, when no text is given, the expected text is the first six characters of the
        // single-choice question itself.
        shows = dm_->connection()
                    .select(QString("select LEVEL_VALUE from ICOM_RADIO_LEVEL_TABLE where LEVEL_ID=%1").arg(levelId))
                    .rows.at(0)
                    .at(0)
                    .toString()
                    .left(6);
    }
    Answerer answers;
    QString text;
    QString afterTick;
    QString scripted;
    answers.onEditor = [&](TFrm_Notes* editor) {
        QVERIFY(pages::WaitForPageReady(editor->WebBrowser1));
        pages::PageView* page = editor->WebBrowser1;
        // The page's text may arrive after the load, so the test waits until it is non-empty.
        QTRY_VERIFY(!js(page, "document.body.innerText").isEmpty());
        text = js(page, "document.body.innerText");
        // Elements with an onclick or onchange must number 0.
        scripted = js(page, "String(document.querySelectorAll('[onclick],[onchange]').length)");
        // Clicks every input on the page; the result field is read afterwards and must say
        // "error".
        js(page, QString("Array.from(document.querySelectorAll('input')).forEach(i => i.click()); "
                         "String(document.querySelectorAll('input').length)"));
        afterTick = js(page, QString("document.getElementById('result_%1').getAttribute('value')").arg(levelId));
        editor->close();
    };
    // The editor is opened on node 1 with the row's question and type.
    collections::openNotesEditor(*dm_, {levelId, type, 1});
    QVERIFY2(text.contains(shows), qPrintable(text.left(200)));
    QCOMPARE(scripted, QString("0"));
    QCOMPARE(afterTick, QString("error"));
}

WEB_TEST_MAIN(TestCollectionsView)
#include "tst_collections_view.moc"
