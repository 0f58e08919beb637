/*
 * Tests the exam countdown. DayCountText is checked for day differences, examDateFromValue for the
 * forms a stored exam date can take, and the date picker for its locale and its input rules. A
 * full Startup on a temporary program folder then exercises the home page counter, the set-date
 * dialog and the single TBL_SETDATE row. Each UI test starts the program through startOn, which
 * pins both windows' clocks to kNow, and cleanup destroys the Startup after every test. Modal
 * dialogs are answered by ModalAnswer callbacks set up before the click that opens them.
 */
#include "app/ExamDate.h"
#include "app/Startup.h"
#include "app/UntSetDate.h"
#include "app/untMain.h"
#include "common/PictureButton.h"
#include "store/Connection.h"
#include "store/unt_DmQx.h"
#include "support/ModalAnswer.h"
#include "support/TestBank.h"
#include "support/WebTestMain.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

using namespace app;

namespace {

// The fixed "now" of every test is 10:00 on 2026-05-20.
const QDateTime kNow(QDate(2026, 5, 20), QTime(10, 0));
const Timings kFast{50, 60'000};

Clock fixedClock() {
    return [] { return kNow; };
}

// Reads TBL_SETDATE straight from the bank; typeof() shows the storage class SQLite gave KAOSDATE.
store::ResultSet setDateRows(const QString& bankPath) {
    store::Connection db;
    db.open(bankPath, store::TDm_Sqlite::kEncryptionKey);
    return db.select("select id, KAOSDATE, typeof(KAOSDATE) from TBL_SETDATE");
}

// Replaces the table's contents with one row holding `value` as given, like a date written by
// other software.
void storeRawDate(const QString& bankPath, const QVariant& value) {
    store::Connection db;
    db.open(bankPath, store::TDm_Sqlite::kEncryptionKey);
    db.execute("delete from TBL_SETDATE");
    db.execute("insert into TBL_SETDATE (id, KAOSDATE) values (1, ?)", {value});
}

} // namespace

class TestCountdown : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void dayCount_data();
    void dayCount();
    void storedValues_data();
    void storedValues();
    void pickerSpeaksChineseAndTakesNoTyping();

    void emptyTableShowsZeroAndOpensOnToday();
    void savingTwiceKeepsOneRowAndUpdatesTheHomePage();
    void storedDateOfAnotherToolIsCounted();
    void cleanup() { startup_.reset(); }

private:
    Startup* startOn(const testsupport::TestProgramFolder& folder);
    std::unique_ptr<Startup> startup_;
};

void TestCountdown::dayCount_data() {
    QTest::addColumn<QDate>("exam");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("shown");
    // The rows pin the rule: days from now to the exam date's midnight, with the fraction dropped
    // toward zero. 2026-05-28 00:00 minus 2026-05-20 10:00 is 7.58 days, shown as 7; "today" is
    // -0.42, shown as 0.
    QTest::newRow("eight days ahead at 10:00") << QDate(2026, 5, 28) << kNow << "7";
    QTest::newRow("today") << QDate(2026, 5, 20) << kNow << "0";
    QTest::newRow("yesterday at 10:00") << QDate(2026, 5, 19) << kNow << "-1";
    QTest::newRow("tomorrow at midnight") << QDate(2026, 5, 21) << QDateTime(QDate(2026, 5, 20), QTime(0, 0)) << "1";
    QTest::newRow("tomorrow a minute past midnight")
        << QDate(2026, 5, 21) << QDateTime(QDate(2026, 5, 20), QTime(0, 1)) << "0";
    QTest::newRow("across a year") << QDate(2027, 5, 20) << QDateTime(QDate(2026, 5, 20), QTime(0, 0)) << "365";
    // 2026-05-20 is day 46162 counted from 1899-12-30, so -46162.42 days become -46162.
    QTest::newRow("day zero") << QDate(1899, 12, 30) << kNow << "-46162";
}

void TestCountdown::dayCount() {
    QFETCH(QDate, exam);
    QFETCH(QDateTime, now);
    QFETCH(QString, shown);
    QCOMPARE(DayCountText(exam, now), shown);
}

