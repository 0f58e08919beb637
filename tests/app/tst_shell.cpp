/*
 * In-process tests of start-up and the main window: splash then main window, start-up with a
 * missing, wrongly keyed or damaged bank, maximise and close rules, layout of the day count, the
 * right-button filter, object names and buttons' picture swaps under the mouse. Most tests build a
 * TestProgramFolder from kBank and start it through startOn. startOn calls startupOn, which
 * creates the Startup with a quit action that only counts calls in quits_. One test sets up its
 * modal answer between creating and starting the program. cleanup releases the Startup and resets
 * the count after each test. Modal boxes are answered by ModalAnswer callbacks made before the
 * action that shows them.
 */
#include "app/Splash.h"
#include "app/Startup.h"
#include "app/untMain.h"
#include "common/PictureButton.h"
#include "common/Program.h"
#include "store/Connection.h"
#include "store/unt_DmQx.h"
#include "support/ModalAnswer.h"
#include "support/TestBank.h"
#include "support/WebTestMain.h"

#include <QFile>
#include <QLabel>
#include <QTreeWidget>
#include <QtTest>

using namespace app;
using namespace common;

namespace {

// A tree with chapters of unknown types, an empty chapter and a subjective chapter whose stem has a high number.
const QByteArray kBank = R"({
 "kemu": [{"ID": "主管药师（中级）", "mz": "zgys"}],
 "ICOM_QUESTION_TREE_TABLE": [
   {"TREE_ID": 1, "ICO_TREE_ID": -1, "TREE_TITLE": "药学", "LEVEL_TYPE": 0, "ORDERNUMBER": 1},
   {"TREE_ID": 10, "ICO_TREE_ID": 1, "TREE_TITLE": "药理学", "LEVEL_TYPE": 0, "ORDERNUMBER": 2},
   {"TREE_ID": 100, "ICO_TREE_ID": 10, "TREE_TITLE": "单选", "LEVEL_TYPE": 1, "ORDERNUMBER": 3},
   {"TREE_ID": 101, "ICO_TREE_ID": 10, "TREE_TITLE": "空章", "LEVEL_TYPE": 2, "ORDERNUMBER": 4},
   {"TREE_ID": 102, "ICO_TREE_ID": 10, "TREE_TITLE": "其他", "LEVEL_TYPE": 7, "ORDERNUMBER": 5},
   {"TREE_ID": 103, "ICO_TREE_ID": 10, "TREE_TITLE": "主观", "LEVEL_TYPE": 6, "ORDERNUMBER": 6},
   {"TREE_ID": 104, "ICO_TREE_ID": 10, "TREE_TITLE": "配伍", "LEVEL_TYPE": 8, "ORDERNUMBER": 7}],
 "ICOM_RADIO_LEVEL_TABLE": [{"LEVEL_ID": 1, "TREE_ID": 100, "LEVEL_CODE": 1}, {"LEVEL_ID": 2, "TREE_ID": 100,
   "LEVEL_CODE": 3}, {"LEVEL_ID": 3, "TREE_ID": 102, "LEVEL_CODE": 9}],
 "ICOM_MAIN_LEVEL_TABLE": [{"LEVEL_ID": 4, "TREE_ID": 103, "UPPER_LEVEL_ID": -1, "LEVEL_CODE": 5},
   {"LEVEL_ID": 5, "TREE_ID": 103, "UPPER_LEVEL_ID": 4, "LEVEL_CODE": 1},
   {"LEVEL_ID": 6, "TREE_ID": 103, "UPPER_LEVEL_ID": 4, "LEVEL_CODE": 2}],
 "ICOM_B_RADIO_LEVEL_TABLE": [{"LEVEL_ID": 7, "TREE_ID": 104, "UPPER_LEVEL_ID": -1, "LEVEL_CODE": 0},
   {"LEVEL_ID": 8, "TREE_ID": 104, "UPPER_LEVEL_ID": 7, "LEVEL_CODE": 4}]
})";
// Status panel text before the question total once the bank is loaded; the leading spaces are part
// of it, while before loading the panel shows the label with a single leading space.
const QString kTotalPrefix = QStringLiteral("                         正式版试题量：");
// The splash and the update check run on short timers here; realIntervals checks the program's own.
const Timings kFast{50, 20};

