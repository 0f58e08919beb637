/*
 * Runs the real examination window on a real bank, inside a temporary program folder, with pages
 * drawn by the web engine. init gives each test a fresh folder and database. open() installs
 * seedPaper as the window's paper assembly, so the window shows the fixture's layout, and then
 * waits for the first page. Tests answer through real clicks and keys on the page and read the
 * stored results back from ICOM_Person_Machine with number() and rowValue(). They poll with
 * kWaitMs because the page's command reaches the database asynchronously. Modal boxes are
 * dismissed by NoticeAnswerer, which polls for them, or by ModalAnswer, which answers the box
 * opened during its scope.
 */
#include "ExamPaperFixture.h"
#include "common/PictureButton.h"
#include "common/Program.h"
#include "mockexam/ExamClock.h"
#include "mockexam/ExamHistory.h"
#include "mockexam/UntKnowledge.h"
#include "mockexam/untPeopleMachineMain.h"
#include "pages/PageView.h"
#include "store/unt_DmQx.h"
#include "support/ModalAnswer.h"
#include "support/PageInput.h"
#include "support/PageKeys.h"
#include "support/TestBank.h"
#include "support/WebTestMain.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest>

using namespace mockexam;

// PaperLevel has to be a registered metatype to serve as a QTest data column.
Q_DECLARE_METATYPE(mockexam::PaperLevel)

namespace {

// Answers every notice of the program that opens while it lives, and keeps their texts.
class NoticeAnswerer : public QObject {
public:
    // The timer polls every 10 ms for the active modal widget. Because it runs on the event loop,
    // it also fires inside the nested loop of an open box. It answers only boxes named
    // FrmMessageBox, records the text of their lblText label, and closes them with Return.
    NoticeAnswerer() {
        connect(&timer_, &QTimer::timeout, this, [this] {
            QWidget* box = QApplication::activeModalWidget();
            if (box && box->isVisible() && box->objectName() == QLatin1String("FrmMessageBox")) {
                shown << box->findChild<QLabel*>(QStringLiteral("lblText"))->text();
                QTest::keyClick(box, Qt::Key_Return);
            }
        });
        timer_.start(10);
    }
    QStringList shown;

private:
    QTimer timer_;
};

// The web engine answers slowly on a loaded machine; waits on the page and the database get this long.
constexpr int kWaitMs = 20000;

// Script results come back as strings, so counts are compared as text, for example "5".
QString js(pages::PageView* view, const QString& script) {
    return pages::EvaluatePageScript(view, script).toString();
}

} // namespace

// The examination window on a paper in the working tables of a real bank, in the real web engine.
class TestExamWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void startShowsPageOne();
    void sampleBankPaper_data();
    void sampleBankPaper();
    void shortBankIsToldOnce();
    void answerClickStoresAndReplaces();
    void untickedMultipleChoiceIsStoredEmptyAndWrong();
    void revisitedPageShowsTheEarlierAnswer();
    void clickForAnotherPageIsIgnored();
    void longPaperPageNumberIsReadWhole();
    void refusedMoveKeepsThePage();
    void keysAnswerAndTurnPages();
    void keysMoveUnderTheSectionRules();
    void clockEndHandsTheExaminationIn();
    void reviewShowsTheCodesAndRecordsNothing();
    void handInScoresOnceAndFilesTheWrongAnswers();
    void failedHandInKeepsTheExaminationGoing();
    void onlyWrongVisitsTheWrongPages();

private:
    void open(const testsupport::PaperLayout& layout);
    qint64 number(const QString& sql);
    QVariant rowValue(qint64 page, const QString& column);
    bool clickChoice(qint64 page, const QString& letter);

    // The window keeps a reference to *dm_, so the window must be deleted before dm_ is reset. The
    // QPointer makes cleanup's delete a no-op when no window was created.
    std::unique_ptr<testsupport::TestProgramFolder> folder_;
    std::unique_ptr<store::TDm_Sqlite> dm_;
    QPointer<TFrm_PeopleMachineMain> window_;
};

// 3 single, 2 multiple, a shared stem (page number 6) and a case stem (7) with two sub-questions each: pages 1-9.
const testsupport::PaperLayout kSmallPaper{3, 2, {2}, {2}};

void TestExamWindow::init() {
    folder_ = std::make_unique<testsupport::TestProgramFolder>();
    // AppPath is set before the database opens, so the store and the window use the test folder's
    // bank.
    common::program().AppPath = folder_->appPath();
    dm_ = std::make_unique<store::TDm_Sqlite>();
    dm_->open(folder_->appPath());
}

void TestExamWindow::cleanup() {
    // Teardown runs in reverse order of construction: the window first, then the database it uses,
    // then the folder that holds the database's files.
    delete window_.data();
    dm_.reset();
    folder_.reset();
}

void TestExamWindow::open(const testsupport::PaperLayout& layout) {
    // The assembly callback replaces the window's own draw from the bank with the fixture's rows,
    // which seedPaper writes in one transaction after clearing both tables.
    window_ = new TFrm_PeopleMachineMain(*dm_, PaperLevel::AssociateSenior);
    window_->setPaperAssembly([this, layout] { testsupport::seedPaper(dm_->connection(), layout); });
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_));
    QVERIFY(pages::WaitForPageReady(window_->wb1));
}

