/*
 * Tests the modal notice box and the day-by-day log writer, each test against a fresh program
 * folder. init points program().AppPath at a new TestProgramFolder that has the pictures copied
 * in, so log files and icons are read and written only there. Each notice test hands a ModalAnswer
 * a callback that runs while the box is open. The callback records widget state into locals
 * captured by reference, then closes the box by a click, a key or close(). The test checks those
 * locals, and the dialog's return value, once the dialog call has returned.
 */
#include "common/ColourButton.h"
#include "common/Log.h"
#include "common/PictureButton.h"
#include "common/Program.h"
#include "common/QtTranslations.h"
#include "common/platform/Platform.h"
#include "common/uMessageBox.h"
#include "support/ModalAnswer.h"
#include "support/TestBank.h"

#include <QDir>
#include <QFile>
#include <QStyle>
#include <QtTest>

using namespace common;

// The notice box and the daily log.
class TestNotices : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void logLinesGoToDayFiles();
    void failingLogWriteIsHarmless();
    void questionResults_data();
    void questionResults();
    void buttonPlacesByKind();
    void missingIconKeepsBuiltInPicture();
    void longTextWrapsInsideTextArea();
    void carriageReturnsBreakLines();
    void errorTypesAreNamedReadably();
    void qtOwnTextsAreChinese();
    void colourButtonCaptionStaysInside_data();
    void colourButtonCaptionStaysInside();

private:
    // Replaced in init before every test; assigning the new folder releases the previous one.
    std::unique_ptr<testsupport::TestProgramFolder> folder_;
};

namespace {

// Presses then releases at the widget's centre, so widgets that act only on release still fire.
void click(QWidget* w) {
    QTest::mousePress(w, Qt::LeftButton);
    QTest::mouseRelease(w, Qt::LeftButton);
}

// Gives an empty string when the file can't be opened, so a missing day file fails as a plain
// mismatch. Decoding uses the local 8-bit encoding.
QString readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
}

} // namespace

void TestNotices::init() {
    folder_ = std::make_unique<testsupport::TestProgramFolder>(testsupport::TestProgramFolder::withoutBank());
    folder_->copyPictures();
    // Log files go under AppPath/log and icons are read from AppPath/Images, so AppPath must point
    // at the new folder before the test body runs.
    program().AppPath = folder_->appPath();
}

void TestNotices::logLinesGoToDayFiles() {
    // Two stamps one second apart on the same day, then one just after midnight, so the file
    // chosen follows the date of the time passed in.
    const QDateTime day1(QDate(2026, 12, 11), QTime(23, 59, 58));
    const QDateTime day1later(QDate(2026, 12, 11), QTime(23, 59, 59));
    const QDateTime day2(QDate(2026, 12, 12), QTime(0, 0, 1));
    QVERIFY(WriteLog("第一行", day1));
    // A character outside the BMP checks that a surrogate pair survives the write and the read
    // back.
    QVERIFY(WriteLog("second 𠮷", day1later));
    QVERIFY(WriteLog("next day", day2));
    // Each line is the stamp as yyyy-MM-dd HH:mm:ss, two spaces, the text and CRLF. Lines of one
    // day append in order to a file named by that date followed by Log.txt.
    QCOMPARE(readFile(folder_->appPath() + "log/2026-12-11Log.txt"),
             QString("2026-12-11 23:59:58  第一行\r\n2026-12-11 23:59:59  second 𠮷\r\n"));
    QCOMPARE(readFile(folder_->appPath() + "log/2026-12-12Log.txt"), QString("2026-12-12 00:00:01  next day\r\n"));
}

void TestNotices::failingLogWriteIsHarmless() {
    const QDateTime now(QDate(2026, 12, 11), QTime(8, 0));
    // The day's file name is taken by a folder: the write fails, and nothing else happens.
    QVERIFY(QDir().mkpath(folder_->appPath() + "log/2026-12-11Log.txt"));
    QVERIFY(!WriteLog("lost", now));
    // A log folder that is missing is made again.
    QVERIFY(QDir(folder_->appPath() + "log").removeRecursively());
    QVERIFY(WriteLog("kept", now));
    // logFilePath gives the same path WriteLog used for that time.
    QVERIFY(readFile(logFilePath(now)).endsWith("  kept\r\n"));
}

