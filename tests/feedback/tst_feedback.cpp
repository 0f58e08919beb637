/*
 * Tests FeedbackSender, which sends an error report to a remote SQL Server table over ODBC on a
 * thread of its own and then emits finished with ok and a detail text. Each test starts a local
 * TDS server in a chosen mode and points a sender at its port with short time-outs. It then checks
 * the rows and statement texts the server recorded. A report inserts a row unless exactly one row
 * already has its level id and type, in which case that row is updated. Failures must end in
 * finished(false, detail) without blocking the event loop. Destroying a sender mid-send, or ending
 * the program mid-send, must neither crash nor deliver a late signal.
 */
#include "feedback/FeedbackSender.h"
#include "feedback/RemoteStore.h"
#include "support/tds/StandinServer.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTimer>
#include <QtTest>

#include <sql.h>
#include <sqlext.h>

using namespace feedback;
using tds::StandinServer;

namespace {

// Short time-outs keep the failure cases quick.
constexpr int loginTimeout = 2;
constexpr int queryTimeout = 2;

// Loopback host with the test's time-outs; failuresEndInFalse changes the host when it needs an
// unreachable one.
ServerAddress address(quint16 port) {
    return ServerAddress{QStringLiteral("127.0.0.1"), port, loginTimeout, queryTimeout};
}

RemoteReport report(const QString& levelId, const QString& levelType,
                    const QString& remark = QStringLiteral("图不清")) {
    RemoteReport r;
    r.lei = QStringLiteral("医药高级");
    r.xueke = QStringLiteral("中药学专业知识（一）");
    r.firstRow1 = QStringLiteral("第一章 中药与方剂");
    // Ten flags, one per reason column, in the order reasonColumns lists the names.
    r.reasons = {1, 0, 0, 1, 0, 0, 0, 0, 1, 0};
    r.feedbackContent = remark;
    r.levelId = levelId;
    r.levelType = levelType;
    return r;
}

// The row the server should hold for the report.
QVariantMap row(const RemoteReport& r) {
    // Keys are spelled as the server records the column names, including the mixed-case
    // first_Row1.
    QVariantMap m{{QStringLiteral("lei"), r.lei},
                  {QStringLiteral("xueke"), r.xueke},
                  {QStringLiteral("first_Row1"), r.firstRow1},
                  {QStringLiteral("FEEDBACK_CONTENT"), r.feedbackContent},
                  {QStringLiteral("LEVEL_ID"), r.levelId},
                  {QStringLiteral("LEVEL_TYPE"), r.levelType}};
    // The i-th flag is stored under the i-th name from reasonColumns.
    for (std::size_t i = 0; i < r.reasons.size(); ++i) {
        m.insert(QLatin1String(reasonColumns()[i]), r.reasons[i]);
    }
    return m;
}

// Sends and waits for the outcome; the first value is ok, the second the detail.
QList<QVariant> sendAndWait(FeedbackSender& sender, const RemoteReport& r) {
    QSignalSpy finished(&sender, &FeedbackSender::finished);
    sender.send(r);
    // Gives an empty list after 30 seconds without an outcome, so the caller's value(0).toBool()
    // is false and its comparison fails instead of hanging.
    if (!finished.wait(30000)) {
        return {};
    }
    return finished.takeFirst();
}

// Logs in with the connection string through the ODBC API; empty when the login succeeded, else the driver's message.
QString loginError(const QString& connectionString) {
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
    // ODBC 3 behaviour must be set on the environment before a connection handle can be allocated
    // from it.
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
    // The QString's UTF-16 data goes straight in as SQLWCHAR. NOPROMPT makes a wrong value fail
    // rather than open a login dialog.
    const SQLRETURN r =
        SQLDriverConnectW(dbc, nullptr, reinterpret_cast<SQLWCHAR*>(const_cast<QChar*>(connectionString.constData())),
                          SQLSMALLINT(connectionString.size()), nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
    QString error;
    if (SQL_SUCCEEDED(r)) {
        SQLDisconnect(dbc);
    } else {
        // state holds the five-character SQLSTATE plus its terminator.
        SQLWCHAR state[6] = {}, text[512] = {};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        SQLGetDiagRecW(SQL_HANDLE_DBC, dbc, 1, state, &native, text, SQLSMALLINT(std::size(text)), &length);
        // length is the full message length, which may exceed the buffer, so it is capped at 511
        // characters to stay inside text.
        error = QString(reinterpret_cast<const QChar*>(text), std::min<int>(length, 511));
        // An empty driver message still yields a non-empty result, so a failed login is never read
        // as success.
        error = error.isEmpty() ? QStringLiteral("refused") : error;
    }
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return error;
}

} // namespace

class TestFeedback : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The same level id and type are sent twice. The first send produces an insert naming every
    // column; the second produces an update, leaving one row.
    void firstSendInsertsSecondUpdates() {
        StandinServer server;
        FeedbackSender sender(address(server.port()));
        const RemoteReport first = report(QStringLiteral("1093"), QStringLiteral("2"));

        QSignalSpy finished(&sender, &FeedbackSender::finished);
        sender.send(first);
        // True right after send returns: send starts the work and returns without waiting for the
        // outcome.
        QVERIFY(sender.isBusy());
        QVERIFY(finished.wait(30000));
        QCOMPARE(finished.first().value(0).toBool(), true);
        QVERIFY(!sender.isBusy());
        QCOMPARE(server.rows(), QList<QVariantMap>{row(first)});
        QVERIFY(server.statements().last().startsWith(
            QStringLiteral("insert into TBL_ERROR_FEEDBACK (lei,xueke,first_Row1,image_not_show,not_in_outline , "
                           "not_in_subject ,old_problem ,error_word , train_not_stem , train_not_image "
                           ",train_not_answer,train_error_word , repeat_problem , FEEDBACK_CONTENT ,LEVEL_ID,"
                           "LEVEL_TYPE) values(")));

        RemoteReport second = first;
        second.reasons = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
        second.feedbackContent = QStringLiteral("答案应为 C");
        second.firstRow1.clear(); // no chapter opened since start-up: an empty text, not NULL
        const QList<QVariant> outcome = sendAndWait(sender, second);
        QCOMPARE(outcome.value(0).toBool(), true);
        QCOMPARE(server.rows(), QList<QVariantMap>{row(second)});
        QCOMPARE(server.rows().first().value(QStringLiteral("first_Row1")), QVariant(QStringLiteral("")));
        QVERIFY(server.statements().last().startsWith(QStringLiteral("update TBL_ERROR_FEEDBACK set ")));
        // Each statement is read to its end: the driver never has to cancel one.
        QVERIFY2(!server.requests().contains(QStringLiteral("attention")), qPrintable(server.requests().join(u'\n')));
    }