qint64 TestExamWindow::number(const QString& sql) {
    const store::ResultSet r = dm_->connection().select(sql);
    // Returns the first column of the first row, or -1 when the query returns no rows.
    return r.rows.empty() ? -1 : r.rows.front().front().toLongLong();
}

QVariant TestExamWindow::rowValue(qint64 page, const QString& column) {
    // Stem rows are excluded because a stem's LSID is its own number and can match a page's. In
    // kSmallPaper the shared stem has LSID 6, the same as sub-question page 6.
    const store::ResultSet r = dm_->connection().select(
        QStringLiteral("select %1 from ICOM_Person_Machine where LEVEL_TYPE not in (3,7) and LSID=?").arg(column),
        {page});
    return r.rows.empty() ? QVariant() : r.rows.front().front();
}

bool TestExamWindow::clickChoice(qint64 page, const QString& letter) {
    // Selects the page's choice by its input name answer_<page> and its letter value. Returns
    // false when no element was clicked.
    return testsupport::userClick(window_->wb1,
                                  QStringLiteral("input[name=answer_%1][value=%2]").arg(page).arg(letter));
}

void TestExamWindow::startShowsPageOne() {
    // kSmallPaper gives 9 answer pages, so the total label and the progress bar range are 9. The
    // clock label starts at 120 minutes.
    open(kSmallPaper);
    QCOMPARE(window_->currentPage(), 1);
    QVERIFY(js(window_->wb1, "document.body.innerText").contains("第1题"));
    QCOMPARE(window_->sheetButton(1)->colour(), ExamSheetButton::currentColour());
    QCOMPARE(window_->sheetButton(2)->colour(), ExamSheetButton::unansweredColour());
    QVERIFY(!window_->btn_Prev->isEnabled());
    QVERIFY(window_->btn_Next->isEnabled());
    QCOMPARE(window_->Lbl_Total->text(), QString("/9"));
    QCOMPARE(window_->ProgressBar1->maximum(), 9);
    QCOMPARE(window_->ProgressBar1->value(), 0);
    QCOMPARE(window_->Lbl_Curr_Total->text(), QString("0"));
    QCOMPARE(window_->Label9->text(), QString("120"));
    // The sheet carries the serial numbers, sub-questions under their stem's number.
    QCOMPARE(window_->sheetButton(6)->text(), QString("6.1"));
    // Page 9 is the second sub-question of case stem 7, so its button shows SERINO "7.2".
    QCOMPARE(window_->sheetButton(9)->text(), QString("7.2"));
    QCOMPARE(window_->sheetButton(9)->objectName(), QString("Dy_panel9"));
    QVERIFY(window_->examClock()->isRunning());
}

void TestExamWindow::sampleBankPaper_data() {
    QTest::addColumn<PaperLevel>("level");
    QTest::addColumn<int>("firstType");
    // An associate-senior paper opens with singles (type 1). A full-senior paper has no singles,
    // so it starts with multiples (type 2).
    QTest::newRow("associate senior") << PaperLevel::AssociateSenior << 1;
    QTest::newRow("full senior") << PaperLevel::FullSenior << 2;
}

// Without a paper of its own the window draws one from the bank at its first showing.
void TestExamWindow::sampleBankPaper() {
    QFETCH(PaperLevel, level);
    QFETCH(int, firstType);
    NoticeAnswerer notices;
    window_ = new TFrm_PeopleMachineMain(*dm_, level);
    window_->show();
    QVERIFY(pages::WaitForPageReady(window_->wb1));
    QCOMPARE(notices.shown, QStringList()); // the sample bank fills both papers
    // The page count leaves out the stem rows, types 3 and 7, matching the window's total label.
    const qint64 pages = number("select count(*) from ICOM_Person_Machine where level_type <>3 and level_type <>7");
    QVERIFY(pages > 30);
    QCOMPARE(window_->Lbl_Total->text(), QString("/%1").arg(pages));
    QCOMPARE(rowValue(1, "LEVEL_TYPE").toInt(), firstType);
    // Six buttons a row stay whole beside the sheet's scroll bar.
    const QWidget* viewport = window_->ScrollBox1->viewport();
    for (qint64 page = 1; page <= pages; ++page) {
        const QWidget* button = window_->sheetButton(page);
        QVERIFY2(button, qPrintable(QString::number(page)));
        QCOMPARE(window_->sheetButton(page)->text(), rowValue(page, "SERINO").toString());
        // The check is on each button's right edge. Mapped into the viewport, that edge must not
        // pass the viewport's width, so no button is cut off by the scroll bar.
        QVERIFY2(button->mapTo(viewport, QPoint(button->width(), 0)).x() <= viewport->width(),
                 qPrintable(QString::number(page)));
    }
    QVERIFY(js(window_->wb1, "document.body.innerText").contains("第1题"));
}

