#include "app/untMain.h"
#include "collections/CollectionStore.h"
#include "collections/CollectionsView.h"
#include "common/Program.h"
#include "common/QueryTreeView.h"
#include "pages/PageView.h"
#include "practice/AnswerSheet.h"
#include "practice/ChapterGrid.h"
#include "practice/QuestionBankView.h"
#include "practice/UntProblem.h"
#include "store/unt_DmQx.h"
#include "studystats/PracticeHistory.h"
#include "studystats/StudyStatsView.h"
#include "support/PageInput.h"
#include "support/PageKeys.h"
#include "support/TestBank.h"
#include "support/WebTestMain.h"

#include <QChartView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QtTest>

using practice::SheetButton;
using practice::TFrm_Problem;
using studystats::PracticeHistory;

namespace {

QString js(pages::PageView* view, const QString& script) {
    return pages::EvaluatePageScript(view, script).toString();
}

} // namespace

// The practice history fed by real clicks and keys in the real web engine (practice window and collections view),
// the list of questions to consolidate browsed in the collections view, and the statistics panel of the main window.
class TestStudyHistory : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void practiceAnswersGoIntoTheHistory();
    void multipleChoiceTickedLetterByLetterIsOneAnswer();
    void answerSheetStillStartsUncoloured();
    void collectionsAnswersAndTheListToConsolidate();
    void statisticsPanelFromTheHomePage();

private:
    TFrm_Problem* openChapter(qint64 treeId);
    // LEVEL_ID of question n of the open window's page, its right letters and a wrong one.
    struct Question {
        qint64 id = 0;
        QString right;
        QString wrong;
    };
    Question question(pages::PageView* view, const QString& frameSelector);
    QStringList history(); // "<LEVEL_ID>:<LEVEL_TYPE>:<TREE_ID>:<ANSWER>:<IS_RIGHT>", oldest first
    void showNode(qint64 treeId);
    qint64 scalar(const QString& sql) { return dm_->connection().select(sql).rows.at(0).at(0).toLongLong(); }

    std::unique_ptr<testsupport::TestProgramFolder> folder_;
    std::unique_ptr<store::TDm_Sqlite> dm_;
    std::unique_ptr<app::TFrm_Main> main_;
};

void TestStudyHistory::init() {
    folder_ = std::make_unique<testsupport::TestProgramFolder>();
    folder_->copyPictures();
    common::program().AppPath = folder_->appPath();
    dm_ = std::make_unique<store::TDm_Sqlite>();
    dm_->open(folder_->appPath());
    main_ = std::make_unique<app::TFrm_Main>(3600000);
    main_->attachData(*dm_);
    main_->show();
    QVERIFY(QTest::qWaitForWindowExposed(main_.get()));
}

void TestStudyHistory::cleanup() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (qobject_cast<TFrm_Problem*>(w)) {
            delete w;
        }
    }
    main_.reset();
    dm_.reset();
    folder_.reset();
}

TFrm_Problem* TestStudyHistory::openChapter(qint64 treeId) {
    main_->Img_KaoSTKClick();
    practice::QuestionBankView* bank = main_->questionBankView();
    const qint64 section =
        scalar(QString("select ICO_TREE_ID from ICOM_QUESTION_TREE_TABLE where TREE_ID=%1").arg(treeId));
    common::QueryTreeView* tree = bank->tree();
    for (QTreeWidgetItem* node : tree->nodesInTreeOrder()) {
        if (dm_->Qry_Tree_KaoSProblem.valueAt(tree->rowOf(node), "TREE_ID").toLongLong() == section) {
            tree->selectNode(node);
        }
    }
    bank->dxDBTreeView2Click();
    store::Query& chapters = dm_->Qry_Three_Tree;
    for (int r = 0; r < chapters.rowCount(); ++r) {
        if (chapters.valueAt(r, "TREE_ID").toLongLong() == treeId) {
            bank->grid()->selectRow(r);
        }
    }
    bank->CRDBGrid1DblClick();
    TFrm_Problem* window = bank->currentProblemWindow();
    if (window && (!pages::WaitForPageReady(window->wb1) || !QTest::qWaitForWindowExposed(window))) {
        return nullptr;
    }
    return window;
}