    // Level type 2 and then 5 for one level id: the type is part of the match, so the second send
    // inserts too.
    void sameQuestionUnderAnotherTypeGivesSecondReport() {
        StandinServer server;
        FeedbackSender sender(address(server.port()));
        const RemoteReport practice = report(QStringLiteral("1093"), QStringLiteral("2"));
        const RemoteReport collections = report(QStringLiteral("1093"), QStringLiteral("5"), QStringLiteral("又一次"));
        QCOMPARE(sendAndWait(sender, practice).value(0).toBool(), true);
        QCOMPARE(sendAndWait(sender, collections).value(0).toBool(), true);
        QCOMPARE(server.rows(), (QList<QVariantMap>{row(practice), row(collections)}));
    }

    // The server's table has no key: with two reports already there the count is not 1, and a third is added.
    void twoReportsForKeyGetAFurtherOne() {
        StandinServer server;
        const RemoteReport old = report(QStringLiteral("7"), QStringLiteral("1"), QStringLiteral("old"));
        // Seeding the same row twice leaves two matching rows before the send.
        server.seed(row(old));
        server.seed(row(old));
        FeedbackSender sender(address(server.port()));
        const RemoteReport fresh = report(QStringLiteral("7"), QStringLiteral("1"), QStringLiteral("new"));
        QCOMPARE(sendAndWait(sender, fresh).value(0).toBool(), true);
        QCOMPARE(server.rows(), (QList<QVariantMap>{row(old), row(old), row(fresh)}));
    }