// A bank with three multiple-choice questions cannot fill the paper: the candidate is told once, and the pages that
// were drawn are numbered without a gap.
void TestExamWindow::shortBankIsToldOnce() {
    QJsonObject bank = QJsonDocument::fromJson(testsupport::sampleBankSource()).object();
    // Keeps only the first three entries of ICOM_CHECK_LEVEL_TABLE, leaving too few questions for
    // the multiple-choice section.
    bank["ICOM_CHECK_LEVEL_TABLE"] =
        QJsonArray::fromVariantList(bank["ICOM_CHECK_LEVEL_TABLE"].toArray().toVariantList().mid(0, 3));
    // The database is closed before the folder is replaced, and then reopened on the new folder
    // holding the cut-down bank.
    dm_.reset();
    folder_ = std::make_unique<testsupport::TestProgramFolder>(QJsonDocument(bank).toJson());
    common::program().AppPath = folder_->appPath();
    dm_ = std::make_unique<store::TDm_Sqlite>();
    dm_->open(folder_->appPath());

    NoticeAnswerer notices;
    window_ = new TFrm_PeopleMachineMain(*dm_, PaperLevel::AssociateSenior);
    window_->show();
    QVERIFY(pages::WaitForPageReady(window_->wb1));
    QCOMPARE(notices.shown, QStringList{TFrm_PeopleMachineMain::paperNotFilledText()});
    const qint64 pages = number("select count(*) from ICOM_Person_Machine where level_type <>3 and level_type <>7");
    QCOMPARE(window_->Lbl_Total->text(), QString("/%1").arg(pages));
    // There are 20 singles, so pages 21-23 are the three multiples that could be drawn. Page 24 is
    // already a shared sub-question (99), so the numbering has no gap.
    QCOMPARE(number("select count(*) from ICOM_Person_Machine where level_type=2"), 3);
    QCOMPARE(rowValue(23, "LEVEL_TYPE").toInt(), 2);
    QCOMPARE(rowValue(24, "LEVEL_TYPE").toInt(), 99);
    for (qint64 page = 1; page <= pages; ++page) {
        QVERIFY2(window_->sheetButton(page), qPrintable(QString::number(page)));
    }
}

void TestExamWindow::answerClickStoresAndReplaces() {
    open(kSmallPaper);
    QVERIFY(clickChoice(1, "B"));
    // IF_TRUE is 1 for a right answer and 2 for a wrong one. B is right on every radio page of the
    // fixture.
    QTRY_COMPARE_WITH_TIMEOUT(rowValue(1, "IF_TRUE").toInt(), 1, kWaitMs);
    QCOMPARE(rowValue(1, "USER_ANSWER").toString(), QString("B"));
    QCOMPARE(window_->sheetButton(1)->colour(), ExamSheetButton::answeredColour());
    QCOMPARE(window_->Lbl_Curr_Total->text(), QString("1"));
    QCOMPARE(window_->ProgressBar1->value(), 1);

    QVERIFY(clickChoice(1, "D"));
    QTRY_COMPARE_WITH_TIMEOUT(rowValue(1, "IF_TRUE").toInt(), 2, kWaitMs);
    QCOMPARE(rowValue(1, "USER_ANSWER").toString(), QString("D"));
    QCOMPARE(window_->Lbl_Curr_Total->text(), QString("1"));
    // Replacing B with D changes the stored answer and verdict but keeps the answered count at one
    // row.
    QCOMPARE(number("select count(*) from ICOM_Person_Machine where IF_TRUE<>0"), 1);
}

void TestExamWindow::untickedMultipleChoiceIsStoredEmptyAndWrong() {
    open(kSmallPaper);
    // All singles are marked right through SQL, so S1 counts as finished and the jump to page 4 is
    // allowed with the multiple-choice notice.
    dm_->connection().execute("update ICOM_Person_Machine set IF_TRUE=1 where LEVEL_TYPE=1");
    NoticeAnswerer notices;
    window_->sheetButtonClick(4);
    QCOMPARE(window_->currentPage(), 4);
    QCOMPARE(notices.shown.size(), 1);
    QVERIFY(notices.shown[0].contains("多选题"));
    QVERIFY(pages::WaitForPageReady(window_->wb1));

    // Check boxes toggle. C gives "C" and wrong, adding A gives "AC" and right, then A and C are
    // removed in turn. An emptied answer is stored as "" and still counts as answered and wrong.
    QVERIFY(clickChoice(4, "C"));
    QTRY_COMPARE_WITH_TIMEOUT(rowValue(4, "USER_ANSWER").toString(), QString("C"), kWaitMs);
    QCOMPARE(rowValue(4, "IF_TRUE").toInt(), 2);
    QVERIFY(clickChoice(4, "A"));
    QTRY_COMPARE_WITH_TIMEOUT(rowValue(4, "IF_TRUE").toInt(), 1, kWaitMs);
    QCOMPARE(rowValue(4, "USER_ANSWER").toString(), QString("AC"));
    QVERIFY(clickChoice(4, "A"));
    QTRY_COMPARE_WITH_TIMEOUT(rowValue(4, "USER_ANSWER").toString(), QString("C"), kWaitMs);
    QVERIFY(clickChoice(4, "C"));
    QTRY_COMPARE_WITH_TIMEOUT(rowValue(4, "USER_ANSWER").toString(), QString(""), kWaitMs);
    QCOMPARE(rowValue(4, "IF_TRUE").toInt(), 2);
    QCOMPARE(window_->Lbl_Curr_Total->text(), QString("4")); // three set above, and this one

    // Crossing again shows no notice.
    dm_->connection().execute("update ICOM_Person_Machine set IF_TRUE=1 where LSID=5");
    window_->sheetButtonClick(3);
    QCOMPARE(window_->currentPage(), 3);
    window_->sheetButtonClick(4);
    QCOMPARE(notices.shown.size(), 1);
}