void TestNotices::questionResults_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("expected");
    // Yes and Enter both give 1; Cancel, the caption's close picture and closing the window all
    // give 2.
    QTest::newRow("是") << "imgYes" << 1;
    QTest::newRow("Enter") << "enter" << 1;
    QTest::newRow("取消") << "imgCancel" << 2;
    QTest::newRow("close button") << "imgClose" << 2;
    QTest::newRow("system close") << "close" << 2;
}

void TestNotices::questionResults() {
    QFETCH(QString, answer);
    QFETCH(int, expected);
    testsupport::ModalAnswer reply([answer](QWidget* box) {
        QCOMPARE(box->objectName(), QString("FrmMessageBox"));
        QTest::keyClick(box, Qt::Key_Escape); // does nothing
        if (answer == "enter") {
            QTest::keyClick(box, Qt::Key_Return);
        } else if (answer == "close") {
            box->close();
        } else {
            // The remaining rows name the child widget to click.
            click(box->findChild<QWidget*>(answer));
        }
    });
    QCOMPARE(OKCancelDlg("确定退出系统？"), expected);
    // Must be null after the call, so the box is deleted when it closes rather than only hidden.
    QVERIFY(currentMessageBox() == nullptr); // freed when closed
}

void TestNotices::buttonPlacesByKind() {
    QPoint infoYes;
    bool infoCancelVisible = true;
    QString infoCaption;
    testsupport::ModalAnswer info([&](QWidget* box) {
        infoYes = box->findChild<QWidget*>("imgYes")->pos();
        infoCancelVisible = box->findChild<QWidget*>("imgCancel")->isVisible();
        infoCaption = box->findChild<QLabel*>("lblCaption")->text();
        QCOMPARE(box->findChild<QLabel*>("lblText")->text(), QString("首页不允许最大化！"));
        click(box->findChild<QWidget*>("imgYes"));
    });
    InfoDlg("首页不允许最大化！");
    // With a single button, Yes sits at 330,222 and Cancel is hidden; in a question, Yes moves
    // left to 200,222 and Cancel takes 330,222.
    QCOMPARE(infoYes, QPoint(330, 222));
    QVERIFY(!infoCancelVisible);
    QCOMPARE(infoCaption, QString("提示"));

    QPoint yes, cancel;
    QString caption;
    testsupport::ModalAnswer question([&](QWidget* box) {
        yes = box->findChild<QWidget*>("imgYes")->pos();
        cancel = box->findChild<QWidget*>("imgCancel")->pos();
        caption = box->findChild<QLabel*>("lblCaption")->text();
        click(box->findChild<QWidget*>("imgCancel"));
    });
    QCOMPARE(OKCancelDlg("?"), 2);
    QCOMPARE(yes, QPoint(200, 222));
    QCOMPARE(cancel, QPoint(330, 222));
    QCOMPARE(caption, QString("确认"));
}

void TestNotices::missingIconKeepsBuiltInPicture() {
    // With the info icon file gone, the box has to fall back to another picture.
    QVERIFY(QFile::remove(folder_->appPath() + "Images/MInfo.ico"));
    bool logoEmpty = false;
    QImage shown;
    testsupport::ModalAnswer reply([&](QWidget* box) {
        // The caption logo gets no pixmap at all when its file is missing.
        logoEmpty = box->findChild<QLabel*>("imgCapLogo")->pixmap().isNull();
        shown = box->findChild<QLabel*>("imgWorkCap")->pixmap().toImage();
        click(box->findChild<QWidget*>("imgYes"));
    });
    InfoDlg("x");
    QVERIFY(logoEmpty);
    // Expected picture: the style's standard warning icon at 64 by 64, compared pixel for pixel.
    const QImage builtIn = QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(64, 64).toImage();
    QCOMPARE(shown, builtIn);
}