    // Each remark must come back unchanged: quotes, LIKE wildcards and format markers, every kind
    // of line break, empty, very long, non-BMP, SQL text, NUL and controls, and a lone surrogate.
    void remarksArriveExactly_data() {
        QTest::addColumn<QString>("remark");
        QTest::newRow("quotes") << QStringLiteral(R"(it's "wrong" ''; '')");
        QTest::newRow("percent and wildcards") << QStringLiteral("100% _a_ [b] %s %1 %%");
        QTest::newRow("line breaks") << QStringLiteral("one\r\ntwo\nthree\rfour\t\n");
        QTest::newRow("empty") << QString();
        QTest::newRow("10000 characters") << QString(10000, QChar(0x836F));
        QTest::newRow("outside the BMP") << QStringLiteral("𠀋𪚥 \U0001F600 𝄞 end");
        QTest::newRow("injection") << QStringLiteral("'); drop table x;--");
        QTest::newRow("injection with N prefix") << QStringLiteral("N'', 1); delete from TBL_ERROR_FEEDBACK;--");
        QTest::newRow("nul and controls") << QString(QStringLiteral("a") + QChar(0) + QStringLiteral("b\x01\x7f"));
        QTest::newRow("lone surrogate") << QString(QStringLiteral("x") + QChar(0xD800) + QStringLiteral("y"));
    }
    void remarksArriveExactly() {
        QFETCH(QString, remark);
        StandinServer server;
        FeedbackSender sender(address(server.port()));
        // Through the insert, then through the update, also in the other texts.
        RemoteReport r = report(QStringLiteral("1"), QStringLiteral("2"), remark);
        // Putting the remark in first_Row1 as well makes the insert carry it in two columns.
        r.firstRow1 = remark;
        QCOMPARE(sendAndWait(sender, r).value(0).toBool(), true);
        QCOMPARE(server.rows(), QList<QVariantMap>{row(r)});
        r.xueke = remark;
        // Doubling the remark gives the update new values, so an update that changed nothing would
        // fail the row comparison.
        r.feedbackContent = QString(remark + remark);
        QCOMPARE(sendAndWait(sender, r).value(0).toBool(), true);
        QCOMPARE(server.rows(), QList<QVariantMap>{row(r)});
        // No value is ever part of a statement's text.
        for (const QString& statement : server.statements()) {
            QVERIFY(!statement.contains(QStringLiteral("drop table")));
            // The subject text is in every report, so finding it in a statement would mean a value
            // had been spliced into the SQL.
            QVERIFY(!statement.contains(QStringLiteral("中药学")));
        }
    }