void TestExamWindow::revisitedPageShowsTheEarlierAnswer() {
    open(kSmallPaper);
    QVERIFY(clickChoice(1, "C"));
    QTRY_COMPARE_WITH_TIMEOUT(rowValue(1, "USER_ANSWER").toString(), QString("C"), kWaitMs);
    window_->btn_NextClick();
    QCOMPARE(window_->currentPage(), 2);
    QVERIFY(window_->btn_Prev->isEnabled());
    QCOMPARE(window_->sheetButton(1)->colour(), ExamSheetButton::answeredColour());
    QCOMPARE(window_->sheetButton(2)->colour(), ExamSheetButton::currentColour());
    QVERIFY(pages::WaitForPageReady(window_->wb1));
    window_->btn_PrevClick();
    QVERIFY(pages::WaitForPageReady(window_->wb1));
    // Coming back to page 1 has to tick the stored C again.
    QCOMPARE(js(window_->wb1, "[...document.querySelectorAll('input:checked')].map(e=>e.value).join('')"),
             QString("C"));

    // A sub-question's page: the stem under its own number, the sub-question by its position.
    dm_->connection().execute("update ICOM_Person_Machine set IF_TRUE=1 where LEVEL_TYPE in (1,2)");
    NoticeAnswerer notices;
    window_->sheetButtonClick(7);
    QVERIFY(pages::WaitForPageReady(window_->wb1));
    const QString text = js(window_->wb1, "document.body.innerText");
    // innerText turns each &nbsp; into U+00A0. That is why the stem number is followed by four of
    // them and the sub-question's position by two.
    QVERIFY2(text.contains(QString("第6题") + QString(4, QChar(0xa0)) + "题干"), qPrintable(text));
    QVERIFY(text.contains(QString("2、") + QString(2, QChar(0xa0)) + "题干"));
    QCOMPARE(js(window_->wb1, "document.querySelectorAll('input[type=radio]').length"), QString("5"));
}

void TestExamWindow::clickForAnotherPageIsIgnored() {
    open(kSmallPaper);
    // A click that arrives after the candidate has moved on names the page it came from.
    Q_EMIT window_->wb1->commandReceived({pages::CommandWord::Scbt, 2, 0});
    QVERIFY(clickChoice(1, "B"));
    QTRY_COMPARE_WITH_TIMEOUT(rowValue(1, "IF_TRUE").toInt(), 1, kWaitMs);
    QCOMPARE(number("select count(*) from ICOM_Person_Machine where IF_TRUE<>0"), 1);
    QVERIFY(rowValue(2, "USER_ANSWER").isNull());
}

void TestExamWindow::longPaperPageNumberIsReadWhole() {
    // There are 20 + 10 + 8×4 + 8×8 = 126 pages. The case stems are numbered 39-46 and their
    // sub-questions fill pages 63-126, so page 125 is the 7th sub-question of stem 46.
    open({20, 10, {4, 4, 4, 4, 4, 4, 4, 4}, {8, 8, 8, 8, 8, 8, 8, 8}});
    QCOMPARE(window_->Lbl_Total->text(), QString("/126"));
    // Everything before page 125 except the case sub-questions is marked right. S1 to S3 are then
    // finished, so the jump from page 1 into S4 brings three notices.
    dm_->connection().execute("update ICOM_Person_Machine set IF_TRUE=1 where LSID<125 and LEVEL_TYPE<>88");
    NoticeAnswerer notices;
    window_->sheetButtonClick(125);
    QCOMPARE(window_->currentPage(), 125);
    QCOMPARE(notices.shown.size(), 3); // multiple choice, shared stem, case analysis
    QVERIFY(pages::WaitForPageReady(window_->wb1));
    // The answer has to reach row 125, so the three-digit page number in the click must be taken
    // in full. A is wrong because the right answer is AC.
    QVERIFY(clickChoice(125, "A"));
    QTRY_COMPARE_WITH_TIMEOUT(rowValue(125, "USER_ANSWER").toString(), QString("A"), kWaitMs);
    QCOMPARE(rowValue(125, "IF_TRUE").toInt(), 2);
    QCOMPARE(window_->sheetButton(125)->text(), QString("46.7"));
}

void TestExamWindow::refusedMoveKeepsThePage() {
    open({20, 10, {2}, {2}});
    // Page 5 is left unanswered, so S1 stays unfinished. The jump to page 20 stays inside S1 and
    // is allowed.
    dm_->connection().execute("update ICOM_Person_Machine set IF_TRUE=1 where LEVEL_TYPE=1 and LSID<>5");
    window_->sheetButtonClick(20);
    QVERIFY(pages::WaitForPageReady(window_->wb1));
    QString refusal;
    {
        testsupport::ModalAnswer answer([&](QWidget* box) {
            refusal = box->findChild<QLabel*>("lblText")->text();
            QTest::keyClick(box, Qt::Key_Return);
        });
        // Next from page 20 would leave S1, so it is refused with the refusal box. The page, its
        // sheet colour and its content stay as they were.
        window_->btn_NextClick();
    }
    QCOMPARE(refusal, QString("请答完您所答的题型，才允许答下一个题型"));
    QCOMPARE(window_->currentPage(), 20);
    QCOMPARE(window_->sheetButton(20)->colour(), ExamSheetButton::currentColour());
    QVERIFY(js(window_->wb1, "document.body.innerText").contains("第20题"));
}

