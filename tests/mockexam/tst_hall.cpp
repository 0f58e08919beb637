/*
 * Qt Test case that drives the mock examination's login window and candidate card through
 * simulated mouse clicks. init builds a fresh store, card and login for each test and links the
 * card and login to each other. cleanup closes any open examination window, waits for it to
 * disappear, then releases the pair and the store. startExamination clicks the card's start button
 * while a NoticeReader polls for message boxes, recording each caption with a snapshot of the
 * windows' state. Tests can therefore check that notices appear only after the examination opened
 * and the login and card hid. The last test drives the full app Startup instead of the hand-built
 * pair.
 */
#include "app/Startup.h"
#include "app/untMain.h"
#include "common/Program.h"
#include "common/uMessageBox.h"
#include "mockexam/HallPlacement.h"
#include "mockexam/untPeopleMachineLogin.h"
#include "mockexam/untPeopleMachineMain.h"
#include "mockexam/untPeopleMachineType.h"
#include "store/unt_DmQx.h"
#include "support/TestBank.h"
#include "support/WebTestMain.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QtTest>

using namespace mockexam;

namespace {

void click(QWidget* w) {
    // A null widget records a failure and returns from this helper only, so the calling test keeps
    // running.
    QVERIFY(w);
    QTest::mousePress(w, Qt::LeftButton);
    QTest::mouseRelease(w, Qt::LeftButton);
}

// Records every notice box that opens while it lives, with what had happened before it, and closes it.
class NoticeReader {
public:
    explicit NoticeReader(std::function<QString()> state) : state_(std::move(state)) {
        // Every 20 ms the current box is checked. Comparing against last_ keeps a box that is
        // still visible from being recorded twice.
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            common::TFrmMessageBox* box = common::currentMessageBox();
            if (box && box->isVisible() && box != last_) {
                last_ = box;
                notices.append(box->ViewCaption);
                // The state is captured before closing, so it describes the moment the notice was
                // on screen.
                states.append(state_());
                box->close();
            }
        });
        // The timer only fires while an event loop runs, so a box that opens and closes with no
        // loop turning in between is never seen.
        poll_.start(20);
    }
    QStringList notices;
    QStringList states;

private:
    std::function<QString()> state_;
    QTimer poll_;
    // QPointer becomes null once the box is destroyed, so a later box at the same address still
    // counts as new.
    QPointer<common::TFrmMessageBox> last_;
};

} // namespace

// The mock examination's login and candidate card: placement at every showing, the kept paper level, the start.
class TestHall : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void controlsFollowHalfTheScreen();
    void anyAdmissionNumberEntersAndTheLeftButtonReturns_data();
    void anyAdmissionNumberEntersAndTheLeftButtonReturns();
    void startShowsTheNoticesOfTheLevel_data();
    void startShowsTheNoticesOfTheLevel();
    void levelKeptForTheRun();
    void startupMakesBothWindowsAndTheNavigationShowsTheLogin();

private:
    // Starts the examination from the card and returns the notices shown, each after the examination opened.
    QStringList startExamination();

    // Made once for the whole run in initTestCase; the store and both windows are rebuilt for
    // every test.
    std::unique_ptr<testsupport::TestProgramFolder> folder_;
    std::unique_ptr<store::TDm_Sqlite> dm_;
    std::unique_ptr<TFrm_PeopleMachineType> card_;
    std::unique_ptr<TFrm_PeopleMachineLogin> login_;
    // Counts examinationOpened emissions in the current test only; init resets it.
    int opened_ = 0;
};

void TestHall::initTestCase() {
    folder_ = std::make_unique<testsupport::TestProgramFolder>();
    folder_->copyPictures();
    common::program().AppPath = folder_->appPath();
}

void TestHall::init() {
    dm_ = std::make_unique<store::TDm_Sqlite>();
    dm_->open(folder_->appPath());
    // The card holds the store by reference, so cleanup releases dm_ after card_.
    card_ = std::make_unique<TFrm_PeopleMachineType>(*dm_);
    login_ = std::make_unique<TFrm_PeopleMachineLogin>();
    login_->setPaperChoice(card_.get());
    card_->setLoginWindow(login_.get());
    opened_ = 0;
    // The connection dies with card_, so each test counts only its own openings.
    connect(card_.get(), &TFrm_PeopleMachineType::examinationOpened, this, [this] { ++opened_; });
}

void TestHall::cleanup() {
    if (TFrm_PeopleMachineMain* exam = TFrm_PeopleMachineMain::current()) {
        exam->close();
    }
    // Waits, processing events, until no examination window remains, so the next test starts
    // without one.
    QTRY_VERIFY(!TFrm_PeopleMachineMain::current());
    login_.reset();
    card_.reset();
    dm_.reset();
}