    // The stand-in takes only the publisher's login and catalog, so the sends above prove the client's.
    void standInRefusesOtherLogins_data() {
        // from is replaced by to in the client's connection string. error is text the driver
        // message must contain; empty means the login must succeed.
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("error");
        // contains("") is true and replacing it with an empty text changes nothing, so this row
        // logs in exactly as the client does.
        QTest::newRow("as the client logs in") << QString() << QString() << QString();
        QTest::newRow("wrong password") << QStringLiteral("PWD={pmfrozadkuwen694}")
                                        << QStringLiteral("PWD=pmfrozadkuwen")
                                        << QStringLiteral("Login failed for user 'sa'.");
        QTest::newRow("wrong user") << QStringLiteral("UID=sa") << QStringLiteral("UID=guest")
                                    << QStringLiteral("Login failed for user 'guest'.");
        QTest::newRow("wrong catalog") << QStringLiteral("Database=yiyaofk") << QStringLiteral("Database=master2")
                                       << QStringLiteral("Cannot open database");
    }
    void standInRefusesOtherLogins() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, error);
        StandinServer server;
        QString connection = RemoteStore::connectionString(address(server.port()));
        // Checking first keeps a row from passing only because its from text is absent from the
        // client's string.
        QVERIFY(connection.contains(from));
        connection.replace(from, to);
        const QString result = loginError(connection);
        QVERIFY2(error.isEmpty() ? result.isEmpty() : result.contains(error), qPrintable(result));
    }

    void failuresEndInFalse_data() {
        QTest::addColumn<int>("mode"); // a stand-in's mode, or -1 for none
        QTest::addColumn<QString>("host");
        const QString loopback = QStringLiteral("127.0.0.1");
        QTest::newRow("refused login") << int(StandinServer::Mode::RefuseLogin) << loopback;
        QTest::newRow("silent server") << int(StandinServer::Mode::Silent) << loopback;
        QTest::newRow("silent after login") << int(StandinServer::Mode::SilentAfterLogin) << loopback;
        QTest::newRow("closed port") << -1 << loopback;
        // An address reserved for documentation: never routed, so the connection attempt itself waits.
        QTest::newRow("unreachable address") << -1 << QStringLiteral("192.0.2.1");
    }
    void failuresEndInFalse() {
        QFETCH(int, mode);
        QFETCH(QString, host);
        std::optional<StandinServer> server;
        quint16 port = 0;
        if (mode >= 0) {
            server.emplace(StandinServer::Mode(mode));
            port = server->port();
        } else {
            QTcpServer probe; // a port that was free a moment ago, now closed
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            // probe is destroyed at the end of this block, closing the port before the send
            // starts.
            port = probe.serverPort();
        }
        ServerAddress to = address(port);
        to.host = host;
        FeedbackSender sender(to);
        int ticks = 0;
        QTimer timer;
        connect(&timer, &QTimer::timeout, this, [&] { ++ticks; });
        // A 20 ms timer on this thread counts ticks while the send runs elsewhere.
        timer.start(20);

        QElapsedTimer clock;
        clock.start();
        QSignalSpy finished(&sender, &FeedbackSender::finished);
        sender.send(report(QStringLiteral("1"), QStringLiteral("2")));
        // Allows five times the sum of both time-outs: with 2 and 2 seconds, that is 20 seconds.
        QVERIFY(finished.wait(5 * (loginTimeout + queryTimeout) * 1000));
        const qint64 elapsed = clock.elapsed();
        QCOMPARE(finished.first().value(0).toBool(), false);
        // Every failure carries a non-empty detail text, and it is logged below.
        QVERIFY(!finished.first().value(1).toString().isEmpty());
        qInfo().noquote() << QStringLiteral("failed after %1 ms, %2 timer ticks: %3")
                                 .arg(elapsed)
                                 .arg(ticks)
                                 .arg(finished.first().value(1).toString());
        // The user-interface thread kept running meanwhile: a blocked one would have seen at most one tick.
        if (elapsed >= 1000) {
            // A free thread would see about 50 ticks per second. Shorter failures, such as a
            // refused port, are not checked.
            QVERIFY2(ticks >= 5, qPrintable(QString::number(ticks)));
        }
        if (server) {
            // A failed send leaves the server's table empty.
            QVERIFY(server->rows().isEmpty());
        }
    }

    // The owner goes while its send waits on a server that never answers: no wait, no crash, no late signal.
    void destroyedMidSend() {
        StandinServer server(StandinServer::Mode::Silent);
        auto sender = std::make_unique<FeedbackSender>(address(server.port()));
        bool signalled = false;
        connect(sender.get(), &FeedbackSender::finished, this, [&] { signalled = true; });
        sender->send(report(QStringLiteral("1"), QStringLiteral("2")));
        // Waits until the sender's connection has reached the server, so the reset happens
        // mid-send.
        QTRY_COMPARE(server.connections(), 1);
        QElapsedTimer clock;
        clock.start();
        // Destroys the sender on this thread; the time it takes is logged but not bounded.
        sender.reset();
        qInfo() << "sender destroyed mid-send in" << clock.elapsed() << "ms";
        // Later sends from a new sender work while the old one's thread still waits.
        server.setMode(StandinServer::Mode::Normal);
        FeedbackSender next(address(server.port()));
        QCOMPARE(sendAndWait(next, report(QStringLiteral("3"), QStringLiteral("4"))).value(0).toBool(), true);
        // Checked after sendAndWait has run the event loop, which gave any late finished from the
        // old sender a chance to arrive.
        QVERIFY(!signalled);
    }

    // The program ends while a send waits: it neither crashes nor waits for the send's time-outs.
    void programEndsMidSend() {
        // Repeated ten times because the teardown race depends on timing.
        for (int round = 0; round < 10; ++round) {
            QProcess probe;
            probe.start(QStringLiteral(EXIT_PROBE), {});
            // The probe's own time-outs are 10 seconds each, so a probe that waited for them, or
            // never quit, fails this 8-second limit.
            QVERIFY(probe.waitForFinished(8000));
            QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
            // Exit code 3 means the probe received a finished signal; a crash shows as an abnormal
            // exit status.
            QCOMPARE(probe.exitCode(), 0);
        }
    }
};

// No widgets are created, so a core application suffices.
QTEST_GUILESS_MAIN(TestFeedback)
#include "tst_feedback.moc"