// A letter answers the page as a click on its choice does; J and K (and Right and Left) are the move buttons.
void TestExamWindow::keysAnswerAndTurnPages() {
    open(kSmallPaper);
    // B answers page 1 exactly as a click on B does.
    testsupport::userKey(window_->wb1, Qt::Key_B);
    QTRY_COMPARE_WITH_TIMEOUT(rowValue(1, "USER_ANSWER").toString(), QString("B"), kWaitMs);
    QCOMPARE(rowValue(1, "IF_TRUE").toInt(), 1); // as the click on B in answerClickStoresAndReplaces
    QCOMPARE(window_->sheetButton(1)->colour(), ExamSheetButton::answeredColour());
    QCOMPARE(window_->Lbl_Curr_Total->text(), QString("1"));
    testsupport::userKey(window_->wb1, Qt::Key_J);
    QTRY_COMPARE(window_->currentPage(), 2);
    QVERIFY(pages::WaitForPageReady(window_->wb1));
    QCOMPARE(window_->sheetButton(2)->colour(), ExamSheetButton::currentColour());
    // The new page answers to the keys at once, with its one question current.
    QTRY_COMPARE(testsupport::currentQuestionFrame(window_->wb1), QString("problem_2"));
    QVERIFY(testsupport::currentBarClearOfText(window_->wb1));
    testsupport::userKey(window_->wb1, Qt::Key_Right);
    QTRY_COMPARE(window_->currentPage(), 3);
    QVERIFY(pages::WaitForPageReady(window_->wb1));
    testsupport::userKey(window_->wb1, Qt::Key_K);
    QTRY_COMPARE(window_->currentPage(), 2);
    QVERIFY(pages::WaitForPageReady(window_->wb1));
    testsupport::userKey(window_->wb1, Qt::Key_Left);
    QTRY_COMPARE(window_->currentPage(), 1);
    QVERIFY(pages::WaitForPageReady(window_->wb1));
    // Back on the first page, whose move back is disabled, K does nothing.
    QVERIFY(!window_->btn_Prev->isEnabled());
    // On page 1 the K key still sends its command, which is why two commands are counted. The move
    // itself is ignored, and the D that follows still answers.
    QSignalSpy commands(window_->wb1, &pages::PageView::commandReceived);
    testsupport::userKey(window_->wb1, Qt::Key_K);
    testsupport::userKey(window_->wb1, Qt::Key_D);
    QTRY_COMPARE(commands.count(), 2);
    QCOMPARE(window_->currentPage(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(rowValue(1, "USER_ANSWER").toString(), QString("D"), kWaitMs);
}

void TestExamWindow::keysMoveUnderTheSectionRules() {
    open({20, 10, {2}, {2}});
    // This repeats refusedMoveKeepsThePage's setup with keys in place of buttons. J and Right must
    // both show the refusal and leave page 20 on screen.
    dm_->connection().execute("update ICOM_Person_Machine set IF_TRUE=1 where LEVEL_TYPE=1 and LSID<>5");
    window_->sheetButtonClick(20);
    QVERIFY(pages::WaitForPageReady(window_->wb1));
    QString refusal;
    {
        testsupport::ModalAnswer answer([&](QWidget* box) {
            refusal = box->findChild<QLabel*>("lblText")->text();
            QTest::keyClick(box, Qt::Key_Return);
        });
        testsupport::userKey(window_->wb1, Qt::Key_J);
        QTRY_VERIFY(answer.answered());
    }
    QCOMPARE(refusal, QString("请答完您所答的题型，才允许答下一个题型"));
    QCOMPARE(window_->currentPage(), 20);
    QCOMPARE(window_->sheetButton(20)->colour(), ExamSheetButton::currentColour());
    QVERIFY(js(window_->wb1, "document.body.innerText").contains("第20题"));
    // Refused again the same way; once page 5 is answered, the same key moves on.
    {
        testsupport::ModalAnswer answer([](QWidget* box) { QTest::keyClick(box, Qt::Key_Return); });
        testsupport::userKey(window_->wb1, Qt::Key_Right);
        QTRY_VERIFY(answer.answered());
    }
    QCOMPARE(window_->currentPage(), 20);
    // Once page 5 is right, S1 is finished, and the same key moves to page 21 after the
    // multiple-choice notice is dismissed.
    dm_->connection().execute("update ICOM_Person_Machine set IF_TRUE=1 where LSID=5");
    {
        // The move into the next section tells its notice first.
        testsupport::ModalAnswer notice([](QWidget* box) { QTest::keyClick(box, Qt::Key_Return); });
        testsupport::userKey(window_->wb1, Qt::Key_J);
        QTRY_COMPARE(window_->currentPage(), 21);
    }
}

void TestExamWindow::clockEndHandsTheExaminationIn() {
    open(kSmallPaper);
    QSignalSpy handedIn(window_.data(), &TFrm_PeopleMachineMain::examinationHandedIn);
    {
        // SpeedButton1Click closes the score report that the hand-in opens.
        testsupport::ModalAnswer report([](QWidget* box) { static_cast<TFrm_Knowledge*>(box)->SpeedButton1Click(); });
        // Shortening the minute on the running clock makes it expire soon, which hands the paper
        // in automatically.
        window_->examClock()->setMinuteLength(1);
        QVERIFY(handedIn.wait(kWaitMs));
    }
    QVERIFY(window_->handedIn());
    QCOMPARE(window_->Label9->text(), QString("0"));
    QVERIFY(!window_->examClock()->isRunning());
    // The page on screen turns into its review.
    QTRY_VERIFY_WITH_TIMEOUT(js(window_->wb1, "document.body.innerText").contains("正确答案：B"), kWaitMs);

    QString second;
    {
        testsupport::ModalAnswer answer([&](QWidget* box) {
            second = box->findChild<QLabel*>("lblText")->text();
            QTest::keyClick(box, Qt::Key_Return);
        });
        // A second hand-in by the button is refused with a box, and examinationHandedIn is not
        // emitted again.
        window_->btn5Click();
    }
    QCOMPARE(second, QString("已交卷，不允许重复交卷！"));
    QCOMPARE(handedIn.count(), 1);
}

void TestExamWindow::reviewShowsTheCodesAndRecordsNothing() {
    open(kSmallPaper);
    // D is wrong on page 1, so IF_TRUE becomes 2.
    QVERIFY(clickChoice(1, "D"));
    QTRY_COMPARE_WITH_TIMEOUT(rowValue(1, "IF_TRUE").toInt(), 2, kWaitMs);
    {
        testsupport::ModalAnswer report([](QWidget* box) { box->close(); });
        window_->btn5Click();
    }
    QVERIFY(window_->handedIn());
    QVERIFY(pages::WaitForPageReady(window_->wb1));
    QCOMPARE(js(window_->wb1, "document.getElementById('answer_result_1').innerText"), QString("正确答案：B"));
    QCOMPARE(js(window_->wb1, "getComputedStyle(document.getElementById('answer_result_1')).display"),
             QString("block"));
    // In review the stored D stays ticked, and the right code is shown beside it.
    QCOMPARE(js(window_->wb1, "document.querySelector('input:checked').value"), QString("D"));

    // Moving on in review shows the next page's codes too, and clicks there change nothing.
    window_->btn_NextClick();
    QVERIFY(pages::WaitForPageReady(window_->wb1));
    QVERIFY(js(window_->wb1, "document.body.innerText").contains("正确答案：B"));
    QSignalSpy commands(window_->wb1, &pages::PageView::commandReceived);
    QVERIFY(clickChoice(2, "B"));
    // In review the click still reaches the window as a command but stores nothing: page 2 keeps
    // IF_TRUE 0 and a null answer, and the answered count stays 1.
    QVERIFY(commands.wait(kWaitMs));
    QCOMPARE(rowValue(2, "IF_TRUE").toInt(), 0);
    QVERIFY(rowValue(2, "USER_ANSWER").isNull());
    QCOMPARE(window_->Lbl_Curr_Total->text(), QString("1"));
    // The review page stays on screen.
    QCOMPARE(pages::ReadPageValue(window_->wb1, "answer_result_2"), QString("B"));
}

// The button's hand-in scores the paper, files its wrong answer and shows the report; the clock's end while the
// report is open scores nothing again; the report's close image turns the sheet right/wrong.
void TestExamWindow::handInScoresOnceAndFilesTheWrongAnswers() {
    open(kSmallPaper);
    // Page 1 is answered wrong (D) and page 2 right (B). Every other page stays unanswered.
    QVERIFY(clickChoice(1, "D"));
    QTRY_COMPARE_WITH_TIMEOUT(rowValue(1, "IF_TRUE").toInt(), 2, kWaitMs);
    QVERIFY(pages::WaitForPageReady(window_->wb1));
    window_->btn_NextClick();
    QVERIFY(pages::WaitForPageReady(window_->wb1));
    QVERIFY(clickChoice(2, "B"));
    QTRY_COMPARE_WITH_TIMEOUT(rowValue(2, "IF_TRUE").toInt(), 1, kWaitMs);
    QSignalSpy handedIn(window_.data(), &TFrm_PeopleMachineMain::examinationHandedIn);

    QStringList grid;
    QString second;
    qint64 rowsDuringReport = -1, filedDuringReport = -1;
    {
        testsupport::ModalAnswer report([&](QWidget* box) {
            auto* knowledge = qobject_cast<TFrm_Knowledge*>(box);
            QVERIFY(knowledge);
            QCOMPARE(knowledge->windowTitle(), QString("考试成绩"));
            QTableWidget* g = knowledge->RzDBGrid1;
            QVERIFY(g->isColumnHidden(0));
            QCOMPARE(g->horizontalHeaderItem(6)->text(), QString("正确率"));
            for (int r = 0; r < g->rowCount(); ++r) {
                QStringList cells;
                // Column 0 is hidden, so each grid line is built from column 1 onwards.
                for (int c = 1; c < g->columnCount(); ++c) {
                    cells << g->item(r, c)->text();
                }
                grid << cells.join(' ');
            }
            // The clock's end while the report is open: the paper is already handed in.
            dm_->connection().execute("delete from TBL_KNOWLEDGE_SCORE where SUBJECT_TYPE_ID<>1");
            {
                testsupport::ModalAnswer refusal([&](QWidget* message) {
                    second = message->findChild<QLabel*>("lblText")->text();
                    QTest::keyClick(message, Qt::Key_Return);
                });
                Q_EMIT window_->examClock()->expired();
            }
            rowsDuringReport = number("select count(*) from TBL_KNOWLEDGE_SCORE");
            // One filed wrong answer means only page 1 was filed, not the unanswered pages.
            filedDuringReport = number("select count(*) from tbl_collect where FUNCTION_TYPE=3");
            QTest::mouseClick(knowledge->imgClose, Qt::LeftButton);
        });
        window_->btn5Click();
    }
    QCOMPARE(second, QString("已交卷，不允许重复交卷！"));
    QCOMPARE(rowsDuringReport, 1);
    QCOMPARE(filedDuringReport, 1);
    QCOMPARE(ExamHistory(dm_->connection()).Entries().size(), 1);
    QCOMPARE(ExamHistory(dm_->connection()).Entries()[0].total, 1.0);
    QCOMPARE(handedIn.count(), 1);
    QVERIFY(!window_->examClock()->isRunning());
    // Titles are the bank's; the figures are those of 3 single (1 right), 2 multiple, 2 shared and 2 case pages.
    QCOMPARE(grid.size(), 4);
    // In the singles row, 1 right out of 3 gives the 33% rate.
    QVERIFY(grid[0].endsWith(" 3 1 3 1 33%"));
    QVERIFY(grid[1].endsWith(" 2 0 4 0 0%"));
    QVERIFY(grid[2].endsWith(" 2 0 24 0 0%"));
    QVERIFY(grid[3].endsWith(" 2 0 36 0 0%"));
    QCOMPARE(number("select c.LEVEL_TYPE from tbl_collect c join ICOM_Person_Machine p on p.LEVEL_ID=c.level_id "
                    "where c.FUNCTION_TYPE=3 and p.LSID=1"),
             1);

    // The close image turned the sheet right/wrong and relabelled the legend.
    QCOMPARE(window_->sheetButton(1)->colour(), QColor(255, 0, 0));
    QCOMPARE(window_->sheetButton(2)->colour(), QColor(0, 128, 0));
    QCOMPARE(window_->sheetButton(3)->colour(), ExamSheetButton::unansweredColour());
    QCOMPARE(window_->Lbl_right->text(), QString("正确"));
    QCOMPARE(window_->Lbl_Error->text(), QString("错误"));
    // Moving on in review keeps them.
    window_->btn_NextClick();
    QCOMPARE(window_->sheetButton(3)->colour(), ExamSheetButton::unansweredColour());
    QCOMPARE(window_->sheetButton(1)->colour(), QColor(255, 0, 0));
}

// A hand-in that the file refuses writes nothing and shows the error; the examination and its clock go on, and a
// later hand-in scores the paper.
void TestExamWindow::failedHandInKeepsTheExaminationGoing() {
    open(kSmallPaper);
    store::Connection& db = dm_->connection();
    // The trigger makes every insert into TBL_KNOWLEDGE_SCORE fail, so the hand-in fails while
    // writing the score.
    db.execute(
        "create trigger refuse before insert on TBL_KNOWLEDGE_SCORE begin select raise(abort, 'disk full'); end");
    QString error;
    {
        testsupport::ModalAnswer box([&](QWidget* b) {
            error = b->objectName();
            b->close();
        });
        window_->btn5Click();
    }
    // The failure shows the box named ErrorBox in place of the report. The paper is not handed in
    // and no history entry is written.
    QCOMPARE(error, QString("ErrorBox"));
    QVERIFY(!window_->handedIn());
    QVERIFY(window_->examClock()->isRunning());
    QCOMPARE(ExamHistory(db).Entries().size(), 0);

    // With the trigger removed, the same button hands the paper in and writes one history entry.
    db.execute("drop trigger refuse");
    {
        testsupport::ModalAnswer report([](QWidget* b) { b->close(); });
        window_->btn5Click();
    }
    QVERIFY(window_->handedIn());
    QVERIFY(!window_->examClock()->isRunning());
    QCOMPARE(ExamHistory(db).Entries().size(), 1);
}

// "只看错题" in review: next and previous step over the pages answered right, the sheet's buttons of those pages
// lead nowhere, and the section rules still hold. A case sub-question with only some of its right choices ticked is
// wrong and scores nothing.
void TestExamWindow::onlyWrongVisitsTheWrongPages() {
    open(kSmallPaper);
    // The only-wrong box stays hidden until the paper is handed in.
    QVERIFY(!window_->chkOnlyWrong->isVisible());
    // Pages 1-7 and 9 answered; 2, 4 and 7 wrong.
    for (const qint64 page : {1, 3, 5, 6, 9}) {
        dm_->connection().execute("update ICOM_Person_Machine set IF_TRUE=1 where LEVEL_TYPE not in (3,7) and LSID=?",
                                  {page});
    }
    for (const qint64 page : {2, 4, 7}) {
        dm_->connection().execute("update ICOM_Person_Machine set IF_TRUE=2 where LEVEL_TYPE not in (3,7) and LSID=?",
                                  {page});
    }
    {
        NoticeAnswerer notices;
        // Pages 1-7 are answered, so S1 to S3 are finished and the jump into S4 at page 8 is
        // allowed. The notices are dismissed inside this scope.
        window_->sheetButtonClick(8);
        QCOMPARE(window_->currentPage(), 8);
    }
    QVERIFY(pages::WaitForPageReady(window_->wb1));
    QVERIFY(clickChoice(8, "A")); // right is AC
    QTRY_COMPARE_WITH_TIMEOUT(rowValue(8, "IF_TRUE").toInt(), 2, kWaitMs);
    // Going back from S4 to page 1 is allowed because page 9 is answered and page 8 now is too, so
    // S4 is finished.
    window_->sheetButtonClick(1);
    QCOMPARE(window_->currentPage(), 1);
    {
        testsupport::ModalAnswer report([](QWidget* box) { static_cast<TFrm_Knowledge*>(box)->SpeedButton1Click(); });
        window_->btn5Click();
    }
    QCOMPARE(number("select RIGHT_TOTAL from TBL_KNOWLEDGE_SCORE where SUBJECT_TYPE_ID=7"), 1);
    QCOMPARE(number("select SCORE from TBL_KNOWLEDGE_SCORE where SUBJECT_TYPE_ID=7"), 18);
    QVERIFY(window_->chkOnlyWrong->isVisible());
    QVERIFY(!window_->chkOnlyWrong->isChecked());

    // The click lands 8 pixels from the left edge, on the box indicator itself.
    QTest::mouseClick(window_->chkOnlyWrong, Qt::LeftButton, {}, QPoint(8, window_->chkOnlyWrong->height() / 2));
    QVERIFY(window_->chkOnlyWrong->isChecked());
    QList<qint64> forward, back;
    while (window_->btn_Next->isEnabled() && forward.size() < 10) {
        window_->btn_NextClick();
        forward << window_->currentPage();
    }
    // Stepping forward from page 1 skips the right pages 3, 5, 6 and 9. Next becomes disabled on
    // page 8 because no wrong page follows it.
    QCOMPARE(forward, (QList<qint64>{2, 4, 7, 8}));
    while (window_->btn_Prev->isEnabled() && back.size() < 10) {
        window_->btn_PrevClick();
        back << window_->currentPage();
    }
    // Stepping back from page 8 ends on page 2, since page 1 is right.
    QCOMPARE(back, (QList<qint64>{7, 4, 2}));
    // The sheet keeps its right/wrong colours; only the wrong pages' buttons lead anywhere.
    QCOMPARE(window_->sheetButton(7)->colour(), QColor(255, 0, 0));
    QCOMPARE(window_->sheetButton(6)->colour(), QColor(0, 128, 0));
    for (qint64 page = 1; page <= 9; ++page) {
        QCOMPARE(window_->sheetButton(page)->isEnabled(), QList<qint64>({2, 4, 7, 8}).contains(page));
    }
    // Button 3 belongs to a right page and is disabled, so the click leaves page 2 on screen.
    QTest::mouseClick(window_->sheetButton(3), Qt::LeftButton);
    QCOMPARE(window_->currentPage(), 2);
    QTest::mouseClick(window_->sheetButton(8), Qt::LeftButton);
    QCOMPARE(window_->currentPage(), 8);
    QVERIFY(!window_->btn_Next->isEnabled());

    // An unanswered page lost its points too and is visited; leaving the last section backwards while it has one is
    // refused as ever.
    dm_->connection().execute("update ICOM_Person_Machine set IF_TRUE=0 where LEVEL_TYPE=88 and LSID=9");
    window_->btn_NextClick();
    QCOMPARE(window_->currentPage(), 9);
    QVERIFY(window_->sheetButton(9)->isEnabled());
    window_->btn_PrevClick();
    QCOMPARE(window_->currentPage(), 8);
    QString refusal;
    {
        testsupport::ModalAnswer answer([&](QWidget* box) {
            refusal = box->findChild<QLabel*>("lblText")->text();
            QTest::keyClick(box, Qt::Key_Return);
        });
        // Leaving S4 backwards from page 8 while page 9 is unanswered is refused, just as during
        // the examination.
        window_->btn_PrevClick();
    }
    QCOMPARE(refusal, QString("请答完您所答的题型，才允许答下一个题型"));
    QCOMPARE(window_->currentPage(), 8);

    // Off again, every page is visited.
    dm_->connection().execute("update ICOM_Person_Machine set IF_TRUE=1 where LEVEL_TYPE=88 and LSID=9");
    window_->chkOnlyWrong->setChecked(false);
    window_->sheetButtonClick(9);
    QCOMPARE(window_->currentPage(), 9);
    window_->btn_PrevClick();
    QCOMPARE(window_->currentPage(), 8);
    window_->btn_PrevClick();
    QCOMPARE(window_->currentPage(), 7);
    QVERIFY(window_->sheetButton(6)->isEnabled());
}

WEB_TEST_MAIN(TestExamWindow)
#include "tst_exam_window.moc"
