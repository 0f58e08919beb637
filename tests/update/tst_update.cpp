/*
 * Tests the update check against a loopback HTTP server. Before each test and data row, init gives
 * a fresh program folder whose predate.ini records 2015-06-01 as the installed release. A shell
 * script installed as app_upd writes a marker file beside itself, so the marker's presence shows
 * the updater was launched. Modal boxes are answered by BoxWatch or ModalAnswer so the checks
 * never block.
 */
#include "app/Startup.h"
#include "app/untMain.h"
#include "common/PictureButton.h"
#include "common/Program.h"
#include "support/ModalAnswer.h"
#include "support/TestBank.h"
#include "support/WebTestMain.h"
#include "update/UpdateCheck.h"

#include <QLabel>
#include <QMessageBox>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

using namespace update;
using common::program;

namespace {

// Builds a release file of the form the check reads: a [File1] section whose Date key holds the
// given text.
QByteArray releaseIni(const QByteArray& date) {
    return "[File1]\r\nDate=" + date + "\r\n";
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // QVERIFY returns from this helper only, so a failed open is recorded but the caller carries
    // on.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A stand-in for the publisher's update server on loopback: answers every GET with the release file, with 404, or
// never.
class ReleaseServer : public QObject {
public:
    enum Mode { Serve, NotFound, Silent };

    ReleaseServer(Mode mode, QByteArray body) : mode_(mode), body_(std::move(body)) {
        // Port 0 lets the system pick a free port; base() and url() read it back.
        QVERIFY(server_.listen(QHostAddress::LocalHost, 0));
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
            }
        });
    }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1/").arg(server_.serverPort()); }
    QString url() const { return base() + QStringLiteral("zgys/Predate.ini"); }
    const QStringList& paths() const { return paths_; }

private:
    void answer(QTcpSocket* socket) {
        // Requests may arrive in pieces, so bytes gather per socket until the blank line that ends
        // the headers.
        QByteArray& request = pending_[socket];
        request += socket->readAll();
        if (!request.contains("\r\n\r\n")) {
            return;
        }
        // The path is the second space-separated field of the request line, e.g.
        // "/zgys/Predate.ini". It is recorded even in Silent mode, where no reply is ever sent and
        // the client must give up on its own timeout.
        paths_ << QString::fromLatin1(request.split(' ').value(1));
        if (mode_ == Silent) {
            return;
        }
        const QByteArray status = mode_ == Serve ? "200 OK" : "404 Not Found";
        const QByteArray body = mode_ == Serve ? body_ : QByteArray("<html>not here</html>");
        // Content-Length, Connection: close and the disconnect tell the client where the body
        // ends.
        socket->write("HTTP/1.1 " + status + "\r\nContent-Type: text/plain\r\nContent-Length: " +
                      QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        socket->disconnectFromHost();
    }

    QTcpServer server_;
    Mode mode_;
    QByteArray body_;
    QHash<QTcpSocket*, QByteArray> pending_;
    QStringList paths_;
};

// Records and closes every modal box that opens, and counts the event loop's turns meanwhile.
class BoxWatch {
public:
    BoxWatch() {
        // A modal box runs its own event loop, so a 10 ms timer finds it. Each tick counts a turn,
        // so ten turns mean about 100 ms in which the loop kept running. Accepting the box ends
        // its exec.
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            ++turns;
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                boxes << box->windowTitle() + QLatin1Char('|') + box->text();
                box->accept();
            }
        });
        poll_.start(10);
    }
    QStringList boxes;
    int turns = 0;

private:
    QTimer poll_;
};

} // namespace

class TestUpdate : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void comparison_data();
    void comparison();
    void releaseDate_data();
    void releaseDate();

    void startupCheck_data();
    void startupCheck();
    void missingUpdaterIsLogged();
    void onDemandCheck_data();
    void onDemandCheck();
    void mainWindowChecksAfterFirstShow();

private:
    QString marker() const { return folder_->appPath() + "updater-started"; }
    void installUpdater() const;

    std::unique_ptr<testsupport::TestProgramFolder> folder_;
    std::unique_ptr<QWidget> window_;
};

// Every comparison below is against the installed 2015-06-01.
void TestUpdate::init() {
    folder_ = std::make_unique<testsupport::TestProgramFolder>();
    folder_->copyPictures();
    program() = common::Program{};
    program().AppPath = folder_->appPath();
    window_ = std::make_unique<QWidget>();
    writeFile(folder_->appPath() + "predate.ini", releaseIni("2015-06-01"));
}

void TestUpdate::cleanup() {
    window_.reset();
    folder_.reset();
}

