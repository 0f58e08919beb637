/*
 * Drives the study views and the practice window over the sample question bank in the web engine,
 * checking both what the user sees and what gets written. init builds a program folder with its
 * pictures, opens the data module, binds a QuestionBankView to it and attaches model testers to
 * its tree and grid. cleanup deletes the practice windows still open before it releases the
 * testers, the view, the data module and the folder. openChapter takes the user's path: it selects
 * the section in the tree, lists its chapters, selects the chapter row, double-clicks and waits
 * for the page. Helpers answer modal message boxes and measure text contrast from screen grabs.
 */
#include "collections/CollectionStore.h"
#include "common/Program.h"
#include "common/QueryTreeView.h"
#include "pages/PageView.h"
#include "practice/AnswerSheet.h"
#include "practice/ChapterGrid.h"
#include "practice/QuestionBankView.h"
#include "practice/SheetLayout.h"
#include "practice/SyllabusView.h"
#include "practice/UntProblem.h"
#include "store/unt_DmQx.h"
#include "support/ModalAnswer.h"
#include "support/PageInput.h"
#include "support/TestBank.h"
#include "support/WebTestMain.h"

#include "common/PictureButton.h"

#include <QAbstractItemModelTester>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QtTest>

using namespace practice;

namespace {

// Runs a script in the page and returns its result as text, so numbers come back as strings such
// as "0" or "11".
QString js(pages::PageView* view, const QString& script) {
    return pages::EvaluatePageScript(view, script).toString();
}

// Returns an answerer for a modal window. That window must be a QMessageBox; its text is stored
// through shown, then its Ok button is pressed. Callers keep the returned object in a variable
// while they click.
testsupport::ModalAnswer answerPlainMessage(QString* shown) {
    return testsupport::ModalAnswer([shown](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        // In a lambda returning void, a failing QVERIFY only returns from the lambda, but the
        // failure is still recorded for the running test.
        QVERIFY(box);
        *shown = box->text();
        box->button(QMessageBox::Ok)->click();
    });
}

// Answers every plain message box that opens while it lives, and keeps their texts.
class MessageBoxAnswerer : public QObject {
public:
    // Polls every 10 ms instead of waiting for one particular box, so any number of boxes are
    // answered and logged in the order they open.
    MessageBoxAnswerer() {
        connect(&timer_, &QTimer::timeout, this, [this] {
            // Only a visible modal QMessageBox is answered; other modal widgets are left alone.
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); box && box->isVisible()) {
                shown << box->text();
                box->button(QMessageBox::Ok)->click();
            }
        });
        timer_.start(10);
    }
    // The texts, in the order the boxes were answered.
    QStringList shown;

private:
    QTimer timer_;
};

// WCAG contrast ratio of two colours.
double contrast(const QColor& a, const QColor& b) {
    // Relative luminance: each channel from 0 to 1 is linearised and then weighted, so white gives
    // 1.0 and black 0.0.
    auto luminance = [](const QColor& c) {
        // Up to 0.03928 the curve is linear; above that it follows the 2.4 power. For example, a
        // channel of 0.5 gives ((0.5 + 0.055) / 1.055)^2.4, about 0.214.
        auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // The lighter luminance is the numerator, so the ratio is at least 1; black on white gives (1
    // + 0.05) / (0 + 0.05) = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The contrast between the ground of a picture of text (its most common colour) and its strongest ink.
double textContrast(const QImage& image) {
    // Counts each exact pixel value. Antialiased text yields many in-between colours, each with
    // few pixels.
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            ++counts[image.pixel(x, y)];
        }
    }
    // The most frequent colour is taken as the background; on a tie, the first one met in hash
    // order wins.
    QRgb ground = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            ground = it.key();
        }
    }
    // Starts at 1, the ratio of a colour with itself, so a single-colour picture gives 1 and fails
    // a 4.5 threshold.
    double best = 1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        // The highest contrast over every colour present is the strongest ink; antialiased shades
        // in between cannot lower it.
        best = std::max(best, contrast(QColor(ground), QColor(it.key())));
    }
    return best;
}

} // namespace

// The study views and the practice window on the sample bank, in the real web engine.
class TestPracticeViews : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void syllabusEntryShowsSecondNode();
    void questionBankEntryListsFirstSection();
    void twoPracticeWindowsAreIndependent();
    void answersColourTheSheet();
    void multipleChoiceNeedsTheExactSet_data();
    void multipleChoiceNeedsTheExactSet();
    void statWithoutButtonOnlyRecounts();
    void sheetButtonScrollsToItsQuestion();
    void favouriteToggles();
    void favouriteAddedTwiceGoesWithOneClick();
    void repeatedFavouriteClicksToggleOnce();
    void titleBarFollowsTheRightEdge();
    void maximisePictureStaysAfterLeave();
    void statusBarCarriesPublisherPanels();
    void selectedTreeNodeIsReadable();
    void absurdQuestionNumberCapsTheSheet();
    void notesAndFeedbackHandOver();
    void everyChapterTypeLoads_data();
    void everyChapterTypeLoads();