// Rewrites the question tree with floating columns, as a file made by another tool may hold it.
void storeTreeAsFloats(const QString& bankPath) {
    // Opens the bank with the program's key, so the rewritten file is still one the program can
    // read.
    store::Connection db;
    db.open(bankPath, store::TDm_Sqlite::kEncryptionKey);
    // insert ... select * relies on the tree table having exactly these six columns in this order;
    // the values are then stored as REAL.
    db.execute("create table t2 (TREE_ID REAL, ICO_TREE_ID REAL, SUBJECT_ID REAL, TREE_TITLE TEXT, LEVEL_TYPE REAL, "
               "ORDERNUMBER REAL)");
    db.execute("insert into t2 select * from ICOM_QUESTION_TREE_TABLE");
    db.execute("drop table ICOM_QUESTION_TREE_TABLE");
    // After the rename the program finds the usual table name with REAL columns, and
    // startsWithSplashThenMainWindow expects the same total as with integers.
    db.execute("alter table t2 rename to ICOM_QUESTION_TREE_TABLE");
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Cuts the last 1,000 bytes off the bank file, or overwrites a few bytes inside one of its middle pages.
void damageBank(const QString& path, const QString& kind) {
    // Kinds other than truncated and corrupted, such as missing and wrongkey, leave the file
    // untouched.
    QFile file(path);
    if (kind == "truncated") {
        // resize works without opening the file.
        QVERIFY(file.resize(file.size() - 1000));
    } else if (kind == "corrupted") {
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Writes 16 bytes at 300 past the middle: for a 40,000-byte file, offsets 20,300 to 20,315
        // are overwritten.
        QVERIFY(file.seek(file.size() / 2 + 300));
        QVERIFY(file.write("garbage!garbage!") == 16);
    }
}

// A press and then a release at the widget's centre, so handlers tied to either event run; a null
// widget fails the test first.
void click(QWidget* w) {
    QVERIFY(w);
    QTest::mousePress(w, Qt::LeftButton);
    QTest::mouseRelease(w, Qt::LeftButton);
}

// Text of the first status panel, where the question total is shown.
QString statusText(TFrm_Main* main) {
    return main->statusPanelText(0);
}

} // namespace

// Start-up, the main window frame and its navigation state, run in-process on a program folder of the test's own.
class TestShell : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void realIntervals();
    void startsWithSplashThenMainWindow();
    void databaseFailuresAreReportedAndStartupContinues_data();
    void databaseFailuresAreReportedAndStartupContinues();
    void maximiseRules();
    void dayCountIsNeverClipped();
    void closeAsksFirst();
    void rightButtonNeverReachesWidgets();
    void componentsCarryTheirNames();
    void buttonsSwapPicturesWithTheMouse_data();
    void buttonsSwapPicturesWithTheMouse();
    void missingHoverPictureIsReported();

private:
    // The start-up on a program folder, not yet started.
    Startup* startupOn(const testsupport::TestProgramFolder& folder, Timings timings = kFast);
    Startup* startOn(const testsupport::TestProgramFolder& folder, Timings timings = kFast);
    std::unique_ptr<Startup> startup_;
    int quits_ = 0;
};

// The quit action only counts, so closeAsksFirst can check the program asked to quit exactly once
// without ending the test process.
Startup* TestShell::startupOn(const testsupport::TestProgramFolder& folder, Timings timings) {
    folder.copyPictures();
    startup_ = std::make_unique<Startup>(folder.appPath(), timings);
    startup_->setQuit([this] { ++quits_; });
    return startup_.get();
}