TestStudyHistory::Question TestStudyHistory::question(pages::PageView* view, const QString& frameSelector) {
    Question q;
    q.id = js(view, QString("document.querySelector('%1 [id^=result_]').id.split('_')[1]").arg(frameSelector))
               .toLongLong();
    q.right = js(view, QString("document.getElementById('answer_result_%1').getAttribute('value')").arg(q.id));
    const QString all = js(view, QString("Array.from(document.getElementsByName('answer_%1')).map(function(c)"
                                         "{return c.value;}).join('')")
                                     .arg(q.id));
    for (const QChar c : all) {
        if (!q.right.contains(c)) {
            q.wrong = c;
            break;
        }
    }
    return q;
}

QStringList TestStudyHistory::history() {
    PracticeHistory(dm_->connection()).ensureTable();
    QStringList rows;
    for (const auto& r : dm_->connection()
                             .select(QString("select LEVEL_ID, LEVEL_TYPE, TREE_ID, ANSWER, IS_RIGHT from %1 order by "
                                             "HISTORY_ID")
                                         .arg(QLatin1String(PracticeHistory::kTable)))
                             .rows) {
        QStringList cells;
        for (const QVariant& v : r) {
            cells << v.toString();
        }
        rows << cells.join(u':');
    }
    return rows;
}

void TestStudyHistory::showNode(qint64 treeId) {
    collections::CollectionsView* view = main_->collectionsView();
    common::QueryTreeView* tree = view->dxDBTreeView3;
    for (QTreeWidgetItem* node : tree->nodesInTreeOrder()) {
        if (dm_->Qry_Tree_KsProblem.valueAt(tree->rowOf(node), "TREE_ID").toLongLong() == treeId) {
            tree->selectNode(node);
            view->dxDBTreeView3Click();
            QVERIFY(pages::WaitForPageReady(view->wb2));
            return;
        }
    }
    QFAIL(qPrintable(QString("node %1 not in the tree").arg(treeId)));
}

// Clicks and keys in a practice page each append the answer as the page judged it, from the same command that colours
// the sheet; clicking the ticked choice again is no new answer.
void TestStudyHistory::practiceAnswersGoIntoTheHistory() {
    TFrm_Problem* w = openChapter(1001);
    QVERIFY(w);
    const Question q = question(w->wb1, "#point_3");
    QVERIFY(q.id > 0 && !q.right.isEmpty() && !q.wrong.isEmpty());
    const QString choice = QString("input[name=answer_%1][value=%2]");
    QVERIFY(testsupport::userClick(w->wb1, choice.arg(q.id).arg(q.wrong)));
    QTRY_COMPARE(w->sheetButton(3)->colour(), SheetButton::wrongColour());
    QVERIFY(testsupport::userClick(w->wb1, choice.arg(q.id).arg(q.right)));
    QTRY_COMPARE(w->sheetButton(3)->colour(), SheetButton::rightColour());
    QVERIFY(testsupport::userClick(w->wb1, choice.arg(q.id).arg(q.right)));
    // By key: question 4 is made current from the sheet and answered with its letter.
    const Question four = question(w->wb1, "#point_4");
    QTest::mouseClick(w->sheetButton(4), Qt::LeftButton);
    QTRY_COMPARE(testsupport::currentQuestionFrame(w->wb1), QString("point_4"));
    testsupport::userKey(w->wb1, static_cast<Qt::Key>(Qt::Key_A + (four.right.at(0).unicode() - u'A')));
    QTRY_COMPARE(w->sheetButton(4)->colour(), SheetButton::rightColour());
    const QString row = QString("%1:1:1001:%2:%3");
    QTRY_COMPARE(history(), (QStringList{row.arg(q.id).arg(q.wrong).arg(0), row.arg(q.id).arg(q.right).arg(1),
                                         row.arg(four.id).arg(four.right).arg(1)}));
    // The page text of a practice window is not a place answers can be forged from: a script click sends nothing.
    pages::EvaluatePageScript(
        w->wb1, QString("document.querySelector('input[name=answer_%1][value=%2]').click()").arg(q.id).arg(q.wrong));
    QTest::qWait(300);
    QCOMPARE(history().size(), 3);
}