private:
    TFrm_Problem* openChapter(const QString& treeId);
    qint64 scalar(const QString& sql);

    // Each test gets its own folder, which also supplies AppPath.
    std::unique_ptr<testsupport::TestProgramFolder> folder_;
    std::unique_ptr<store::TDm_Sqlite> dm_;
    std::unique_ptr<QuestionBankView> bank_;
    std::vector<std::unique_ptr<QAbstractItemModelTester>> modelTesters_; // over the tree and the grid
};

void TestPracticeViews::init() {
    folder_ = std::make_unique<testsupport::TestProgramFolder>();
    // The title-bar and picture-button tests load their images from this folder's images
    // directory.
    folder_->copyPictures();
    // AppPath is program-wide, so it is set before any view is built.
    common::program().AppPath = folder_->appPath();
    dm_ = std::make_unique<store::TDm_Sqlite>();
    dm_->open(folder_->appPath());
    bank_ = std::make_unique<QuestionBankView>();
    bank_->bindData(*dm_);
    // The status text source is fixed, and the windows are expected to show exactly this text.
    bank_->setStatusTextSource([] { return QStringLiteral("  正式版试题量：188"); });
    // The testers are attached before any entry, so every change the views make to these models
    // during a test is checked.
    for (QAbstractItemModel* model : {bank_->tree()->model(), bank_->grid()->model()}) {
        modelTesters_.push_back(
            std::make_unique<QAbstractItemModelTester>(model, QAbstractItemModelTester::FailureReportingMode::QtTest));
    }
}

void TestPracticeViews::cleanup() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // Practice windows are top-level widgets, so they are deleted here, before the data module
        // they read from.
        if (qobject_cast<TFrm_Problem*>(w)) {
            delete w;
        }
    }
    // The testers go before the view whose models they watch.
    modelTesters_.clear();
    bank_.reset();
    dm_.reset();
    folder_.reset();
}

qint64 TestPracticeViews::scalar(const QString& sql) {
    return dm_->connection().select(sql).rows.at(0).at(0).toLongLong();
}

// Lists the chapters of the chapter's section and opens the chapter from the grid, as a double-click does.
TFrm_Problem* TestPracticeViews::openChapter(const QString& treeId) {
    // The chapter's parent section id decides which tree node gets selected.
    const qint64 section = scalar("select ICO_TREE_ID from ICOM_QUESTION_TREE_TABLE where TREE_ID=" + treeId);
    common::QueryTreeView* tree = bank_->tree();
    for (QTreeWidgetItem* node : tree->nodesInTreeOrder()) {
        // Each node maps to a row of the tree query. The matching section node is selected; if
        // several matched, the last one would stay selected.
        if (dm_->Qry_Tree_KaoSProblem.valueAt(tree->rowOf(node), "TREE_ID").toLongLong() == section) {
            tree->selectNode(node);
        }
    }
    // The tree click fills Qry_Three_Tree with the section's chapters, which the loop below reads.
    bank_->dxDBTreeView2Click();
    store::Query& chapters = dm_->Qry_Three_Tree;
    for (int r = 0; r < chapters.rowCount(); ++r) {
        if (chapters.valueAt(r, "TREE_ID").toString() == treeId) {
            bank_->grid()->selectRow(r);
        }
    }
    // Each double-click opens a new practice window, and currentProblemWindow returns the latest
    // one.
    bank_->CRDBGrid1DblClick();
    TFrm_Problem* window = bank_->currentProblemWindow();
    // For level type 0 the wait is skipped, and the window is returned as soon as it exists.
    if (window && window->chapter().levelType != 0) {
        pages::WaitForPageReady(window->wb1);
    }
    return window;
}