Startup* TestShell::startOn(const testsupport::TestProgramFolder& folder, Timings timings) {
    startupOn(folder, timings)->start();
    return startup_.get();
}

void TestShell::cleanup() {
    startup_.reset();
    quits_ = 0;
}

// Started with defaultTimings instead of kFast, so the splash timer and the main window's Timer2
// report the program's own intervals in milliseconds.
void TestShell::realIntervals() {
    testsupport::TestProgramFolder folder(kBank);
    Startup* s = startOn(folder, defaultTimings());
    QCOMPARE(s->frmSplash()->timer()->interval(), 2500);
    QCOMPARE(s->frmSplash()->timer()->timerType(), Qt::PreciseTimer);
    QCOMPARE(s->Frm_Main()->findChild<QTimer*>("Timer2")->interval(), 1000);
}

void TestShell::startsWithSplashThenMainWindow() {
    testsupport::TestProgramFolder folder(kBank);
    // A tree stored with REAL columns must still load and be counted.
    storeTreeAsFloats(folder.bankPath());
    Startup* s = startOn(folder);
    // Right after start only the splash shows, and the status panel holds the label without a
    // total.
    QVERIFY(s->frmSplash()->isVisible());
    QVERIFY(s->frmSplash()->hasPicture());
    QVERIFY(!s->Frm_Main()->isVisible());
    QCOMPARE(statusText(s->Frm_Main()), QString(" 正式版试题量："));

    QTRY_VERIFY_WITH_TIMEOUT(s->Frm_Main()->isVisible(), 6000);
    QVERIFY(!s->frmSplash()->isVisible());
    TFrm_Main* main = s->Frm_Main();
    // 3 single + 0 empty + 0 unknown type + 2 subjective sub-questions + 4 B-type.
    QCOMPARE(statusText(main), kTotalPrefix + "9");
    QCOMPARE(main->findChild<QLabel*>("Label1")->text(), QString("主管药师（中级）"));
    QCOMPARE(program().SubjectTitle, QString("主管药师（中级）"));
    QVERIFY(program().UpdateIniUrl.endsWith("zgys/Predate.ini"));
    // main_function_type is 99 on the home page and 9 in the question bank view, as maximiseRules
    // also shows.
    QCOMPARE(main->main_function_type, QString("99"));
    QVERIFY(main->findChild<QWidget*>("rzpnlMain_Home")->isVisible());
    QCOMPARE(main->size(), QSize(1033, 706));
}

// message is matched as a prefix of the box text; a cut file and an overwritten page both give the
// same malformed-image error.
void TestShell::databaseFailuresAreReportedAndStartupContinues_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing") << "missing"
                             << "Database does not exist";
    QTest::newRow("wrong key") << "wrongkey"
                               << "file is encrypted or is not a database";
    QTest::newRow("cut short") << "truncated"
                               << "database disk image is malformed";
    QTest::newRow("page overwritten") << "corrupted"
                                      << "database disk image is malformed";
}