void TestUpdate::installUpdater() const {
    const QString path = folder_->appPath() + "app_upd";
    // The script writes the marker into its own directory; the owner execute bit lets it be
    // started.
    writeFile(path, "#!/bin/sh\necho started > \"$(dirname \"$0\")/updater-started\"\n");
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner | QFile::ExeUser);
}

// The rows expect dates to compare by year, month and day, so 2015-10-1 beats 2015-9-30; other
// texts compare as text, and an empty published date never asks for an update.
void TestUpdate::comparison_data() {
    QTest::addColumn<QString>("published");
    QTest::addColumn<QString>("installed");
    QTest::addColumn<bool>("needed");
    QTest::newRow("a day later") << "2015-06-02"
                                 << "2015-06-01" << true;
    QTest::newRow("equal") << "2015-06-01"
                           << "2015-06-01" << false;
    QTest::newRow("earlier") << "2015-05-31"
                             << "2015-06-01" << false;
    QTest::newRow("without zeros, equal") << "2015-6-1"
                                          << "2015-06-01" << false;
    QTest::newRow("without zeros, later") << "2015-6-2"
                                          << "2015-06-01" << true;
    QTest::newRow("October after September") << "2015-10-1"
                                             << "2015-9-30" << true;
    QTest::newRow("September before October") << "2015-9-30"
                                              << "2015-10-01" << false;
    QTest::newRow("not dates: as text") << "v2"
                                        << "v1" << true;
    QTest::newRow("not dates: longer is greater") << "2015-06-01x"
                                                  << "2015-06-01" << true;
    QTest::newRow("empty published") << ""
                                     << "2015-06-01" << false;
}

void TestUpdate::comparison() {
    QFETCH(QString, published);
    QFETCH(QString, installed);
    QFETCH(bool, needed);
    QCOMPARE(UpdateNeeded(published, installed), needed);
}

void TestUpdate::releaseDate_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("date");
    QTest::newRow("the form") << releaseIni("2015-06-01") << "2015-06-01";
    QTest::newRow("another section first")
        << QByteArray("[Other]\nDate=1999-01-01\n[File1]\nName=x\nDate = 2016-01-02\n") << "2016-01-02";
    QTest::newRow("names in any case") << QByteArray("[file1]\ndate=2016-01-02\n") << "2016-01-02";
    // With no Date key, no [File1] section or no file, the date passed in, 2026-05-20, comes back.
    QTest::newRow("no key") << QByteArray("[File1]\nName=x\n") << "2026-05-20";
    QTest::newRow("no section") << QByteArray("Date=2016-01-02\n") << "2026-05-20";
    QTest::newRow("no file") << QByteArray() << "2026-05-20";
}

void TestUpdate::releaseDate() {
    QFETCH(QByteArray, content);
    QFETCH(QString, date);
    const QString path = folder_->appPath() + "release.ini";
    if (!content.isEmpty()) {
        writeFile(path, content);
    }
    QCOMPARE(ReadReleaseDate(path, QDate(2026, 5, 20)), date);
}

void TestUpdate::startupCheck_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QByteArray>("published");
    QTest::addColumn<bool>("updates");
    QTest::newRow("newer") << int(ReleaseServer::Serve) << QByteArray("2015-06-02") << true;
    QTest::newRow("equal") << int(ReleaseServer::Serve) << QByteArray("2015-06-01") << false;
    QTest::newRow("older") << int(ReleaseServer::Serve) << QByteArray("2014-12-31") << false;
    QTest::newRow("404") << int(ReleaseServer::NotFound) << QByteArray() << false;
    QTest::newRow("never answers") << int(ReleaseServer::Silent) << QByteArray() << false;
}

void TestUpdate::startupCheck() {
    QFETCH(int, mode);
    QFETCH(QByteArray, published);
    QFETCH(bool, updates);
    installUpdater();
    const QString tmp = folder_->appPath() + "tmp.ini";
    // tmp.ini holds 2015-06-09, which is newer than the installed release. The 404 and silent rows
    // still expect no box, so only a fresh download is compared.
    const QByteArray earlier = releaseIni("2015-06-09"); // from an earlier run: newer, but not downloaded now
    writeFile(tmp, earlier);
    ReleaseServer server(ReleaseServer::Mode(mode), releaseIni(published));
    program().UpdateIniUrl = server.url();

    UpdateCheck check(window_.get());
    // This timeout ends the Silent case; with 10 ms polls, at least ten turns show the window kept
    // running meanwhile.
    check.setTimeoutMs(500);
    QSignalSpy finished(&check, &UpdateCheck::startupCheckFinished);
    BoxWatch watch;
    check.StartupCheck();
    QCOMPARE(finished.count(), 0); // the window goes on while the server is asked
    QVERIFY(finished.wait(10000));

    QCOMPARE(server.paths(), QStringList{"/zgys/Predate.ini"});
    if (mode == ReleaseServer::Serve) {
        // A served body replaces tmp.ini; a 404 or no answer leaves the earlier file.
        QCOMPARE(readFile(tmp), releaseIni(published));
    } else {
        QCOMPARE(readFile(tmp), earlier);
    }
    if (mode == ReleaseServer::Silent) {
        QVERIFY2(watch.turns >= 10, qPrintable(QString::number(watch.turns)));
    }
    QCOMPARE(watch.boxes, updates ? QStringList{"信息|软件需要更新"} : QStringList());
    if (updates) {
        // The updater is a separate process, so its marker is polled for.
        QTRY_VERIFY(QFile::exists(marker()));
    } else {
        QVERIFY(!QFile::exists(marker()));
    }
}

