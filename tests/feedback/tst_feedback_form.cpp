/*
 * Drives the error feedback form end to end on a fresh program folder and bank that init builds
 * for each test. Most tests open the form through feedback::openFeedbackForm via runForm, which
 * installs the caller's action as an Answerer's form handler. The Answerer reacts to every modal
 * window so the call can return, and runForm hands back the list of windows seen, which tests
 * compare against the expected form, notice and error sequence. Outcomes are then checked on three
 * sides: the local TBL_ERROR_FEEDBACK rows through FeedbackStore or raw SQL, the rows and
 * connections a StandinServer recorded, and the form's busy state during a send. The last tests
 * quit a separate process mid-send and open the form from the main window's practice and
 * collections views.
 */
#include "app/untMain.h"
#include "collections/CollectionStore.h"
#include "collections/CollectionsView.h"
#include "collections/QuestionDisplay.h"
#include "common/Log.h"
#include "common/Program.h"
#include "common/QueryTreeView.h"
#include "feedback/FeedbackReasons.h"
#include "feedback/FeedbackStore.h"
#include "feedback/UntErrorProblem.h"
#include "practice/ChapterGrid.h"
#include "practice/QuestionBankView.h"
#include "practice/UntProblem.h"
#include "store/unt_DmQx.h"
#include "support/PageInput.h"
#include "support/TestBank.h"
#include "support/WebTestMain.h"
#include "support/tds/StandinServer.h"

#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTcpServer>
#include <QtTest>
#include <memory>

using feedback::FeedbackStore;
using feedback::Report;
using feedback::TFrm_Feedback;
using tds::StandinServer;

namespace {

const QString kSubject = QStringLiteral("主管药师（中级）");
const QString kChapter = QStringLiteral("第一节 药理学单项选择题");

// Short time-outs keep the failing sends quick.
feedback::SendContext sendContext(quint16 port) {
    // The subject and chapter are the same constants serverRow uses as defaults, so a row sent
    // with this context matches serverRow(report) without extra arguments.
    return {{QStringLiteral("127.0.0.1"), port, 2, 2}, kSubject, kChapter};
}

// A loopback port nobody listens on.
quint16 closedPort() {
    // Listening without a port lets the system pick a free one; the probe is destroyed on return,
    // so nothing is left listening on the port it had.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

// The row the server should hold for a report.
QVariantMap serverRow(const Report& report, const QString& subject = kSubject, const QString& chapter = kChapter) {
    // Every value except the reasons is expected as text: ids go through QString::number and a
    // null remark becomes an empty string. For example, Report{10001, 1, {0,0,0,0,1}, ""} gives
    // LEVEL_ID "10001", LEVEL_TYPE "1", FEEDBACK_CONTENT "" and 1 only under the fifth reason's
    // column.
    QVariantMap row{{"lei", QString("医药高级")},
                    {"xueke", subject},
                    {"first_Row1", chapter},
                    {"FEEDBACK_CONTENT", report.remark.isNull() ? QString("") : report.remark},
                    {"LEVEL_ID", QString::number(report.levelId)},
                    {"LEVEL_TYPE", QString::number(report.levelType)}};
    // Reasons are paired with feedback::kReasons by position, so kReasons must list at least ten
    // entries in the same order as Report::reasons.
    for (std::size_t i = 0; i < report.reasons.size(); ++i) {
        row.insert(QString::fromUtf16(feedback::kReasons[i].column), report.reasons[i]);
    }
    return row;
}

// Answers every modal window that opens while it lives, as the user would, and keeps what was shown: the feedback
// form ("form") is handed to `onForm`, the program's notices ("notice:<text>") are confirmed, the error box
// ("error:<text>") is confirmed.
class Answerer : public QObject {
public:
    // Polling starts in the constructor, so the Answerer must exist before the call that opens a
    // modal window; the timer keeps firing inside that window's nested event loop.
    Answerer() {
        connect(&timer_, &QTimer::timeout, this, &Answerer::poll);
        timer_.start(10);
    }
    // Entries are kept in the order windows were first seen, so tests can compare whole sequences
    // such as form then notice.
    QStringList shown;
    // When empty, a shown form is simply closed so the call that opened it can return.
    std::function<void(TFrm_Feedback*)> onForm;

private:
    void poll() {
        QWidget* w = QApplication::activeModalWidget();
        // Only a visible modal widget not handled before is acted on, so the same box is never
        // clicked twice across polls.
        if (!w || !w->isVisible() ||
            std::any_of(handled_.cbegin(), handled_.cend(), [w](const QPointer<QWidget>& h) { return h == w; })) {
            return;
        }
        // QPointer entries turn null once their widget is deleted, so a later window that reuses a
        // freed address is not mistaken for one already handled.
        handled_.append(w);
        // Any QMessageBox is checked first and counted as an error box, confirmed through its Ok
        // button, which must exist.
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            shown << "error:" + box->text();
            box->button(QMessageBox::Ok)->click();
        } else if (w->objectName() == "FrmMessageBox") {
            shown << "notice:" + w->findChild<QLabel*>("lblText")->text();
            QTest::keyClick(w, Qt::Key_Return);
        } else if (auto* form = qobject_cast<TFrm_Feedback*>(w)) {
            shown << "form";
            // Out of this poll: the form's own boxes open inside the handler and must be answered by the poll.
            QTimer::singleShot(0, this, [this, form = QPointer<TFrm_Feedback>(form)] {
                // The form can be deleted before this deferred call runs; the QPointer then reads
                // null and nothing is done.
                if (form && onForm) {
                    onForm(form);
                } else if (form) {
                    form->close();
                }
            });
        }
    }

    QTimer timer_;
    QList<QPointer<QWidget>> handled_;
};

// Sets each of the ten boxes by position: only a value of exactly 1 checks a box, and any other
// value unchecks it. A short brace list such as {0, 1} is zero-filled, so only the second box ends
// up checked.
void tick(TFrm_Feedback* form, const std::array<int, 10>& reasons) {
    for (std::size_t i = 0; i < reasons.size(); ++i) {
        form->reasonBoxes[i]->setChecked(reasons[i] == 1);
    }
}

} // namespace