void TestPracticeViews::syllabusEntryShowsSecondNode() {
    SyllabusView view;
    // The tester is attached before bindData, so the filling of the model is checked too.
    QAbstractItemModelTester tester(view.tree()->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    view.bindData(*dm_);
    view.resize(900, 600);
    view.show();
    view.enter();
    common::QueryTreeView* tree = view.tree();
    // Entering selects the node at index 1, not the first node, and leaves the first one
    // collapsed.
    QCOMPARE(tree->selectedNode(), tree->nodeAt(1));
    QCOMPARE(tree->selectedNode()->text(0),
             dm_->Qry_Tree_KaoSDG.valueAt(tree->rowOf(tree->nodeAt(1)), "OUTLINE_TITLE").toString());
    QVERIFY(!tree->nodeAt(0)->isExpanded());
    QVERIFY(pages::WaitForPageReady(view.browser()));
    const QString shown = js(view.browser(), "document.body.innerText");
    // On failure, QVERIFY2 prints the first 200 characters of the page.
    QVERIFY2(shown.contains("药物"), qPrintable(shown.left(200)));

    // A heading with sub-headings leaves the page as it is.
    tree->selectNode(tree->nodeAt(0));
    view.dxDBTreeView1Click();
    // Read right after the click with no wait: a reload would have changed the text.
    QCOMPARE(js(view.browser(), "document.body.innerText"), shown);

    // A leaf without text shows the empty standard page, scripts included.
    for (QTreeWidgetItem* node : tree->nodesInTreeOrder()) {
        if (dm_->Qry_Tree_KaoSDG.valueAt(tree->rowOf(node), "OUTLINE_ID").toInt() == 222) {
            tree->selectNode(node);
        }
    }
    view.dxDBTreeView1Click();
    QVERIFY(pages::WaitForPageReady(view.browser()));
    QCOMPARE(js(view.browser(), "document.body.innerText.trim()"), QString());
    // The empty page still defines selectAnswer, so it is the full standard page, not a blank
    // document.
    QCOMPARE(js(view.browser(), "typeof selectAnswer"), QString("function"));
}

void TestPracticeViews::questionBankEntryListsFirstSection() {
    for (int round = 0; round < 2; ++round) { // twice in a row: the same node and the same list
        // A second entry must select the same node and give the same four rows, none duplicated.
        bank_->enter();
        common::QueryTreeView* tree = bank_->tree();
        QCOMPARE(tree->selectedNode(), tree->nodeAt(1));
        // The selected section is 101, whose four chapters fill the grid.
        QCOMPARE(dm_->Qry_Tree_KaoSProblem.idText("TREE_ID"), QString("101"));
        QCOMPARE(dm_->Qry_Three_Tree.rowCount(), 4);
        QCOMPARE(bank_->grid()->model()->index(0, 0).data().toString(), QString("第1章"));
        QCOMPARE(bank_->grid()->model()->headerData(2, Qt::Horizontal).toString(), QString("总题数"));
        // The view fixes the second column at 548 pixels.
        QCOMPARE(bank_->grid()->columnWidth(1), 548);
        // The chapter query's current row is put on the first chapter.
        QCOMPARE(dm_->Qry_Three_Tree.currentRow(), 0);
        const QAbstractItemModel* grid = bank_->grid()->model();
        QCOMPARE(grid->headerData(0, Qt::Horizontal).toString(), QString("章节"));
        // Only the horizontal part of the alignment is compared; vertical bits may also be set.
        QCOMPARE(grid->headerData(0, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>() &
                     Qt::AlignHorizontal_Mask,
                 Qt::AlignLeft);
        QCOMPARE(grid->headerData(1, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>() &
                     Qt::AlignHorizontal_Mask,
                 Qt::AlignHCenter);
    }
    // A root with sections does nothing.
    bank_->tree()->selectNode(bank_->tree()->nodeAt(0));
    bank_->dxDBTreeView2Click();
    // The list still holds the four chapters of section 101.
    QCOMPARE(dm_->Qry_Three_Tree.rowCount(), 4);
}

void TestPracticeViews::twoPracticeWindowsAreIndependent() {
    // A QPointer reads null once its window is deleted, which the check after close relies on.
    QPointer<TFrm_Problem> first = openChapter("1001");
    QPointer<TFrm_Problem> second = openChapter("1005");
    QVERIFY(first && second && first != second);
    QCOMPARE(common::program().CurrentChapterTitle, QString("第一节 药剂学单项选择题"));
    QCOMPARE(second->Lbl_Title->text(), QString("第一节 药剂学单项选择题"));
    QCOMPARE(second->statusText(), QString("  正式版试题量：188"));
    // Each window counts its own chapter: 23 questions for 1001 and 11 for 1005.
    QCOMPARE(first->LblTotal->text(), QString("共    计：23题"));
    QCOMPARE(second->LblTotal->text(), QString("共    计：11题"));
    QVERIFY(first->isVisible() && second->isVisible());
    for (const char* name :
         {"rzpnlTop", "Img_Right", "imgTop",     "Lbl_Title", "imgMin",     "imgMax",         "imgClose",
          "pnl6",     "wb1",       "ScrollBox1", "Image1",    "Lbl_Result", "Lbl_Not_Result", "LblTotal",
          "pnl3",     "pnl4",      "pnl5",       "Dy_panel1", "Dy_panel11", "Pnl_Bottom",     "StatusBar1"}) {
        // A missing child fails the test with its name as the message.
        QVERIFY2(second->findChild<QObject*>(name), name);
    }
    QCOMPARE(second->objectName(), QString("Frm_Problem"));

    first->close();
    // close deletes the window, so QTRY_VERIFY polls until the QPointer reads null.
    QTRY_VERIFY(first.isNull()); // freed when closed
    QVERIFY(second->isVisible());
    // The second page still has its 11 .wk elements, one per question, after the first window is
    // gone.
    QCOMPARE(js(second->wb1, "document.querySelectorAll('.wk').length"), QString("11"));
}

void TestPracticeViews::answersColourTheSheet() {
    TFrm_Problem* w = openChapter("1001");
    // Before any answer, the captions are the initial ones.
    QCOMPARE(w->Lbl_Result->text(), QString("已完成： 0 题"));
    QCOMPARE(w->Lbl_Not_Result->text(), QString("未完成：23题"));
    // The button for question 7 sits where answerSheetPosition places number 7 of 23.
    QCOMPARE(w->sheetButton(7)->pos(), answerSheetPosition(7, 23));

    // The level id of question 3 names its page elements: answer_result_<id> holds the right
    // letters and result_<id> the judgement.
    const QString id = QString::number(scalar("select LEVEL_ID from ICOM_RADIO_LEVEL_TABLE where TREE_ID=1001 and "
                                              "LEVEL_CODE=3"));
    const QString right =
        js(w->wb1, QString("document.getElementById('answer_result_%1').getAttribute('value')").arg(id));
    // A single-choice answer is one letter, so any other letter is wrong: B when the answer is A,
    // otherwise A.
    QCOMPARE(right.size(), 1);
    const QString wrong = right == "A" ? "B" : "A";
    auto choose = [&](const QString& letter) {
        QVERIFY(testsupport::userClick(w->wb1, QString("input[name=answer_%1][value=%2]").arg(id, letter)));
    };
    choose(right);
    // The colour changes only once the page's command reaches the window, hence the polling.
    QTRY_COMPARE(w->sheetButton(3)->colour(), SheetButton::rightColour());
    QCOMPARE(w->Lbl_Result->text(), QString("已完成：1题"));
    QCOMPARE(w->Lbl_Not_Result->text(), QString("未完成：22题"));
    // Switching to a wrong answer recolours the button but leaves the counters alone, since the
    // question was already answered.
    choose(wrong);
    QTRY_COMPARE(w->sheetButton(3)->colour(), SheetButton::wrongColour());
    QCOMPARE(w->Lbl_Result->text(), QString("已完成：1题"));
    QCOMPARE(w->Lbl_Not_Result->text(), QString("未完成：22题"));
    // The page kept its state: the command never loaded anything.
    QCOMPARE(js(w->wb1, QString("document.getElementById('result_%1').getAttribute('value')").arg(id)),
             QString("error"));
    QCOMPARE(js(w->wb1, "document.querySelectorAll('.wk').length"), QString("23"));
}

void TestPracticeViews::multipleChoiceNeedsTheExactSet_data() {
    QTest::addColumn<bool>("extra");
    QTest::addColumn<QColor>("colour");
    // The right letters clicked in reverse order must still be judged right.
    QTest::newRow("right letters, last first") << false << SheetButton::rightColour();
    QTest::newRow("one letter too many") << true << SheetButton::wrongColour();
}

void TestPracticeViews::multipleChoiceNeedsTheExactSet() {
    QFETCH(bool, extra);
    QFETCH(QColor, colour);
    TFrm_Problem* w = openChapter("1002");
    const QString id = QString::number(scalar("select LEVEL_ID from ICOM_CHECK_LEVEL_TABLE where TREE_ID=1002 and "
                                              "LEVEL_CODE=2"));
    const QString right =
        js(w->wb1, QString("document.getElementById('answer_result_%1').getAttribute('value')").arg(id));
    QVERIFY(right.size() >= 2);
    // Reversing "ACD", for example, gives "DCA", so the last right letter is ticked first.
    QString letters = right;
    std::reverse(letters.begin(), letters.end());
    if (extra) {
        // The first letter from A to E that is not in the answer is added once: for "ACD" that is
        // B.
        for (QChar c : QString("ABCDE")) {
            if (!right.contains(c)) {
                letters += c;
                break;
            }
        }
    }
    // One click after the other, as a hand does: each choice's command is handled before the next click.
    QSignalSpy commands(w->wb1, &pages::PageView::commandReceived);
    for (QChar c : letters) {
        QVERIFY(testsupport::userClick(w->wb1, QString("input[name=answer_%1][value=%2]").arg(id, c)));
        // indexOf gives the click's position because each letter occurs only once. Waiting for
        // count i + 1 keeps the clicks one command apart.
        QTRY_COMPARE(commands.count(), letters.indexOf(c) + 1);
    }
    // The button for question 2 takes the colour the data row expects.
    QTRY_COMPARE(w->sheetButton(2)->colour(), colour);
}

void TestPracticeViews::statWithoutButtonOnlyRecounts() {
    TFrm_Problem* w = openChapter("1005");
    const QString id = QString::number(scalar("select LEVEL_ID from ICOM_RADIO_LEVEL_TABLE where TREE_ID=1005 and "
                                              "LEVEL_CODE=1"));
    // A choice whose click reports a number the sheet has no button for.
    js(w->wb1, QString("document.querySelector('input[name=answer_%1]').setAttribute('onclick',"
                       "\"document.getElementById('result_%1').setAttribute('value','right');"
                       "window.location.href='http://stat99_%1'\"); 1")
                   .arg(id));
    // The rewritten handler marks the result right and navigates to a stat link for number 99,
    // above the 11 buttons.
    QVERIFY(testsupport::userClick(w->wb1, QString("input[name=answer_%1]").arg(id)));
    // The caption moves from the initial format to the compact one, which shows that the counters
    // were rebuilt.
    QTRY_COMPARE(w->Lbl_Result->text(), QString("已完成：0题")); // recomputed, nothing coloured
    QCOMPARE(w->Lbl_Not_Result->text(), QString("未完成：11题"));
    for (int n = 1; n <= 11; ++n) {
        QCOMPARE(w->sheetButton(n)->colour(), SheetButton::unansweredColour());
    }
    // No button exists for 99, and sheetButton returns null.
    QVERIFY(!w->sheetButton(99));
}

void TestPracticeViews::sheetButtonScrollsToItsQuestion() {
    TFrm_Problem* w = openChapter("1001");
    // The page starts at the top.
    QCOMPARE(js(w->wb1, "window.scrollY"), QString("0"));
    QTest::mouseClick(w->sheetButton(12), Qt::LeftButton);
    // Scrolling happens in the page after the click, so the test polls.
    QTRY_VERIFY(js(w->wb1, "window.scrollY").toInt() > 0);
    // The frame of question 12 is at the top of the view (to the pixel).
    QTRY_VERIFY(qAbs(js(w->wb1, "document.getElementById('point_12').getBoundingClientRect().top").toDouble()) < 2);
}

void TestPracticeViews::favouriteToggles() {
    TFrm_Problem* w = openChapter("1001");
    const QString id = QString::number(scalar("select LEVEL_ID from ICOM_RADIO_LEVEL_TABLE where TREE_ID=1001 and "
                                              "LEVEL_CODE=1"));
    // A question's favourite button is scbt_<level id>, and its value is the caption the toggle
    // reads.
    const QString caption = QString("document.getElementById('scbt_%1').value").arg(id);
    QCOMPARE(js(w->wb1, caption), QString("收藏本题"));

    QString shown;
    // The answerer is created before the click, so it is already waiting when the box opens.
    auto added = answerPlainMessage(&shown);
    QVERIFY(testsupport::userClickId(w->wb1, QString("scbt_%1").arg(id)));
    QTRY_COMPARE(shown, QString("收藏成功"));
    QCOMPARE(js(w->wb1, caption), QString("取消收藏"));
    // Exactly one row for this question, with level type 1 and tree 1001.
    QCOMPARE(scalar("select count(*) from tbl_collect where FUNCTION_TYPE=1 and LEVEL_TYPE=1 and tree_id=1001 and "
                    "level_id=" +
                    id),
             1);
    QCOMPARE(scalar("select count(*) from COLLECT_TREE where FUNCTION_TYPE=1"), 3);

    shown.clear();
    // A second answerer, for the removal's message box.
    auto removed = answerPlainMessage(&shown);
    QVERIFY(testsupport::userClickId(w->wb1, QString("scbt_%1").arg(id)));
    QTRY_COMPARE(shown, QString("取消收藏成功！"));
    QTRY_COMPARE(js(w->wb1, caption), QString("收藏本题"));
    // Removal empties both tables of this bank.
    QCOMPARE(scalar("select count(*) from tbl_collect"), 0);
    QCOMPARE(scalar("select count(*) from COLLECT_TREE"), 0);
}

void TestPracticeViews::favouriteAddedTwiceGoesWithOneClick() {
    const qint64 id = scalar("select LEVEL_ID from ICOM_RADIO_LEVEL_TABLE where TREE_ID=1001 and LEVEL_CODE=2");
    collections::CollectionStore store(*dm_);
    // Added twice before the window opens, so the button starts with the remove caption.
    store.AddFavourite({id, 1, 1001});
    store.AddFavourite({id, 1, 1001});
    TFrm_Problem* w = openChapter("1001");
    QCOMPARE(js(w->wb1, QString("document.getElementById('scbt_%1').value").arg(id)), QString("取消收藏"));
    QString shown;
    auto reply = answerPlainMessage(&shown);
    QVERIFY(testsupport::userClickId(w->wb1, QString("scbt_%1").arg(id)));
    QTRY_COMPARE(shown, QString("取消收藏成功！"));
    // One removal click deletes every favourite row for the question, the duplicate included.
    QCOMPARE(scalar("select count(*) from tbl_collect where FUNCTION_TYPE=1"), 0);
}

void TestPracticeViews::repeatedFavouriteClicksToggleOnce() {
    TFrm_Problem* w = openChapter("1001");
    const QString id = QString::number(scalar("select LEVEL_ID from ICOM_RADIO_LEVEL_TABLE where TREE_ID=1001 and "
                                              "LEVEL_CODE=5"));
    bool reported = false;
    // Only the feedback opener is set; its flag shows when the report button's command has been
    // handled.
    w->setEditorOpeners({}, [&](QWidget*) { reported = true; });
    // Answers every box, so any extra add or remove message from the repeated clicks would be
    // logged.
    MessageBoxAnswerer boxes;
    // Five clicks in a row, then one on the report button: its command comes after all five.
    QVERIFY(testsupport::userClickId(w->wb1, QString("scbt_%1").arg(id), 5));
    QVERIFY(testsupport::userClickId(w->wb1, QString("errorProblem_%1").arg(id)));
    // Waits until the report has run, at least one box has been answered and no modal is still
    // open.
    QTRY_VERIFY(reported && !boxes.shown.isEmpty() && !QApplication::activeModalWidget());
    QTRY_COMPARE(js(w->wb1, QString("document.getElementById('scbt_%1').value").arg(id)), QString("取消收藏"));
    // Every caption read the dropped clicks could have asked for has come back by now; run what they queued.
    QCoreApplication::sendPostedEvents();
    // Five clicks produced a single add: one message and one row.
    QCOMPARE(boxes.shown, QStringList{"收藏成功"});
    QCOMPARE(scalar("select count(*) from tbl_collect where FUNCTION_TYPE=1 and level_id=" + id), 1);

    // Handled: the next click removes it.
    QVERIFY(testsupport::userClickId(w->wb1, QString("scbt_%1").arg(id)));
    // This click comes after the first was handled, so it toggles again and brings the removal
    // message.
    QTRY_COMPARE(boxes.shown.size(), 2);
    QCOMPARE(boxes.shown.last(), QString("取消收藏成功！"));
    QTRY_COMPARE(scalar("select count(*) from tbl_collect"), 0);
}

void TestPracticeViews::titleBarFollowsTheRightEdge() {
    TFrm_Problem* w = openChapter("1005");
    auto place = [w](const char* name) { return w->findChild<QWidget*>(name)->geometry(); };
    // The close button at 1023 is 1050 - 27, so the window opens 1050 pixels wide, and the three
    // buttons are 27 by 22.
    QCOMPARE(place("imgMin"), QRect(966, 4, 27, 22));
    QCOMPARE(place("imgMax"), QRect(994, 4, 27, 22));
    QCOMPARE(place("imgClose"), QRect(1023, 4, 27, 22));
    // After each resize, close sits at width - 27, maximise at width - 56 and minimise at width -
    // 84. At 1400 these are 1373, 1344 and 1316, and both top pictures span the full width.
    for (const QSize size : {QSize(1400, 800), QSize(1050, 712)}) {
        w->resize(size);
        const int width = size.width();
        QTRY_COMPARE(place("imgClose").x(), width - 27);
        QCOMPARE(place("imgMax").x(), width - 56);
        QCOMPARE(place("imgMin").x(), width - 84);
        QCOMPARE(place("imgTop").width(), width);
        QCOMPARE(place("Img_Right").width(), width);
    }
    // Maximising through the button is one more resize, and the layout follows it too.
    QTest::mouseClick(w->findChild<QWidget*>("imgMax"), Qt::LeftButton);
    QTRY_VERIFY(w->isMaximized());
    QTRY_COMPARE(place("imgClose").x(), w->width() - 27);
    QCOMPARE(place("imgTop").width(), w->width());
}

void TestPracticeViews::maximisePictureStaysAfterLeave() {
    TFrm_Problem* w = openChapter("1005");
    auto* imgMax = w->findChild<common::PictureButton*>("imgMax");
    // Loads a file from the copied images folder in one pixel format, so images compare by value.
    auto picture = [&](const QString& file) {
        return QImage(folder_->appPath() + "images/" + file).convertToFormat(QImage::Format_ARGB32);
    };
    auto shown = [&] { return imgMax->pixmap().toImage().convertToFormat(QImage::Format_ARGB32); };
    // max2.png must differ from imgMax_1.png, or the comparisons below could pass without the
    // picture having changed.
    QVERIFY(!picture("max2.png").isNull() && picture("max2.png") != picture("imgMax_1.png"));
    // Enter is sent straight to the button instead of moving the mouse, so the real cursor
    // position plays no part.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(imgMax, &enter);
    QTest::mouseClick(imgMax, Qt::LeftButton);
    QTRY_VERIFY(w->isMaximized());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(imgMax, &leave);
    // After leaving, the maximised window's button keeps max2.png.
    QCOMPARE(shown(), picture("max2.png"));

    QCoreApplication::sendEvent(imgMax, &enter);
    QTest::mouseClick(imgMax, Qt::LeftButton);
    QTRY_VERIFY(!w->isMaximized());
    QCoreApplication::sendEvent(imgMax, &leave);
    // Restored, the same steps leave Max1.png on the button.
    QCOMPARE(shown(), picture("Max1.png"));
}

void TestPracticeViews::statusBarCarriesPublisherPanels() {
    QFile ini(folder_->appPath() + "config.ini");
    QVERIFY(ini.open(QIODevice::WriteOnly));
    // The publisher section is written before the window opens, and the panels below show its
    // values.
    ini.write("[Publisher]\nWebsite=www.example.com\nSlogan=Study well\n");
    ini.close();
    TFrm_Problem* w = openChapter("1005");
    QCOMPARE(w->statusText(), QString("  正式版试题量：188"));
    // The first status panel is fixed at 440 pixels wide.
    QCOMPARE(w->findChild<QLabel*>("StatusPanel0")->width(), 440);
    // The second panel puts the configured website after a fixed prefix; the third shows the
    // slogan as written.
    QCOMPARE(w->findChild<QLabel*>("StatusPanel1")->text(), QString("砺学堂官方网站：www.example.com"));
    QCOMPARE(w->findChild<QLabel*>("StatusPanel2")->text(), QString("Study well"));
}

void TestPracticeViews::selectedTreeNodeIsReadable() {
    bank_->resize(900, 600);
    bank_->show();
    // The tree must be on screen for visualItemRect and grab to give real pixels.
    QVERIFY(QTest::qWaitForWindowExposed(bank_.get()));
    bank_->enter();
    common::QueryTreeView* tree = bank_->tree();
    QTreeWidgetItem* node = tree->selectedNode();
    QVERIFY(node && node->parent());
    // The parent is expanded so that the selected node has a visible rectangle.
    node->parent()->setExpanded(true);
    QVERIFY(tree->visualItemRect(node).isValid());
    auto textPicture = [&] {
        const QRect item = tree->visualItemRect(node);
        // The text only: right of the node picture.
        const QRect text = item.adjusted(tree->iconSize().width() + 16, 0, 0, 0);
        return tree->viewport()->grab(text).toImage();
    };
    // 4.5 is the WCAG AA minimum contrast for normal text.
    QVERIFY2(textContrast(textPicture()) >= 4.5, "selected");
    // Under the mouse, as right after the click that selected it.
    QTest::mouseMove(tree->viewport(), tree->visualItemRect(node).center());
    // Hover styling can differ from selection styling, so the same text is measured again under
    // the mouse.
    QVERIFY2(textContrast(textPicture()) >= 4.5, "selected under the mouse");
}

void TestPracticeViews::absurdQuestionNumberCapsTheSheet() {
    // A chapter whose highest question number is absurd: the sheet lists a bounded number of buttons and says so.
    auto* w = new TFrm_Problem(*dm_, ChapterContext{1007, 5, 2000000, "一章"});
    // The window is built directly, not through the grid, with a question count of 2000000.
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    // Buttons run from 1 to kMaxSheetButtons, and the next number has none.
    QVERIFY(w->sheetButton(kMaxSheetButtons));
    QVERIFY(!w->sheetButton(kMaxSheetButtons + 1));
    // No other SheetButton exists among the window's children.
    QCOMPARE(w->findChildren<SheetButton*>().size(), kMaxSheetButtons);
    auto* notice = w->findChild<QLabel*>("Lbl_SheetCapped");
    QVERIFY(notice && notice->isVisible());
    QVERIFY(notice->text().contains(QString::number(kMaxSheetButtons)));
    // The counters use the full chapter size, not the cap.
    QCOMPARE(w->LblTotal->text(), QString("共    计：2000000题"));
    QCOMPARE(w->Lbl_Not_Result->text(), QString("未完成：2000000题"));
    // The last button is placed as in a sheet of 2000000, so positions do not depend on the cap.
    QCOMPARE(w->sheetButton(kMaxSheetButtons)->pos(), answerSheetPosition(kMaxSheetButtons, 2000000));
    // The background picture is as large as what is visible, not as the whole sheet.
    auto* background = w->findChild<QLabel*>("Image1");
    // The sheet is taller than 30000 pixels, while the background label only covers the viewport.
    QVERIFY(w->ScrollBox1->widget()->height() > 30000);
    QTRY_COMPARE(background->size(), w->ScrollBox1->viewport()->size());
    w->applyResult(2000000, "right"); // beyond the sheet: counted, nothing to colour
    QCOMPARE(w->Lbl_Result->text(), QString("已完成：1题"));
}

void TestPracticeViews::notesAndFeedbackHandOver() {
    TFrm_Problem* w = openChapter("1001");
    const qint64 id = scalar("select LEVEL_ID from ICOM_RADIO_LEVEL_TABLE where TREE_ID=1001 and LEVEL_CODE=4");
    QStringList opened;
    bool saveNote = false;
    // The first callback is called for the notes button and the second for the error report; each
    // receives the window as its opener.
    w->setEditorOpeners(
        [&](QWidget* opener) {
            auto* window = qobject_cast<TFrm_Problem*>(opener);
            // The window has set Error_Problem_Id to the clicked question's level id before
            // calling out.
            opened << "note:" + window->Error_Problem_Id;
            // When saveNote is set, the note is written while the opener runs, so it exists when
            // the opener returns.
            if (saveNote) {
                collections::CollectionStore(*dm_).SaveNote({window->Error_Problem_Id.toLongLong(), 1, 1001}, "记住");
            }
        },
        [&](QWidget* opener) { opened << "ctsc:" + qobject_cast<TFrm_Problem*>(opener)->Error_Problem_Id; });
    const QString notes = QString("document.getElementById('notes_%1').value").arg(id);

    QVERIFY(testsupport::userClickId(w->wb1, QString("notes_%1").arg(id)));
    QTRY_COMPARE(opened, QStringList{"note:" + QString::number(id)});
    // The window writes the caption before the editor's hand-over returns; page scripts run in order, so the read
    // below sees it.
    QCOMPARE(js(w->wb1, notes), QString("添加笔记")); // closed without a note

    // Now the opener saves a note, and the button's caption changes to the view-note text.
    saveNote = true;
    QVERIFY(testsupport::userClickId(w->wb1, QString("notes_%1").arg(id)));
    QTRY_COMPARE(js(w->wb1, notes), QString("查看笔记"));

    QVERIFY(testsupport::userClickId(w->wb1, QString("errorProblem_%1").arg(id)));
    // The third hand-over is the error report for the same question.
    QTRY_COMPARE(opened.size(), 3);
    QCOMPARE(opened.last(), "ctsc:" + QString::number(id));
}

void TestPracticeViews::everyChapterTypeLoads_data() {
    QTest::addColumn<QString>("treeId");
    QTest::addColumn<QString>("selector");
    QTest::addColumn<int>("elements");
    // Each row names an element the chapter's page must contain a set number of times.
    QTest::newRow("case analysis") << "1003"
                                   << ".wk" << 30;
    // Chapter 1004 uses drop-down lists; the test below answers one by script.
    QTest::newRow("B-type: select lists, no frames") << "1004"
                                                     << "select[name=cars]" << 12;
    QTest::newRow("exercise") << "1009"
                              << "[id^=result_]" << 16;
    QTest::newRow("subjective: a text area for every row") << "1010"
                                                           << "textarea" << 7;
    // An empty chapter has no page, so a div query finds nothing.
    QTest::newRow("no questions: no page") << "1007"
                                           << "div" << 0;
}

void TestPracticeViews::everyChapterTypeLoads() {
    QFETCH(QString, treeId);
    QFETCH(QString, selector);
    QFETCH(int, elements);
    TFrm_Problem* w = openChapter(treeId);
    QVERIFY(w);
    QCOMPARE(js(w->wb1, QString("document.querySelectorAll('%1').length").arg(selector)).toInt(), elements);
    // Only the drop-down chapter is answered, by setting a list's value and firing its change
    // event.
    if (treeId == "1004") {
        // Choosing the right letter marks the question (the change handler runs inside the script) but sends no
        // command: no answer-sheet button changes.
        QCOMPARE(js(w->wb1, "var s=document.querySelector('select[name=cars]'); var id=s.id.split('_')[1];"
                            "s.value=document.getElementById('answer_result_'+id).getAttribute('value');"
                            "s.dispatchEvent(new Event('change'));"
                            "document.getElementById('result_'+id).getAttribute('value')"),
                 QString("right"));
        // The sheet button and the initial caption stay as they were.
        QCOMPARE(w->sheetButton(1)->colour(), SheetButton::unansweredColour());
        QCOMPARE(w->Lbl_Result->text(), QString("已完成： 0 题"));
    }
}

WEB_TEST_MAIN(TestPracticeViews)
#include "tst_practice_views.moc"