void TestStudyHistory::multipleChoiceTickedLetterByLetterIsOneAnswer() {
    TFrm_Problem* w = openChapter(1002);
    QVERIFY(w);
    const Question q = question(w->wb1, "#point_2");
    QVERIFY(q.right.size() >= 2 && !q.wrong.isEmpty());
    const QString choice = QString("input[name=answer_%1][value=%2]");
    // Each tick waits for its command: a command is taken only with a click not used up by an earlier one.
    QString ticked;
    for (const QChar letter : q.right) {
        QVERIFY(testsupport::userClick(w->wb1, choice.arg(q.id).arg(letter)));
        ticked += letter;
        QTRY_COMPARE(history(),
                     QStringList{QString("%1:2:1002:%2:%3").arg(q.id).arg(ticked).arg(ticked == q.right ? 1 : 0)});
    }
    QTRY_COMPARE(w->sheetButton(2)->colour(), SheetButton::rightColour());
    QTRY_COMPARE(history(), QStringList{QString("%1:2:1002:%2:1").arg(q.id).arg(q.right)});
    // Another question in between: ticking this one again is a new answer.
    const Question other = question(w->wb1, "#point_1");
    QVERIFY(testsupport::userClick(w->wb1, choice.arg(other.id).arg(other.wrong)));
    QTRY_COMPARE(w->sheetButton(1)->colour(), SheetButton::wrongColour());
    QTRY_COMPARE(history().size(), 2);
    QVERIFY(testsupport::userClick(w->wb1, choice.arg(q.id).arg(q.wrong)));
    QTRY_COMPARE(w->sheetButton(2)->colour(), SheetButton::wrongColour());
    ticked = q.right + q.wrong;
    std::sort(ticked.begin(), ticked.end());
    QTRY_COMPARE(history().size(), 3);
    QCOMPARE(history().last(), QString("%1:2:1002:%2:0").arg(q.id).arg(ticked));
}

// A new window knows nothing of earlier answers: its sheet starts uncoloured, with every question open.
void TestStudyHistory::answerSheetStillStartsUncoloured() {
    TFrm_Problem* first = openChapter(1001);
    QVERIFY(first);
    const Question q = question(first->wb1, "#point_1");
    QVERIFY(testsupport::userClick(first->wb1, QString("input[name=answer_%1][value=%2]").arg(q.id).arg(q.right)));
    QTRY_COMPARE(history().size(), 1);
    TFrm_Problem* second = openChapter(1001);
    QVERIFY(second && second != first);
    for (qint64 n = 1; n <= second->state().total(); ++n) {
        QCOMPARE(second->sheetButton(n)->colour(), SheetButton::unansweredColour());
    }
    QCOMPARE(second->Lbl_Result->text(), first->state().initialAnsweredCaption());
}

// Answers in a collections page (keys and clicks) are recorded under the node's type and chapter. A wrong one puts the
// question on the list to consolidate, which the collections view shows like its other lists; two right answers in a
// row take it off.
void TestStudyHistory::collectionsAnswersAndTheListToConsolidate() {
    collections::CollectionStore(*dm_).AddFavourite({10005, 1, 1001});
    main_->showCollection(store::Favourite);
    QVERIFY(main_->collectionsView()->lblListHeading->isHidden());
    showNode(1001);
    pages::PageView* page = main_->collectionsView()->wb2;
    const Question q = question(page, "");
    QCOMPARE(q.id, 10005);
    const QString choice = QString("input[name=answer_%1][value=%2]").arg(q.id);
    // By key: the page's only question is the one in view.
    QTRY_COMPARE(testsupport::currentQuestionFrame(page), QString("problem_10005"));
    testsupport::userKey(page, static_cast<Qt::Key>(Qt::Key_A + (q.wrong.at(0).unicode() - u'A')));
    const QString row = QString("10005:1:1001:%1:%2");
    QTRY_COMPARE(history(), QStringList{row.arg(q.wrong).arg(0)});

    // The list: its tree from the question tree, its page as the wrong-answer list's.
    main_->showToConsolidate();
    QCOMPARE(main_->main_function_type, QString("5"));
    QVERIFY(main_->findChild<QWidget*>("rzpnlCommon")->isVisible());
    // Nothing else says which list this is: the panel names it.
    QVERIFY(main_->collectionsView()->lblListHeading->isVisible());
    QVERIFY(main_->collectionsView()->dxDBTreeView3->isEnabled());
    QCOMPARE(main_->collectionsView()->dxDBTreeView3->nodesInTreeOrder().size(), 3);
    showNode(1001);
    QCOMPARE(js(page, "Array.from(document.querySelectorAll('[id^=result_]')).map(function(e){return e.id;}).join()"),
             QString("result_10005"));
    QCOMPARE(js(page, "document.getElementById('scbt_10005').value"), QString("取消收藏"));
    // The favourite button works here too: taken off and put back while this list is shown, the favourites' nodes
    // go into COLLECT_TREE by statement (this tree's rows are not its rows).
    QTimer confirm;
    QStringList notices;
    connect(&confirm, &QTimer::timeout, [&notices] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            box->button(QMessageBox::Ok)->click();
        } else if (modal && modal->isVisible() && modal->objectName() == "FrmMessageBox") {
            notices << modal->findChild<QLabel*>("lblText")->text();
            QTest::keyClick(modal, Qt::Key_Return);
        }
    });
    confirm.start(20);
    const QString caption = "document.getElementById('scbt_10005').value";
    QVERIFY(testsupport::userClickId(page, "scbt_10005"));
    QTRY_COMPARE(js(page, caption), QString("收藏本题"));
    QCOMPARE(scalar("select count(*) from COLLECT_TREE where FUNCTION_TYPE=1"), 0);
    QVERIFY(testsupport::userClickId(page, "scbt_10005"));
    QTRY_COMPARE(js(page, caption), QString("取消收藏"));
    QTRY_COMPARE(scalar("select count(*) from COLLECT_TREE where FUNCTION_TYPE=1"), 3);
    QCOMPARE(main_->collectionsView()->dxDBTreeView3->nodesInTreeOrder().size(), 3);
    // Right once: still listed. Right again after the page was shown anew: gone.
    QVERIFY(testsupport::userClick(page, choice.arg(q.right)));
    QTRY_COMPARE(history().size(), 2);
    QCOMPARE(PracticeHistory(dm_->connection()).countToConsolidate(), 1);
    showNode(1001);
    QVERIFY(testsupport::userClick(page, choice.arg(q.right)));
    QTRY_COMPARE(history().size(), 3);
    QCOMPARE(history().last(), row.arg(q.right).arg(1));
    QCOMPARE(PracticeHistory(dm_->connection()).countToConsolidate(), 0);
    main_->showToConsolidate();
    QVERIFY(!main_->collectionsView()->dxDBTreeView3->isEnabled());
    QCOMPARE(notices, QStringList{"当前没有需巩固的试题！"});
}