// The error feedback form on the sample bank, in the real web engine, sending through the real ODBC client to the
// stand-in feedback server.
class TestFeedbackForm : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void formShowsEarlierReport();
    void closingStoresNothing_data();
    void closingStoresNothing();
    void sendStoresThenSends();
    void secondSendRewritesBothRows();
    void otherTypeIsAnotherReport();
    void failedSendKeepsLocalReport_data();
    void failedSendKeepsLocalReport();
    void localStoreFailureSendsNothing();
    void closingDuringSend();
    void programQuitsDuringSend_data();
    void programQuitsDuringSend();
    void openedFromPracticeAndCollections();

private:
    qint64 scalar(const QString& sql);
    // Opens the form for the question, lets `act` work on it, and returns what was shown once it has closed.
    QStringList runForm(const collections::QuestionContext& question, const feedback::SendContext& context,
                        const std::function<void(TFrm_Feedback*)>& act);
    // Fills the form with the report and sends it.
    QStringList send(const Report& report, const feedback::SendContext& context);

    // Both are rebuilt by init for every test function and data row, so no report or config.ini
    // setting carries over from one test to the next.
    std::unique_ptr<testsupport::TestProgramFolder> folder_;
    std::unique_ptr<store::TDm_Sqlite> dm_;
};

void TestFeedbackForm::init() {
    folder_ = std::make_unique<testsupport::TestProgramFolder>();
    folder_->copyPictures();
    // Points the program at the test folder, which also holds the opened bank and the config.ini
    // the main window test writes.
    common::program().AppPath = folder_->appPath();
    dm_ = std::make_unique<store::TDm_Sqlite>();
    dm_->open(folder_->appPath());
}

void TestFeedbackForm::cleanup() {
    // The bank is released before the folder object, the reverse of init's order.
    dm_.reset();
    folder_.reset();
}

qint64 TestFeedbackForm::scalar(const QString& sql) {
    // Expects at least one row and reads its first column as an integer, which suits the count(*)
    // queries used here.
    return dm_->connection().select(sql).rows.at(0).at(0).toLongLong();
}