void TestUpdate::missingUpdaterIsLogged() {
    // app_upd is not installed here. The box still shows once, and the failed start must appear in
    // that day's log under log/.
    ReleaseServer server(ReleaseServer::Serve, releaseIni("2016-01-01"));
    program().UpdateIniUrl = server.url();
    UpdateCheck check(window_.get());
    QSignalSpy finished(&check, &UpdateCheck::startupCheckFinished);
    BoxWatch watch;
    check.StartupCheck();
    QVERIFY(finished.wait(10000));
    QCOMPARE(watch.boxes.size(), 1);
    const QByteArray log =
        readFile(folder_->appPath() + "log/" + QDate::currentDate().toString("yyyy-MM-dd") + "Log.txt");
    QVERIFY2(log.contains("app_upd"), log.constData());
}

void TestUpdate::onDemandCheck_data() {
    QTest::addColumn<bool>("online");
    QTest::addColumn<QByteArray>("downloaded"); // empty: no tmp.ini
    QTest::addColumn<QString>("notice");
    QTest::addColumn<bool>("updates");
    QTest::newRow("offline") << false << releaseIni("2016-01-01") << "请检查网络连接" << false;
    QTest::newRow("never downloaded") << true << QByteArray() << "已经是最新版本" << false;
    QTest::newRow("newer") << true << releaseIni("2015-6-2") << "软件需要更新" << true;
    QTest::newRow("equal") << true << releaseIni("2015-06-01") << "已经是最新版本" << false;
    // A file without a Date key counts as today, which is later than 2015-06-01, so the update
    // notice shows.
    QTest::newRow("no key: today") << true << QByteArray("[File1]\n") << "软件需要更新" << true;
}

void TestUpdate::onDemandCheck() {
    QFETCH(bool, online);
    QFETCH(QByteArray, downloaded);
    QFETCH(QString, notice);
    QFETCH(bool, updates);
    installUpdater();
    if (!downloaded.isEmpty()) {
        writeFile(folder_->appPath() + "tmp.ini", downloaded);
    }
    UpdateCheck check(window_.get());
    // The probe stands in for the network, so these rows need no server.
    check.setOnlineProbe([online] { return online; });
    QString shown;
    {
        // The handler reads the label and presses the yes button; the inner block ends it before
        // the assertions.
        testsupport::ModalAnswer answer([&](QWidget* box) {
            shown = box->findChild<QLabel*>("lblText")->text();
            box->findChild<common::PictureButton*>("imgYes")->clicked();
        });
        check.OnDemandCheck();
    }
    QCOMPARE(shown, notice);
    if (updates) {
        QTRY_VERIFY(QFile::exists(marker()));
    } else {
        QVERIFY(!QFile::exists(marker()));
    }
}

void TestUpdate::mainWindowChecksAfterFirstShow() {
    // 2099 is newer than the installed release; config.ini points the update base at this server.
    ReleaseServer server(ReleaseServer::Serve, releaseIni("2099-01-01"));
    installUpdater();
    writeFile(folder_->appPath() + "config.ini", "[Update]\nBaseUrl=" + server.base().toLatin1() + "\n");
    app::Startup startup(folder_->appPath(), app::Timings{50, 20});
    startup.setQuit([] {});
    BoxWatch watch;
    startup.start();
    QTRY_VERIFY(startup.Frm_Main()->isVisible());
    QTRY_COMPARE(watch.boxes, QStringList{"信息|软件需要更新"});
    QTRY_VERIFY(QFile::exists(marker()));
    QVERIFY(server.paths().size() == 1 && server.paths().front().endsWith("/Predate.ini"));
    // Timer2 must have stopped after its single check.
    QVERIFY(!startup.Frm_Main()->findChild<QTimer*>("Timer2")->isActive());
}

WEB_TEST_MAIN(TestUpdate)
#include "tst_update.moc"