void TestShell::databaseFailuresAreReportedAndStartupContinues() {
    QFETCH(QString, kind);
    QFETCH(QString, message);
    testsupport::TestProgramFolder folder(kBank);
    // missing removes the bank; wrongkey also recreates it encrypted with another key; damageBank
    // then changes only the truncated and corrupted cases.
    if (kind == "missing" || kind == "wrongkey") {
        QFile::remove(folder.bankPath());
    }
    if (kind == "wrongkey") {
        store::Connection::createEncrypted(folder.bankPath(), "some other key");
    }
    damageBank(folder.bankPath(), kind);
    // Taken after the damage, to prove start-up leaves the file exactly as found.
    const QByteArray before = fileBytes(folder.bankPath());
    Startup* s = startupOn(folder);
    QString shown;
    testsupport::ModalAnswer reply([&](QWidget* box) {
        shown = box->findChild<QLabel*>("qt_msgbox_label")->text();
        // The user reads the box for longer than the splash shows.
        QTRY_VERIFY(!s->frmSplash()->timer()->isActive());
        box->close();
    });
    // start shows the error box modally, so shown is already filled when start returns.
    s->start();
    QVERIFY2(shown.startsWith(message), qPrintable(shown));
    if (kind == "missing") {
        QVERIFY(!QFile::exists(folder.bankPath()));
    }
    QVERIFY(!s->Dm_Sqlite()->connection().isOpen()); // free for a restore to copy a backup over
    QTRY_VERIFY_WITH_TIMEOUT(s->Frm_Main()->isVisible(), 6000);
    QCOMPARE(s->Frm_Main()->main_function_type, QString("99"));
    // The question bank view opens empty.
    click(s->Frm_Main()->findChild<QWidget*>("Img_KaoSTK"));
    QVERIFY(s->Frm_Main()->findChild<QWidget*>("rzpnlKaoSProblem")->isVisible());
    QCOMPARE(s->Frm_Main()->findChild<QTreeWidget*>("dxDBTreeView2")->topLevelItemCount(), 0);
    // A damaged file is left exactly as it was found.
    QCOMPARE(fileBytes(folder.bankPath()), before);
    // No rollback journal is left beside the bank.
    QVERIFY(!QFile::exists(folder.bankPath() + "-journal"));
}

// Maximising is refused with a notice on the home page, allowed in the question bank view, and
// undone by going home.
void TestShell::maximiseRules() {
    testsupport::TestProgramFolder folder(kBank);
    Startup* s = startOn(folder);
    QTRY_VERIFY_WITH_TIMEOUT(s->Frm_Main()->isVisible(), 6000);
    TFrm_Main* main = s->Frm_Main();

    QString notice;
    testsupport::ModalAnswer reply([&notice](QWidget* box) {
        notice = box->findChild<QLabel*>("lblText")->text();
        // Return closes the notice box through the keyboard rather than its picture buttons.
        QTest::keyClick(box, Qt::Key_Return);
    });
    main->imgMaxClick();
    QCOMPARE(notice, QString("首页不允许最大化！"));
    QVERIFY(!main->isMaximized());

    main->Img_KaoSTKClick();
    QCOMPARE(main->main_function_type, QString("9"));
    main->imgMaxClick();
    QTRY_VERIFY(main->isMaximized());
    // The window buttons follow the right edge, and the maximise button keeps its maximised picture once the
    // mouse has left it.
    QTRY_COMPARE(main->findChild<QWidget*>("imgClose")->x(), main->width() - 35);
    auto* imgMax = main->findChild<common::PictureButton*>("imgMax");
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(imgMax, &leave);
    // Both images are converted to one format, so only their pixels are compared.
    QCOMPARE(imgMax->pixmap().toImage().convertToFormat(QImage::Format_ARGB32),
             QImage(folder.appPath() + "images/max2.png").convertToFormat(QImage::Format_ARGB32));
    main->Img_HomePageClick();
    QTRY_VERIFY(!main->isMaximized());
    QCOMPARE(main->main_function_type, QString("99"));
}

// The label after the day count moves right as the count widens, and goes back to its old place
// for a short count.
void TestShell::dayCountIsNeverClipped() {
    testsupport::TestProgramFolder folder(kBank);
    Startup* s = startOn(folder);
    QTRY_VERIFY(s->Frm_Main()->isVisible());
    auto* count = s->Frm_Main()->findChild<QLabel*>("lbl_showDate");
    auto* after = s->Frm_Main()->findChild<QLabel*>("Image13");
    // Place of Image13 before the long text, used at the end as the short-count position.
    const QPoint shortPlace = after->mapTo(s->Frm_Main(), QPoint());
    count->setText("-1234");
    auto right = [&] { return count->mapTo(s->Frm_Main(), QPoint(count->width(), 0)).x(); };
    // The count label grows to fit its whole text, and Image13 starts no earlier than the count's
    // right edge.
    QTRY_VERIFY(count->width() >= count->fontMetrics().horizontalAdvance("-1234"));
    QTRY_VERIFY(after->mapTo(s->Frm_Main(), QPoint()).x() >= right());
    count->setText("0");
    QTRY_COMPARE(after->mapTo(s->Frm_Main(), QPoint()), shortPlace);
}