QStringList TestFeedbackForm::runForm(const collections::QuestionContext& question,
                                      const feedback::SendContext& context,
                                      const std::function<void(TFrm_Feedback*)>& act) {
    Answerer answers;
    answers.onForm = act;
    // The form runs and closes inside this call while the Answerer's timer handles it, so shown is
    // complete by the time it is returned.
    feedback::openFeedbackForm(*dm_, question, context);
    return answers.shown;
}

QStringList TestFeedbackForm::send(const Report& report, const feedback::SendContext& context) {
    // Enters the report into the form's widgets before clicking SpeedButton1, so what is stored
    // and sent has passed through the form rather than being handed over directly.
    return runForm({report.levelId, report.levelType, 0}, context, [&](TFrm_Feedback* form) {
        tick(form, report.reasons);
        form->Memo1->setPlainText(report.remark);
        form->SpeedButton1->click();
    });
}

void TestFeedbackForm::formShowsEarlierReport() {
    // Reasons one, seven and ten and a two-line remark are written straight to the store, without
    // the form, so the test shows the form loading an existing report.
    const Report earlier{10001, 1, {1, 0, 0, 0, 0, 0, 1, 0, 0, 1}, "图不显示\n第二行"};
    FeedbackStore(dm_->connection()).write(earlier);
    // The first six characters of the question's stored text are enough to recognise it in the
    // rendered page.
    const QString stem = dm_->connection()
                             .select("select LEVEL_VALUE from ICOM_RADIO_LEVEL_TABLE where LEVEL_ID=10001")
                             .rows[0][0]
                             .toString()
                             .left(6);
    Report shown;
    QString page;
    QRect placed;
    // Everything is read inside the handler, while the form is still open.
    const QStringList boxes = runForm({10001, 1, 1001}, sendContext(closedPort()), [&](TFrm_Feedback* form) {
        shown = form->report();
        QVERIFY(pages::WaitForPageReady(form->Wb_ErrorProblem));
        // The page can report ready before its text is filled in, so the text is polled until it
        // is non-empty before being read.
        QTRY_VERIFY(!pages::EvaluatePageScript(form->Wb_ErrorProblem, "document.body.innerText").toString().isEmpty());
        page = pages::EvaluatePageScript(form->Wb_ErrorProblem, "document.body.innerText").toString();
        placed = form->findChild<QCheckBox*>("ck_repeat_problem")->geometry();
        form->close();
    });
    QCOMPARE(boxes, QStringList{"form"});
    QCOMPARE(shown.reasons, earlier.reasons);
    QCOMPARE(shown.remark, earlier.remark);
    QVERIFY2(page.contains(stem), qPrintable(page.left(200)));
    QVERIFY(!page.contains("错题反馈")); // no button bar
    QCOMPARE(placed, QRect(259, 413, 13, 15));

    // Under another type the question has no report yet.
    runForm({10001, 4, 1001}, sendContext(closedPort()), [&](TFrm_Feedback* form) {
        // Type 4 under the same id is a separate key, so the form opens with every reason clear
        // and an empty remark.
        shown = form->report();
        form->close();
    });
    QCOMPARE(shown.reasons, (std::array<int, 10>{}));
    QCOMPARE(shown.remark, QString(""));
}

void TestFeedbackForm::closingStoresNothing_data() {
    QTest::addColumn<bool>("cancel");
    QTest::newRow("取消") << true;
    // This row closes through the window's own close() instead of the cancel button; both must
    // leave the stored report as it was.
    QTest::newRow("frame's close button") << false;
}