void TestCountdown::storedValues_data() {
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QDate>("date");
    // Both text and numbers parse. Numbers count days from 1899-12-30 (0.0 is that day), so 46174
    // is 2026-06-01, and a fractional part is a time of day that leaves the date alone.
    QTest::newRow("written form") << QVariant("2026-06-01 00:00:00") << QDate(2026, 6, 1);
    QTest::newRow("date only") << QVariant("2026-06-01") << QDate(2026, 6, 1);
    QTest::newRow("ISO with T") << QVariant("2026-06-01T00:00:00") << QDate(2026, 6, 1);
    QTest::newRow("days as a number") << QVariant(46174.0) << QDate(2026, 6, 1);
    QTest::newRow("days with a time of day") << QVariant(46174.75) << QDate(2026, 6, 1);
    QTest::newRow("days as text") << QVariant("46174.0") << QDate(2026, 6, 1);
    QTest::newRow("whole days") << QVariant(qlonglong(46174)) << QDate(2026, 6, 1);
    QTest::newRow("day zero") << QVariant(0.0) << QDate(1899, 12, 30);
    // -1.5 gives 1899-12-29, one day before day zero, not two.
    QTest::newRow("before day zero") << QVariant(-1.5) << QDate(1899, 12, 29);
    // Every row from here on expects no date: empty text, null, unparsable text, a day that does
    // not exist, a number too large for a date, and NaN as text.
    QTest::newRow("empty") << QVariant("") << QDate();
    QTest::newRow("null") << QVariant() << QDate();
    QTest::newRow("not a date") << QVariant("下个月") << QDate();
    QTest::newRow("impossible day") << QVariant("2026-02-30") << QDate();
    QTest::newRow("huge number") << QVariant(1e300) << QDate();
    QTest::newRow("not a number") << QVariant("nan") << QDate();
}

void TestCountdown::storedValues() {
    QFETCH(QVariant, value);
    QFETCH(QDate, date);
    // value_or(QDate()) turns a missing result into an invalid date, so both outcomes are compared
    // through one column.
    QCOMPARE(examDateFromValue(value).value_or(QDate()), date);
}

void TestCountdown::pickerSpeaksChineseAndTakesNoTyping() {
    DatePicker picker;
    picker.setDate(QDate(2026, 5, 20));
    picker.show();
    QCalendarWidget* calendar = picker.calendarWidget();
    QCOMPARE(calendar->locale().dayName(1, QLocale::ShortFormat), QString("周一"));
    QCOMPARE(calendar->locale().dayName(7, QLocale::ShortFormat), QString("周日"));
    QCOMPARE(calendar->locale().standaloneMonthName(1), QString("一月"));
    QCOMPARE(calendar->locale().standaloneMonthName(12), QString("十二月"));
    QCOMPARE(calendar->firstDayOfWeek(), Qt::Monday);

    // Typing, arrow keys and backspace must all leave the date alone; only a pick in the calendar
    // changes it.
    QTest::keyClicks(&picker, "1999");
    QTest::keyClick(&picker, Qt::Key_Up);
    QTest::keyClick(&picker, Qt::Key_Backspace);
    QCOMPARE(picker.date(), QDate(2026, 5, 20));

    // A pick in the calendar sets the date and closes it.
    QTest::mouseClick(&picker, Qt::LeftButton);
    QTRY_VERIFY(calendar->isVisible());
    calendar->setSelectedDate(QDate(2026, 6, 3));
    Q_EMIT calendar->clicked(QDate(2026, 6, 3));
    QCOMPARE(picker.date(), QDate(2026, 6, 3));
    QTRY_VERIFY(!calendar->isVisible());
}

Startup* TestCountdown::startOn(const testsupport::TestProgramFolder& folder) {
    folder.copyPictures();
    startup_ = std::make_unique<Startup>(folder.appPath(), kFast);
    startup_->setQuit([] {});
    startup_->start();
    // The clocks are set before the main window's first show, which waits for the event loop.
    startup_->Frm_Main()->setClock(fixedClock());
    startup_->Frm_SetDate()->setClock(fixedClock());
    return startup_.get();
}