void TestNotices::longTextWrapsInsideTextArea() {
    QRect area;
    bool wraps = false;
    testsupport::ModalAnswer reply([&](QWidget* box) {
        auto* text = box->findChild<QLabel*>("lblText");
        area = text->geometry();
        wraps = text->wordWrap();
        click(box->findChild<QWidget*>("imgYes"));
    });
    // Sixty repeats make text far longer than one line, so the label must wrap and keep its fixed
    // rectangle instead of growing.
    InfoDlg(QString("很长的提示。").repeated(60));
    QCOMPARE(area, QRect(97, 33, 375, 204));
    QVERIFY(wraps);
}

void TestNotices::carriageReturnsBreakLines() {
    QString shown;
    QString caption;
    testsupport::ModalAnswer reply([&](QWidget* box) {
        shown = box->findChild<QLabel*>("lblText")->text();
        caption = static_cast<TFrmMessageBox*>(box)->ViewCaption;
        click(box->findChild<QWidget*>("imgYes"));
    });
    InfoDlg(QString("第一部分是多选题") + QChar(13) + "第二部分是案例分析题\r\n完");
    // In the label, each bare CR and each CRLF become one newline, while ViewCaption keeps the
    // text exactly as given.
    QCOMPARE(shown, QString("第一部分是多选题\n第二部分是案例分析题\n完"));
    QCOMPARE(caption, QString("第一部分是多选题\r第二部分是案例分析题\r\n完"));
}

void TestNotices::errorTypesAreNamedReadably() {
    // The log names the type of an error the notices caught.
    QCOMPARE(common::platform::typeName(typeid(std::runtime_error)), QString("std::runtime_error"));
    QCOMPARE(common::platform::typeName(typeid(common::TFrmMessageBox)), QString("common::TFrmMessageBox"));
}

// The file dialogs of backup, restore and export, and the standard buttons, speak the program's language.
void TestNotices::qtOwnTextsAreChinese() {
    // Must succeed first; otherwise translate returns Qt's English source texts.
    QVERIFY(installQtTranslations());
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
    QCOMPARE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("查找范围："));
}

void TestNotices::colourButtonCaptionStaysInside_data() {
    QTest::addColumn<QString>("caption");
    // Captions of two to five characters, one of them with a decimal point.
    QTest::newRow("two digits") << "27";
    QTest::newRow("four digits") << "1000";
    QTest::newRow("case sub-question") << "136.5";
}

// Nothing of the caption is drawn on or next to the border of an answer-sheet button of 27 pixels.
void TestNotices::colourButtonCaptionStaysInside() {
    QFETCH(QString, caption);
    // 27 by 27 is the answer-sheet button size; the white colour gives a light background against
    // which caption pixels show as dark.
    common::ColourButton button(caption, "Dy_panel", QSize(27, 27), nullptr);
    button.setColour(Qt::white);
    const QImage image = button.grab().toImage();
    // Checks columns 1 and 2 from each side, over rows 1 to height-2, and every pixel must have a
    // gray above 200. For a 27-wide image these are columns 1, 2, 24 and 25. Column 0 and the last
    // column are not checked.
    for (const int x : {1, 2, image.width() - 3, image.width() - 2}) {
        for (int y = 1; y < image.height() - 1; ++y) {
            QVERIFY2(qGray(image.pixel(x, y)) > 200, qPrintable(QString("dark pixel at %1,%2").arg(x).arg(y)));
        }
    }
    // Counts pixels with a gray under 128 between column 3 and width-4. This proves a caption was
    // drawn at all, so the edge check can't pass on a blank button.
    int dark = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 3; x < image.width() - 3; ++x) {
            dark += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
        }
    }
    QVERIFY(dark > 0);
}

QTEST_MAIN(TestNotices)
#include "tst_notices.moc"