void TestFeedbackForm::closingStoresNothing() {
    QFETCH(bool, cancel);
    const Report earlier{10001, 1, {0, 1}, "原来的"};
    FeedbackStore(dm_->connection()).write(earlier);
    StandinServer server;
    const QStringList shown = runForm({10001, 1, 1001}, sendContext(server.port()), [&](TFrm_Feedback* form) {
        // Every box is ticked and the remark changed, so any write or send would show up in the
        // checks below.
        tick(form, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
        form->Memo1->setPlainText("改了没发");
        // The cast to void gives both branches of the conditional the same type, since click()
        // returns void and close() returns bool.
        cancel ? form->SpeedButton2->click() : (void)form->close();
    });
    QCOMPARE(shown, QStringList{"form"});
    // Still a single row with the earlier remark, and the server never saw a connection.
    QCOMPARE(scalar("select count(*) from TBL_ERROR_FEEDBACK"), 1);
    QCOMPARE(FeedbackStore(dm_->connection()).read(10001, 1)->remark, QString("原来的"));
    QCOMPARE(server.connections(), 0);
}

void TestFeedbackForm::sendStoresThenSends() {
    StandinServer server;
    // An empty brace list zero-fills all ten reasons, so this sends an all-clear report with an
    // empty remark.
    const Report empty{10001, 1, {}, ""};
    QCOMPARE(send(empty, sendContext(server.port())), (QStringList{"form", "notice:错题反馈成功！"}));
    // Each reason column and the remark are named explicitly, so a stored 1 or a null remark in
    // any one of them would make the count 0.
    QCOMPARE(scalar("select count(*) from TBL_ERROR_FEEDBACK where LEVEL_ID=10001 and LEVEL_TYPE=1 and "
                    "image_not_show=0 and not_in_outline=0 and not_in_subject=0 and old_problem=0 and error_word=0 and "
                    "train_not_stem=0 and train_not_image=0 and train_not_answer=0 and train_error_word=0 and "
                    "repeat_problem=0 and FEEDBACK_CONTENT=''"),
             1);
    QCOMPARE(scalar("select count(*) from TBL_ERROR_FEEDBACK"), 1);
    QCOMPARE(server.rows(), QList<QVariantMap>{serverRow(empty)});
}

void TestFeedbackForm::secondSendRewritesBothRows() {
    StandinServer server;
    QCOMPARE(send({30003, 3, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, "第一次"}, sendContext(server.port())).last(),
             "notice:错题反馈成功！");
    // The second remark mixes quotes, a percent sign, a line break, SQL-looking text and
    // characters outside the BMP, followed by 10,000 repeated characters. It must travel as plain
    // data in both the local write and the send.
    const Report second{30003,
                        3,
                        {0, 0, 0, 0, 0, 0, 0, 0, 1, 0},
                        QString::fromUtf8("它's \"5%\"\n'); delete from TBL_ERROR_FEEDBACK; -- 𠀀😀") +
                            QString(10000, QChar(0x9519))};
    QCOMPARE(send(second, sendContext(server.port())).last(), "notice:错题反馈成功！");
    // Both sides are rewritten rather than appended: there is one local row holding the second
    // report, and the server's list holds only the second row.
    QCOMPARE(scalar("select count(*) from TBL_ERROR_FEEDBACK"), 1);
    const std::optional<Report> local = FeedbackStore(dm_->connection()).read(30003, 3);
    QCOMPARE(local->reasons, second.reasons);
    QCOMPARE(local->remark, second.remark);
    QCOMPARE(server.rows(), QList<QVariantMap>{serverRow(second)});
}

void TestFeedbackForm::otherTypeIsAnotherReport() {
    StandinServer server;
    const Report practice{10001, 1, {1}, "练习时"};
    const Report collected{10001, 3, {0, 1}, "收藏时"};
    QCOMPARE(send(practice, sendContext(server.port())).last(), "notice:错题反馈成功！");
    QCOMPARE(send(collected, sendContext(server.port())).last(), "notice:错题反馈成功！");
    // LEVEL_TYPE is part of the key: the same question under types 1 and 3 gives two local rows
    // and two server rows, in send order.
    QCOMPARE(scalar("select count(*) from TBL_ERROR_FEEDBACK where LEVEL_ID=10001"), 2);
    QCOMPARE(FeedbackStore(dm_->connection()).read(10001, 1)->remark, practice.remark);
    QCOMPARE(FeedbackStore(dm_->connection()).read(10001, 3)->remark, collected.remark);
    QCOMPARE(server.rows(), (QList<QVariantMap>{serverRow(practice), serverRow(collected)}));
}

void TestFeedbackForm::failedSendKeepsLocalReport_data() {
    QTest::addColumn<int>("mode"); // -1: nobody listens
    // slow marks the cases where the failure only shows after waiting on the server, which makes
    // the send last long enough for ticks to be counted.
    QTest::addColumn<bool>("slow");
    QTest::newRow("refused login") << int(StandinServer::Mode::RefuseLogin) << false;
    QTest::newRow("silent server") << int(StandinServer::Mode::Silent) << true;
    QTest::newRow("silent after login") << int(StandinServer::Mode::SilentAfterLogin) << true;
    QTest::newRow("closed port") << -1 << false;
}

void TestFeedbackForm::failedSendKeepsLocalReport() {
    QFETCH(int, mode);
    QFETCH(bool, slow);
    std::unique_ptr<StandinServer> server;
    // With mode -1 no server is created, and the send goes to closedPort() instead.
    if (mode >= 0) {
        server = std::make_unique<StandinServer>(static_cast<StandinServer::Mode>(mode));
    }
    const Report report{40009, 4, {0, 0, 1, 0, 0, 0, 0, 0, 0, 1}, "服务器不在也要留下"};

    // While the report is on its way the user-interface thread runs: a timer keeps firing, the form shows that it
    // is busy and takes no clicks.
    QPointer<TFrm_Feedback> form;
    // Counts 20 ms ticks only while the form reports it is sending; ten or more means the
    // interface kept running for roughly 200 ms during the send.
    int ticksWhileSending = 0;
    // Starts true and is and-ed on every sending tick, so one tick with the busy indicator hidden
    // or with any checked control enabled leaves it false for good.
    bool busyShown = true;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, [&] {
        if (form && form->isSending()) {
            ++ticksWhileSending;
            busyShown = busyShown && form->Busy->isVisible() && !form->SpeedButton1->isEnabled() &&
                        !form->SpeedButton2->isEnabled() && !form->reasonBoxes[0]->isEnabled();
        }
    });
    ticker.start(20);
    // The form is captured in a QPointer, so after runForm it tells whether the form still exists.
    const QStringList shown = runForm({report.levelId, report.levelType, 0},
                                      sendContext(server ? server->port() : closedPort()), [&](TFrm_Feedback* f) {
                                          form = f;
                                          tick(f, report.reasons);
                                          f->Memo1->setPlainText(report.remark);
                                          f->SpeedButton1->click();
                                      });
    QCOMPARE(shown, (QStringList{"form", "notice:错题反馈失败！"}));
    // After the failure notice is confirmed, the form is gone, while the report must still be in
    // the local store below.
    QVERIFY(!form);
    QVERIFY(busyShown);
    if (slow) {
        QVERIFY2(ticksWhileSending >= 10, qPrintable(QString::number(ticksWhileSending)));
    }
    const std::optional<Report> local = FeedbackStore(dm_->connection()).read(report.levelId, report.levelType);
    QVERIFY(local);
    QCOMPARE(local->reasons, report.reasons);
    QCOMPARE(local->remark, report.remark);
    if (server) {
        QVERIFY(server->rows().isEmpty());
    }
    // Why it failed is in the program's log.
    QFile log(common::logFilePath(QDateTime::currentDateTime()));
    // The log path is derived from the current date and time, so the file checked is the one
    // written during this test.
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(log.readAll()).contains("错题反馈失败："));
}