void TestCountdown::emptyTableShowsZeroAndOpensOnToday() {
    testsupport::TestProgramFolder folder;
    Startup* s = startOn(folder);
    TFrm_Main* main = s->Frm_Main();
    QTRY_VERIFY(main->isVisible());
    // With no row in TBL_SETDATE the counter shows 0.
    QCOMPARE(main->findChild<QLabel*>("lbl_showDate")->text(), QString("0"));

    TFrm_SetDate* dialog = s->Frm_SetDate();
    // The answer is armed before the click because the dialog runs modally and the click returns
    // only after it closes. AeroButton2 leaves without saving, as the empty table at the end
    // confirms.
    testsupport::ModalAnswer cancel([](QWidget* box) {
        QCOMPARE(box->objectName(), QString("Frm_SetDate"));
        box->findChild<QPushButton*>("AeroButton2")->click();
    });
    main->findChild<common::PictureButton*>("Label2")->clicked();
    QVERIFY(cancel.answered());
    // Without a stored date the picker opens on the clock's today.
    QCOMPARE(dialog->picker()->date(), kNow.date());
    QCOMPARE(dialog->windowTitle(), QString("设置考试日期"));
    QCOMPARE(setDateRows(folder.bankPath()).rows.size(), size_t(0));
}

void TestCountdown::savingTwiceKeepsOneRowAndUpdatesTheHomePage() {
    testsupport::TestProgramFolder folder;
    Startup* s = startOn(folder);
    TFrm_Main* main = s->Frm_Main();
    QTRY_VERIFY(main->isVisible());
    auto* counter = main->findChild<QLabel*>("lbl_showDate");

    // Saving 2026-05-28 and then 2026-05-19 must update the one row, not add a second.
    for (const QDate& date : {QDate(2026, 5, 28), QDate(2026, 5, 19)}) {
        QString confirmation;
        testsupport::ModalAnswer save([&](QWidget* dialog) {
            static_cast<TFrm_SetDate*>(dialog)->picker()->setDate(date);
            // The confirmation is the toolkit's plain box, answered as it opens.
            QTimer::singleShot(0, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                QVERIFY(box);
                confirmation = box->text();
                box->accept();
            });
            dialog->findChild<QPushButton*>("AeroButton1")->click();
        });
        main->Label2Click();
        QCOMPARE(confirmation, QString("考试时间设定成功！！！"));
        QVERIFY(!s->Frm_SetDate()->isVisible());
    }
    // The counter shows the second date: 2026-05-19 00:00 is 1.42 days before kNow, which becomes
    // -1.
    QCOMPARE(counter->text(), QString("-1"));
    const store::ResultSet rows = setDateRows(folder.bankPath());
    QCOMPARE(rows.rows.size(), size_t(1));
    QCOMPARE(rows.rows[0][0].toLongLong(), 1);
    // The date is stored as text in the yyyy-MM-dd hh:mm:ss form at midnight, in the row with id
    // 1.
    QCOMPARE(rows.rows[0][1].toString(), QString("2026-05-19 00:00:00"));

    // The next showing of the dialog starts on the stored date; a new start counts from it.
    testsupport::ModalAnswer look([](QWidget* dialog) { dialog->findChild<QPushButton*>("AeroButton2")->click(); });
    main->Label2Click();
    QCOMPARE(s->Frm_SetDate()->picker()->date(), QDate(2026, 5, 19));
    // The first Startup is destroyed before the second starts, so the restart reads the stored
    // date from the file.
    startup_.reset();
    Startup* again = startOn(folder);
    QTRY_VERIFY(again->Frm_Main()->isVisible());
    QCOMPARE(again->Frm_Main()->findChild<QLabel*>("lbl_showDate")->text(), QString("-1"));
}

void TestCountdown::storedDateOfAnotherToolIsCounted() {
    testsupport::TestProgramFolder folder;
    storeRawDate(folder.bankPath(), 46170.0); // 2026-05-28 as a number of days
    Startup* s = startOn(folder);
    QTRY_VERIFY(s->Frm_Main()->isVisible());
    // 46170 is four days before 46174 (2026-06-01), that is 2026-05-28, which is 7.58 days after
    // kNow and shows as 7.
    QCOMPARE(s->Frm_Main()->findChild<QLabel*>("lbl_showDate")->text(), QString("7"));
    testsupport::ModalAnswer look([](QWidget* dialog) { dialog->findChild<QPushButton*>("AeroButton2")->click(); });
    s->Frm_Main()->Label2Click();
    QCOMPARE(s->Frm_SetDate()->picker()->date(), QDate(2026, 5, 28));
}

WEB_TEST_MAIN(TestCountdown)
#include "tst_countdown.moc"