QStringList TestHall::startExamination() {
    // Holding the count at the click makes the snapshot read "opened 1" when exactly one opening
    // happened before the notice.
    const int before = opened_;
    NoticeReader reader([this, before] {
        TFrm_PeopleMachineMain* exam = TFrm_PeopleMachineMain::current();
        const bool onPage1 = exam && exam->isVisible() && exam->currentPage() == 1 && exam->sheetButton(1);
        return QStringLiteral("opened %1, login %2, card %3, examination %4")
            .arg(opened_ - before)
            .arg(login_->isVisible() ? "shown" : "hidden", card_->isVisible() ? "shown" : "hidden",
                 onPage1 ? "on page 1" : "not on page 1");
    });
    click(card_->findChild<QWidget*>("SpeedButton2"));
    // The first snapshot that differs is returned alone so QCOMPARE prints it. For example, a
    // notice shown while the card was still up yields "opened 1, login hidden, card shown,
    // examination on page 1".
    for (const QString& state : reader.states) {
        if (state != "opened 1, login hidden, card hidden, examination on page 1") {
            return {state};
        }
    }
    return reader.notices;
}

void TestHall::controlsFollowHalfTheScreen() {
    // On a 1920-pixel-wide screen x is 960, and a place with offset -40 must sit at 920.
    const int x = QGuiApplication::primaryScreen()->geometry().width() / 2;
    // Two rounds show that placement is redone at every showing, not only the first.
    for (int round = 0; round < 2; ++round) {
        login_->showLogin();
        QVERIFY(login_->isVisible());
        QVERIFY(login_->windowFlags() & Qt::FramelessWindowHint);
        for (const HallPlace& place : loginPlaces()) {
            QWidget* child = login_->findChild<QWidget*>(place.name);
            QVERIFY2(child, qPrintable(place.name));
            QCOMPARE(child->x(), x + place.offset);
        }
        QCOMPARE(login_->findChild<QWidget*>("RzBitBtn2")->y(), 263);
        click(login_->findChild<QWidget*>("RzBitBtn1"));
        QVERIFY(card_->isVisible());
        for (const HallPlace& place : paperChoicePlaces()) {
            QWidget* child = card_->findChild<QWidget*>(place.name);
            QVERIFY2(child, qPrintable(place.name));
            QCOMPARE(child->x(), x + place.offset);
        }
        QCOMPARE(card_->findChild<QWidget*>("RzRadioGroup1")->geometry().topLeft(), QPoint(x + 65, 450));
        // Whatever moved them, the next showing places them again.
        login_->findChild<QWidget*>("Label1")->move(3, 92);
        card_->findChild<QWidget*>("Image4")->move(3, 119);
        click(card_->findChild<QWidget*>("SpeedButton1"));
        click(login_->findChild<QWidget*>("RzBitBtn2"));
        QVERIFY(!login_->isVisible());
    }
    // The label holds the prefix followed by an 18-character number.
    QCOMPARE(card_->findChild<QLabel*>("Label4")->text().size(), QString("证件编号：").size() + 18);
    QCOMPARE(card_->findChild<QLabel*>("Label1")->text(), QString("      姓名：测试考生"));
    // The card's colons stand in one column, whatever width the typeface gives the blanks before the first two.
    const auto colonAt = [this](const char* name) {
        const auto* label = card_->findChild<QLabel*>(name);
        const QString text = label->text();
        // A negative indent is clamped to 0; the colon's x is the label's x plus the indent plus
        // the width of the text before the colon.
        return label->x() + std::max(label->indent(), 0) +
               label->fontMetrics().horizontalAdvance(text.left(text.indexOf(u'：')));
    };
    for (const char* name : {"Label1", "Label3", "Label7"}) {
        // One pixel of rounding is allowed between columns.
        QVERIFY2(qAbs(colonAt(name) - colonAt("Label8")) <= 1, name);
    }
}

void TestHall::anyAdmissionNumberEntersAndTheLeftButtonReturns_data() {
    QTest::addColumn<QString>("number");
    // A null string means the prefilled number is kept; the "empty" row sets an empty, non-null
    // text.
    QTest::newRow("default") << QString();
    QTest::newRow("empty") << "";
    QTest::newRow("not a number") << "准考证<b>x";
}

void TestHall::anyAdmissionNumberEntersAndTheLeftButtonReturns() {
    QFETCH(QString, number);
    login_->showLogin();
    auto* edit = login_->findChild<QLineEdit*>("Edit1");
    QCOMPARE(edit->text(), QString("00000000001"));
    if (!number.isNull()) {
        edit->setText(number);
    }
    click(login_->findChild<QWidget*>("RzBitBtn1"));
    QVERIFY(card_->isVisible());
    QVERIFY(card_->isModal());
    click(card_->findChild<QWidget*>("SpeedButton1"));
    QVERIFY(!card_->isVisible());
    QVERIFY(login_->isVisible());
    // Going back with the left button never opens an examination.
    QCOMPARE(opened_, 0);
}