void TestFeedbackForm::localStoreFailureSendsNothing() {
    // A trigger that aborts every insert into TBL_ERROR_FEEDBACK makes the local write fail with
    // its message, without touching the file system.
    dm_->connection().execute("create trigger full_disk before insert on TBL_ERROR_FEEDBACK "
                              "begin select raise(abort, '磁盘已满'); end");
    StandinServer server;
    bool stayedOpen = false;
    const QStringList shown = runForm({10001, 1, 1001}, sendContext(server.port()), [&](TFrm_Feedback* form) {
        form->Memo1->setPlainText("存不下");
        form->SpeedButton1->click();
        // Checked right after the click: a failed local write must leave the form open, not
        // sending, with send enabled and the remark still typed.
        stayedOpen = form->isVisible() && !form->isSending() && form->SpeedButton1->isEnabled() &&
                     form->Memo1->toPlainText() == "存不下";
        form->close();
    });
    // Only the form and then one error box carrying the trigger's message are expected; no row and
    // no server connection follow, because storing comes before sending.
    QCOMPARE(shown.size(), 2);
    QVERIFY2(shown.at(1).startsWith("error:") && shown.at(1).contains("磁盘已满"), qPrintable(shown.at(1)));
    QVERIFY(stayedOpen);
    QCOMPARE(scalar("select count(*) from TBL_ERROR_FEEDBACK"), 0);
    QCOMPARE(server.connections(), 0);
}