void TestShell::closeAsksFirst() {
    testsupport::TestProgramFolder folder(kBank);
    Startup* s = startOn(folder);
    QTRY_VERIFY_WITH_TIMEOUT(s->Frm_Main()->isVisible(), 6000);
    // ended comes from Startup and runEnded from the main window; counting both shows that cancel
    // ends nothing and yes ends the run once.
    QSignalSpy ended(s, &Startup::ended);
    QSignalSpy runEnded(s->Frm_Main(), &TFrm_Main::runEnded);

    QString question;
    {
        testsupport::ModalAnswer cancel([&question](QWidget* box) {
            question = box->findChild<QLabel*>("lblText")->text();
            click(box->findChild<QWidget*>("imgCancel"));
        });
        click(s->Frm_Main()->findChild<QWidget*>("imgClose"));
    }
    QCOMPARE(question, QString("确定退出系统？"));
    // The answer is taken before the click returns: a run that ended would have said so by now.
    QCOMPARE(runEnded.count(), 0);
    QVERIFY(s->Frm_Main()->isVisible());

    testsupport::ModalAnswer yes([](QWidget* box) { click(box->findChild<QWidget*>("imgYes")); });
    click(s->Frm_Main()->findChild<QWidget*>("imgClose"));
    QCOMPARE(runEnded.count(), 1);
    // ended may come after the click returns, so it is waited for; the quit action has then run
    // once and both windows are hidden.
    QVERIFY(ended.wait(3000));
    QCOMPARE(quits_, 1);
    QVERIFY(!s->Frm_Main()->isVisible());
    QVERIFY(!s->frmSplash()->isVisible());
}

void TestShell::rightButtonNeverReachesWidgets() {
    // Called twice to check that a repeat call does no harm.
    RightButtonFilter::installOnce();
    RightButtonFilter::installOnce();
    struct Recorder : QWidget {
        QList<Qt::MouseButton> presses;
        int menus = 0;
        void mousePressEvent(QMouseEvent* e) override { presses << e->button(); }
        void contextMenuEvent(QContextMenuEvent*) override { ++menus; }
    } recorder;
    recorder.resize(50, 50);
    recorder.show();
    QVERIFY(QTest::qWaitForWindowExposed(&recorder));
    QTest::mousePress(&recorder, Qt::RightButton);
    QTest::mousePress(&recorder, Qt::LeftButton);
    // Sent straight to the widget with QApplication::sendEvent, which still passes it through
    // application event filters.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 5), recorder.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&recorder, &menu);
    // The right press and the context menu event are swallowed, and only the left press arrives.
    QCOMPARE(recorder.presses, QList<Qt::MouseButton>{Qt::LeftButton});
    QCOMPARE(recorder.menus, 0);
}