void TestHall::startShowsTheNoticesOfTheLevel_data() {
    QTest::addColumn<bool>("fullSenior");
    QTest::addColumn<QStringList>("notices");
    // Carriage return (13) separates the section lines in the first notice's caption.
    const QChar cr(13);
    QTest::newRow("associate senior, untouched")
        << false
        << QStringList{QString("第一部分单选题") + cr + "第二部分是多选题" + cr + "第三部分是共用题干单选题" + cr +
                           "第四部分是案例分析题",
                       "单选题：（每题1个得分点）：以下每道考题有五个备选答案，请选择一个最佳答案"};
    QTest::newRow("full senior") << true
                                 << QStringList{QString("第一部分是多选题") + cr + "第二部分是案例分析题",
                                                "多选题：（每题2个得分点）：以下每道考题有五个备选答案，每题至少有2个正"
                                                "确答案，多选、少选、漏选均不得分。"};
}

// The login and the card close, the examination opens, and only then the two notices of the paper's level.
void TestHall::startShowsTheNoticesOfTheLevel() {
    QFETCH(bool, fullSenior);
    QFETCH(QStringList, notices);
    login_->showLogin();
    click(login_->findChild<QWidget*>("RzBitBtn1"));
    if (fullSenior) {
        // RzRadioGroup1_0 selects full senior; RzRadioGroup1_1, checked by default, is associate
        // senior.
        click(card_->findChild<QRadioButton*>("RzRadioGroup1_0"));
    }
    // Captions come back only if every notice appeared with the examination opened and both
    // windows hidden.
    QCOMPARE(startExamination(), notices);
    QCOMPARE(opened_, 1);
    // The sample bank fills both papers: no notice of a short paper came before these two.
    QCOMPARE(TFrm_PeopleMachineMain::current()->paperLevel(),
             fullSenior ? PaperLevel::FullSenior : PaperLevel::AssociateSenior);
}

// The level chosen stays from one examination to the next; the card is made once.
void TestHall::levelKeptForTheRun() {
    QCOMPARE(card_->paperLevel(), PaperLevel::AssociateSenior);
    QVERIFY(card_->findChild<QRadioButton*>("RzRadioGroup1_1")->isChecked());
    QCOMPARE(card_->findChild<QRadioButton*>("RzRadioGroup1_1")->text(), QString("副高级职称"));
    login_->showLogin();
    click(login_->findChild<QWidget*>("RzBitBtn1"));
    click(card_->findChild<QRadioButton*>("RzRadioGroup1_0"));
    QCOMPARE(card_->paperLevel(), PaperLevel::FullSenior);
    QSignalSpy opened(card_.get(), &TFrm_PeopleMachineType::examinationOpened);
    QCOMPARE(startExamination().size(), 2);
    // The signal carries the chosen level as its first argument.
    QCOMPARE(opened.at(0).at(0).value<PaperLevel>(), PaperLevel::FullSenior);
    QPointer<TFrm_PeopleMachineMain> first = TFrm_PeopleMachineMain::current();
    first->close();
    // Waits until the window object is destroyed and the QPointer becomes null.
    QTRY_VERIFY(!first);

    login_->showLogin();
    click(login_->findChild<QWidget*>("RzBitBtn1"));
    // The same card object is reused, so the full-senior choice is still checked.
    QVERIFY(card_->findChild<QRadioButton*>("RzRadioGroup1_0")->isChecked());
    // The first eight characters are the full-senior notice's first line.
    QCOMPARE(startExamination().first().left(8), QString("第一部分是多选题"));
    QCOMPARE(opened.size(), 2);
    QCOMPARE(opened.at(1).at(0).value<PaperLevel>(), PaperLevel::FullSenior);
    QCOMPARE(TFrm_PeopleMachineMain::current()->paperLevel(), PaperLevel::FullSenior);
}

void TestHall::startupMakesBothWindowsAndTheNavigationShowsTheLogin() {
    // Clears the hand-built windows so that only Startup's windows exist. The framework's own
    // cleanup after this test then finds nothing left to release.
    cleanup();
    app::Startup startup(folder_->appPath(), app::Timings{50, 20});
    // The quit callback does nothing, so startup cannot end the test run.
    startup.setQuit([] {});
    startup.start();
    // Waits up to six seconds for the main window to show.
    QTRY_VERIFY_WITH_TIMEOUT(startup.Frm_Main()->isVisible(), 6000);
    TFrm_PeopleMachineLogin* login = startup.Frm_PeopleMachineLogin();
    QVERIFY(login);
    QVERIFY(startup.Frm_PeopleMachineType());
    QVERIFY(!login->isVisible());
    QCOMPARE(startup.Frm_PeopleMachineType()->paperLevel(), PaperLevel::AssociateSenior);
    click(startup.Frm_Main()->findChild<QWidget*>("ImgPeopleMachine"));
    QVERIFY(login->isVisible());
    QCOMPARE(startup.Frm_Main()->main_function_type, QString("99"));
    click(login->findChild<QWidget*>("RzBitBtn1"));
    QVERIFY(startup.Frm_PeopleMachineType()->isVisible());
}

WEB_TEST_MAIN(TestHall)
#include "tst_hall.moc"