// The frame's close button during a send closes the form; the send's late outcome finds no form and says nothing.
void TestFeedbackForm::closingDuringSend() {
    StandinServer server(StandinServer::Mode::Silent);
    QPointer<TFrm_Feedback> form;
    const QStringList shown = runForm({10001, 1, 1001}, sendContext(server.port()), [&](TFrm_Feedback* f) {
        form = f;
        f->SpeedButton1->click();
        QVERIFY(f->isSending());
        // Closing only once the silent server has a connection ensures the send is really under
        // way.
        QTRY_VERIFY(server.connections() > 0);
        f->close();
    });
    QCOMPARE(shown, QStringList{"form"});
    QVERIFY(!form);
    // The row was written before the send began, so closing mid-send keeps it.
    QCOMPARE(scalar("select count(*) from TBL_ERROR_FEEDBACK"), 1);
}

void TestFeedbackForm::programQuitsDuringSend_data() {
    QTest::addColumn<QString>("moment");
    QTest::newRow("while the report is sent") << "sending";
    QTest::newRow("while the outcome is told") << "told";
}

// The program quits while a send is under way, or while its outcome is shown: it ends at once, without waiting for
// the server and without a crash.
void TestFeedbackForm::programQuitsDuringSend() {
    QFETCH(QString, moment);
    StandinServer server(StandinServer::Mode::Silent);
    // For "sending", the silent server keeps the send pending; for "told", a closed port makes the
    // send fail quickly, so the quit lands while the outcome is shown.
    const quint16 port = moment == "sending" ? server.port() : closedPort();
    QProcess probe;
    // The probe is a separate executable given the app folder, the port and the moment, so its
    // quitting cannot end this test process.
    probe.start(FEEDBACK_QUIT_PROBE, {folder_->appPath(), QString::number(port), moment});
    QVERIFY(probe.waitForStarted());
    // The probe's send waits up to two minutes for the server; it must not.
    QVERIFY(probe.waitForFinished(60000));
    const QString output = QString::fromUtf8(probe.readAllStandardOutput());
    QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
    QCOMPARE(probe.exitCode(), 0);
    // The probe must print exactly the moment it reached and then "ended", and exit normally with
    // code 0.
    QCOMPARE(output.split('\n', Qt::SkipEmptyParts), (QStringList{moment, "ended"}));
}