void TestShell::componentsCarryTheirNames() {
    testsupport::TestProgramFolder folder(kBank);
    Startup* s = startOn(folder);
    const QStringList splash{"Panel1", "Image1", "Timer1"};
    for (const QString& name : splash) {
        // QVERIFY2 prints the name that could not be found.
        QVERIFY2(s->frmSplash()->findChild<QObject*>(name), qPrintable(name));
    }
    const QStringList main{"rzpnlTop",
                           "Img_Right",
                           "Image4",
                           "Label1",
                           "imgMin",
                           "imgMax",
                           "imgClose",
                           "pnlTool",
                           "Image2",
                           "ToolBar1",
                           "Img_HomePage",
                           "Img_KaoSTK",
                           "Img_KaoSTG",
                           "Img_MySC",
                           "ImgPeopleMachine",
                           "Img_ProblemSearch",
                           "Img_ErrorProblem",
                           "Img_SoftUpdate",
                           "rzpnlMain_Home",
                           "rzpnlKaoSDG",
                           "rzpnlKaoSProblem",
                           "rzpnlCommon",
                           "dxDBTreeView1",
                           "Splitter3",
                           "WebBrowser1",
                           "dxDBTreeView2",
                           "Splitter1",
                           "CRDBGrid1",
                           "dxDBTreeView3",
                           "wb2",
                           "Pnl_Bottom",
                           "StatusBar1",
                           "rzpnlHome_Right",
                           "Image5",
                           "Image6",
                           "imgImg_WenZi",
                           "lbl_showDate",
                           "Image13",
                           "Image10",
                           "Label2",
                           "Image17",
                           "Image7",
                           "Image14",
                           "Image8",
                           "Label3",
                           "Image15",
                           "Img_Mnks",
                           "on_line_problem",
                           "Img_phone",
                           "img_study_notes",
                           "Image1",
                           "Image12",
                           "Timer2"};
    for (const QString& name : main) {
        QVERIFY2(s->Frm_Main()->findChild<QObject*>(name), qPrintable(name));
    }
    QCOMPARE(s->Frm_Main()->objectName(), QString("Frm_Main"));
    QCOMPARE(s->frmSplash()->objectName(), QString("frmSplash"));
}

// normal is the suffix of the picture shown without the mouse; the hover and press pictures are
// jpg for both rows.
void TestShell::buttonsSwapPicturesWithTheMouse_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("normal");
    QTest::newRow("navigation") << "Img_KaoSTK"
                                << "_1.jpg";
    QTest::newRow("window button") << "imgClose"
                                   << "_1.png";
}

void TestShell::buttonsSwapPicturesWithTheMouse() {
    QFETCH(QString, button);
    QFETCH(QString, normal);
    testsupport::TestProgramFolder folder(kBank);
    Startup* s = startOn(folder);
    QTRY_VERIFY_WITH_TIMEOUT(s->Frm_Main()->isVisible(), 6000);
    auto* picture = s->Frm_Main()->findChild<QLabel*>(button);
    QVERIFY(picture);
    // Compares the shown pixmap with the file converted to the pixmap's own format, so a format
    // difference alone does not fail the check.
    auto shows = [&](const QString& suffix) {
        return picture->pixmap().toImage() == QImage(folder.appPath() + "images/" + button + suffix)
                                                  .convertToFormat(picture->pixmap().toImage().format());
    };
    QVERIFY(shows(normal));
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(picture, &enter);
    QVERIFY(shows("_2.jpg"));
    // The press shows _3 and no release is sent; leaving then brings back the normal picture.
    QTest::mousePress(picture, Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(shows("_3.jpg"));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(picture, &leave);
    QVERIFY(shows(normal));
}

// With the hover picture removed after start, entering the button shows an error box naming the
// file, and the button keeps the picture it had.
void TestShell::missingHoverPictureIsReported() {
    testsupport::TestProgramFolder folder(kBank);
    Startup* s = startOn(folder);
    QTRY_VERIFY_WITH_TIMEOUT(s->Frm_Main()->isVisible(), 6000);
    QVERIFY(QFile::remove(folder.appPath() + "images/Img_MySC_2.jpg"));
    auto* picture = s->Frm_Main()->findChild<QLabel*>("Img_MySC");
    const QImage before = picture->pixmap().toImage();
    QString shown;
    testsupport::ModalAnswer reply([&shown](QWidget* box) {
        shown = box->findChild<QLabel*>("qt_msgbox_label")->text();
        box->close();
    });
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(picture, &enter);
    QVERIFY2(shown.contains("Img_MySC_2.jpg"), qPrintable(shown));
    QCOMPARE(picture->pixmap().toImage(), before); // the button keeps its picture
}

WEB_TEST_MAIN(TestShell)
#include "tst_shell.moc"