void TestStudyHistory::statisticsPanelFromTheHomePage() {
    main_->setClock([] { return QDateTime(QDate(2026, 5, 20), QTime(10, 0)); });
    auto* button = main_->findChild<QWidget*>("img_study_stats");
    QVERIFY(button && button->isVisible());
    studystats::StudyStatsView* stats = main_->studyStatsView();
    QSignalSpy refreshed(stats, &studystats::StudyStatsView::refreshed);
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(main_->findChild<QWidget*>("rzpnlStudyStats")->isVisible());
    QVERIFY(!main_->findChild<QWidget*>("rzpnlMain_Home")->isVisible());
    // Read on a thread of its own; the window answers meanwhile.
    QVERIFY(refreshed.wait(15000));
    QVERIFY(stats->findChild<QLabel*>("Lbl_StatsEmpty")->isVisible());
    QCOMPARE(stats->summary()->text(), QString("已练 0 题 · 作答 0 次 · 末次正确率 — · 今日作答 0 次"));

    PracticeHistory history(dm_->connection(), [] { return QDateTime(QDate(2026, 5, 20), QTime(9, 0)); });
    history.append({10001, 1, 1001, "A", false});
    history.append({10002, 1, 1001, "B", true});
    history.append({20001, 2, 1002, "AC", true});
    main_->Img_HomePageClick();
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(refreshed.wait(15000));
    QCOMPARE(stats->summary()->text(), QString("已练 3 题 · 作答 3 次 · 末次正确率 67% · 今日作答 3 次"));
    QCOMPARE(stats->consolidateButton()->text(), QString("需巩固 1 题"));
    QTreeWidget* tree = stats->tree();
    QVERIFY(tree->isVisible());
    QCOMPARE(tree->topLevelItemCount(), 1);
    QCOMPARE(tree->topLevelItem(0)->text(0), QString("药理学"));
    QCOMPARE(tree->topLevelItem(0)->childCount(), 2);
    QCOMPARE(tree->topLevelItem(0)->child(0)->text(1), QString("2"));
    QCOMPARE(tree->topLevelItem(0)->child(0)->text(4), QString("50%"));
    QVERIFY(stats->chart()->chart() && !stats->chart()->chart()->series().isEmpty());
    // The list to consolidate from there.
    QTest::mouseClick(stats->consolidateButton(), Qt::LeftButton);
    QCOMPARE(main_->main_function_type, QString("5"));
    QVERIFY(main_->findChild<QWidget*>("rzpnlCommon")->isVisible());
    // Nothing else says which list this is: the panel names it.
    QVERIFY(main_->collectionsView()->lblListHeading->isVisible());
}

WEB_TEST_MAIN(TestStudyHistory)
#include "tst_study_history.moc"