// Wired in the main window: from a practice window with the chapter's type, from the collections view with the
// selected node's type, both with the subject title and the chapter last opened, to the server of config.ini.
void TestFeedbackForm::openedFromPracticeAndCollections() {
    StandinServer server;
    {
        // The settings object lives in its own block, so its destructor writes config.ini before
        // the main window reads it.
        QSettings ini(folder_->appPath() + "config.ini", QSettings::IniFormat);
        ini.setValue("Feedback/Host", "127.0.0.1");
        ini.setValue("Feedback/Port", server.port());
    }
    app::TFrm_Main main(3600000);
    main.attachData(*dm_);
    main.show();
    QCOMPARE(common::program().SubjectTitle, kSubject);

    // A practice window on chapter 1001 (single choice, type 1).
    practice::QuestionBankView* bank = main.questionBankView();
    common::QueryTreeView* tree = bank->tree();
    // The tree node is matched on the ICO_TREE_ID stored for chapter 1001; chapter 1001 itself is
    // then picked in the grid.
    const qint64 section = scalar("select ICO_TREE_ID from ICOM_QUESTION_TREE_TABLE where TREE_ID=1001");
    for (QTreeWidgetItem* node : tree->nodesInTreeOrder()) {
        if (dm_->Qry_Tree_KaoSProblem.valueAt(tree->rowOf(node), "TREE_ID").toLongLong() == section) {
            tree->selectNode(node);
        }
    }
    // The handlers are called directly, in the order a user would click: tree node, then grid row,
    // then a double click that opens the practice window.
    bank->dxDBTreeView2Click();
    for (int r = 0; r < dm_->Qry_Three_Tree.rowCount(); ++r) {
        if (dm_->Qry_Three_Tree.valueAt(r, "TREE_ID").toLongLong() == 1001) {
            bank->grid()->selectRow(r);
        }
    }
    bank->CRDBGrid1DblClick();
    // Held by unique_ptr, so the practice window is deleted when the test returns.
    std::unique_ptr<practice::TFrm_Problem> window(bank->currentProblemWindow());
    QVERIFY(window);
    QCOMPARE(window->chapter().treeId, qint64(1001));
    QVERIFY(pages::WaitForPageReady(window->wb1));

    // The form's own view loads its question although the form was opened by a command of another page.
    const auto shownQuestion = [](TFrm_Feedback* form) {
        if (!pages::WaitForPageReady(form->Wb_ErrorProblem)) {
            return QString();
        }
        return pages::EvaluatePageScript(form->Wb_ErrorProblem, "document.body.innerText").toString();
    };
    // Created after the practice window, so it only answers windows opened by the page clicks
    // below.
    Answerer answers;
    std::optional<Report> opened;
    QString question;
    answers.onForm = [&](TFrm_Feedback* form) {
        opened = form->report();
        question = shownQuestion(form);
        tick(form, {0, 0, 0, 0, 1});
        form->SpeedButton1->click();
    };
    QVERIFY(testsupport::userClickId(window->wb1, "errorProblem_10001"));
    // Here the form is opened by a click in the page rather than by runForm, so the test waits up
    // to 30 s for the form and the success notice to be recorded.
    QTRY_COMPARE_WITH_TIMEOUT(answers.shown, (QStringList{"form", "notice:错题反馈成功！"}), 30000);
    QCOMPARE(opened->levelId, qint64(10001));
    QCOMPARE(opened->levelType, qint64(1));
    QVERIFY2(question.contains("毛果芸香碱"), qPrintable(question));

    // A favourite of chapter 1002 (multiple choice, type 2) in the collections view.
    collections::CollectionStore(*dm_).AddFavourite({20001, 2, 1002});
    main.showCollection(store::Favourite);
    collections::CollectionsView* view = main.collectionsView();
    for (QTreeWidgetItem* node : view->dxDBTreeView3->nodesInTreeOrder()) {
        if (dm_->Qry_Tree_KsProblem.valueAt(view->dxDBTreeView3->rowOf(node), "TREE_ID").toLongLong() == 1002) {
            view->dxDBTreeView3->selectNode(node);
        }
    }
    view->dxDBTreeView3Click();
    QVERIFY(pages::WaitForPageReady(view->wb2));
    answers.shown.clear();
    answers.onForm = [&](TFrm_Feedback* form) {
        opened = form->report();
        question = shownQuestion(form);
        form->Memo1->setPlainText("从收藏");
        form->SpeedButton1->click();
    };
    QVERIFY(testsupport::userClickId(view->wb2, "errorProblem_20001"));
    QTRY_COMPARE_WITH_TIMEOUT(answers.shown, (QStringList{"form", "notice:错题反馈成功！"}), 30000);
    QCOMPARE(opened->levelId, qint64(20001));
    QCOMPARE(opened->levelType, qint64(2));
    QVERIFY2(question.contains("通道阻滞药的临床应用包括"), qPrintable(question));
    // The main window keeps the id of the last reported question as text.
    QCOMPARE(main.Error_Problem_Id, QString("20001"));

    // The server holds both reports in the order they were sent, each with the default subject and
    // chapter.
    QCOMPARE(server.rows(),
             (QList<QVariantMap>{serverRow({10001, 1, {0, 0, 0, 0, 1}, ""}), serverRow({20001, 2, {}, "从收藏"})}));
    QCOMPARE(scalar("select count(*) from TBL_ERROR_FEEDBACK"), 2);
}

WEB_TEST_MAIN(TestFeedbackForm)
#include "tst_feedback_form.moc"
