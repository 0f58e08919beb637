/*
 * Runs a loopback test server that speaks enough of a database wire protocol for the feedback
 * client: prelogin, login, SQL batches and a handful of RPC procedures. Each statement is executed
 * against an in-memory FeedbackTable. StandinServer owns a worker thread holding a Listener, which
 * accepts connections and creates one Session per socket; each Session reassembles packets into
 * messages, answers them and logs what it saw. Shared keeps the mode, the table and the logs
 * behind one mutex, so test code on another thread can seed rows, switch modes and read requests
 * while sessions run. Modes make the server stay silent or refuse logins.
 */
#include "support/tds/StandinServer.h"

#include "support/tds/FeedbackTable.h"
#include "support/tds/TdsWire.h"

#include <QMutex>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>

namespace tds {

// Held through shared_ptr by the StandinServer, the Listener and every Session, so it lives until
// the last of them is gone. Each field is read and written only with mutex held.
struct StandinServer::Shared {
    mutable QMutex mutex;
    Mode mode = Mode::Normal;
    FeedbackTable table;
    // statements receives only SQL text that reached the table; requests receives a description of
    // every noted message, including unanswered ones.
    QStringList statements;
    QStringList requests;
    // Incremented for each accepted socket and never decremented, so it counts connections made
    // rather than connections open.
    int connections = 0;
};

namespace {

using Shared = StandinServer::Shared;
using Mode = StandinServer::Mode;

// RPC procedures called by number.
enum ProcId : quint16 {
    // Numbers a client may send in place of a procedure name. call() maps names to the same
    // numbers except sp_cursoropen, which is reached only by number.
    SpCursorOpen = 2,
    SpExecuteSql = 10,
    SpPrepare = 11,
    SpExecute = 12,
    SpPrepExec = 13,
    SpUnprepare = 15
};

// One RPC parameter as read from the message. type is filled in by typedValue and used only by
// describe().
struct Param {
    QString name;
    bool output = false;
    QString type;
    QVariant value;
};

// One client connection: reassembles messages from packets and answers them.
class Session : public QObject {
public:
    // The socket is reparented to the session so they die together. deleteLater on disconnect
    // removes the session, its socket and its prepared statements.
    Session(QTcpSocket* socket, std::shared_ptr<Shared> shared, QObject* parent)
        : QObject(parent), socket_(socket), shared_(std::move(shared)) {
        socket_->setParent(this);
        connect(socket_, &QTcpSocket::readyRead, this, &Session::readPackets);
        connect(socket_, &QTcpSocket::disconnected, this, &QObject::deleteLater);
    }

private:
    Mode mode() const {
        QMutexLocker lock(&shared_->mutex);
        return shared_->mode;
    }
    // A null statement, the default, records the request only; batch and RPC paths pass their SQL
    // so that statements() lists it.
    void note(const QString& request, const QString& statement = {}) {
        QMutexLocker lock(&shared_->mutex);
        shared_->requests << request;
        if (!statement.isNull()) {
            shared_->statements << statement;
        }
    }
    // All sessions share one table, so the mutex is held for the whole statement.
    Outcome execute(const QString& sql, const QHash<QString, QVariant>& params) {
        QMutexLocker lock(&shared_->mutex);
        return shared_->table.execute(sql, params);
    }

    // Packets may arrive split or several at once. Bytes accumulate in buffer_, each complete
    // packet's payload is appended to message_, and status bit 0x01 marks a message's last packet.
    // For example, a 10 000-byte message in 4096-byte packets is answered only after its third
    // packet.
    void readPackets() {
        buffer_ += socket_->readAll();
        while (buffer_.size() >= packetHeaderSize) {
            const quint8 type = quint8(buffer_.at(0));
            const quint8 status = quint8(buffer_.at(1));
            // The length is big-endian and includes the header. A length below the header size
            // would never consume bytes, so the connection is dropped.
            const int length = (quint8(buffer_.at(2)) << 8) | quint8(buffer_.at(3));
            if (length < packetHeaderSize) {
                socket_->abort();
                return;
            }
            if (buffer_.size() < length) {
                return;
            }
            message_ += buffer_.mid(packetHeaderSize, length - packetHeaderSize);
            buffer_.remove(0, length);
            if (status & 0x01) {
                const QByteArray message = std::exchange(message_, QByteArray());
                answer(type, message);
                // answer() may abort or disconnect the socket, after which any remaining bytes are
                // left unparsed.
                if (socket_->state() != QAbstractSocket::ConnectedState) {
                    return;
                }
            }
        }
    }

    // Every reply is framed as a tabular result and split into packets of the current packetSize_.
    void reply(const Writer& tokens) { socket_->write(framePackets(TabularResult, tokens.data(), packetSize_)); }

    void answer(quint8 type, const QByteArray& message) {
        const Mode current = mode();
        // Silent drops every message. SilentAfterLogin still answers prelogin and login, then
        // drops what follows, so the client waits for an answer that never comes; either way the
        // drop is logged.
        if (current == Mode::Silent || (current == Mode::SilentAfterLogin && loggedIn_)) {
            note(QStringLiteral("unanswered packet 0x%1").arg(type, 2, 16, QLatin1Char('0')));
            return;
        }
        switch (type) {
        case PreLogin:
            return preLogin(message);
        case Login7:
            return login(message);
        case SqlBatch:
            // A batch or RPC before a successful login closes the connection, with no answer and
            // no log line.
            return loggedIn_ ? batch(message) : socket_->abort();
        case Rpc:
            return loggedIn_ ? rpc(message) : socket_->abort();
        case Attention:
            note(QStringLiteral("attention"));
            return reply(Writer().done(Done, DoneAttn, 0));
        default:
            note(QStringLiteral("unknown packet 0x%1").arg(type, 2, 16, QLatin1Char('0')));
            socket_->abort();
        }
    }

    void preLogin(const QByteArray& message) {
        Reader in(message);
        quint8 clientEncryption = 0xFF;
        // Option tokens are read until 0xFF, each followed by a big-endian offset and length. Only
        // option 0x01 is kept, and its first data byte is logged; 0xFF is logged when the client
        // sends none.
        for (quint8 option = in.u8(); in.ok() && option != 0xFF; option = in.u8()) {
            const quint16 offset = quint16((in.u8() << 8) | in.u8());
            const quint16 length = quint16((in.u8() << 8) | in.u8());
            if (option == 0x01 && length >= 1 && offset < message.size()) {
                clientEncryption = quint8(message.at(offset));
            }
        }
        note(QStringLiteral("prelogin encryption=%1").arg(clientEncryption));
        // Options VERSION, ENCRYPTION (not supported), INSTOPT, MARS, then their data; offsets are big-endian.
        const QByteArray version = QByteArray::fromHex("0f0007d00000");
        const QByteArray data = version + QByteArray::fromHex("020000"); // encryption not supported, INSTOPT, MARS off
        // Four option entries of five bytes plus the 0xFF terminator put the data at offset 21:
        // version at 21, encryption at 27, instopt at 28 and MARS at 29.
        const quint16 start = 4 * 5 + 1;
        Writer out;
        auto option = [&](quint8 token, quint16 offset, quint16 length) {
            out.u8(token).u8(quint8(offset >> 8)).u8(quint8(offset)).u8(quint8(length >> 8)).u8(quint8(length));
        };
        option(0x00, start, 6);
        option(0x01, start + 6, 1);
        option(0x02, start + 7, 1);
        option(0x04, start + 8, 1);
        out.u8(0xFF).bytes(data);
        reply(out);
    }

    void login(const QByteArray& message) {
        Reader in(message);
        in.seek(8);
        const quint32 requestedPacketSize = in.u32();
        // Each field is an offset and a character count stored at a fixed position in the message.
        // The text is UCS-2, so the count is doubled to get bytes.
        auto field = [&](int at, bool scrambled = false) {
            Reader entry(message);
            entry.seek(at);
            const quint16 offset = entry.u16(), chars = entry.u16();
            Reader text(message);
            text.seek(offset);
            QByteArray bytes = text.bytes(chars * 2);
            if (scrambled) {
                for (char& b : bytes) { // each byte was nibble-swapped, then XORed with 0xA5
                    const quint8 x = quint8(b) ^ 0xA5;
                    b = char(quint8((x << 4) | (x >> 4)));
                }
            }
            return Reader::fromUcs2(bytes);
        };
        const QString user = field(40), password = field(44, true), database = field(68);
        // Bit 0x10 of byte 27 is only logged, as "extensions"; a message too short to have that
        // byte logs false.
        const quint8 optionFlags3 = message.size() > 27 ? quint8(message.at(27)) : 0;
        note(QStringLiteral("login user=%1 database=%2 app=%3 library=%4 packet=%5 extensions=%6")
                 .arg(user, database, field(48), field(60))
                 .arg(requestedPacketSize)
                 .arg((optionFlags3 & 0x10) != 0));
        // Sizes outside 512..32767 keep the default of 4096. An accepted size already applies to
        // this login's own reply and to every reply after it.
        if (requestedPacketSize >= 512 && requestedPacketSize <= 32767) {
            packetSize_ = int(requestedPacketSize);
        }
        Writer out;
        // A refused mode or wrong credentials send error 18456, then disconnect.
        // disconnectFromHost lets the queued reply be written first.
        if (mode() == Mode::RefuseLogin || user != StandinServer::user() || password != StandinServer::password()) {
            out.message(true, 18456, 1, 14, QStringLiteral("Login failed for user '%1'.").arg(user));
            out.done(Done, DoneError, 0);
            reply(out);
            socket_->disconnectFromHost();
            return;
        }
        // An empty database name is accepted; any other name must equal database(), ignoring case.
        if (!database.isEmpty() && database.compare(StandinServer::database(), Qt::CaseInsensitive) != 0) {
            out.message(
                true, 4060, 1, 11,
                QStringLiteral("Cannot open database \"%1\" requested by the login. The login failed.").arg(database));
            out.done(Done, DoneError, 0);
            reply(out);
            socket_->disconnectFromHost();
            return;
        }
        // Reports the switch from master, the collation and language, the login acknowledgement
        // and the packet size, then a final DONE. loggedIn_ is set only after this reply is
        // queued.
        out.envChange(1, StandinServer::database(), QStringLiteral("master"));
        out.message(false, 5701, 2, 0,
                    QStringLiteral("Changed database context to '%1'.").arg(StandinServer::database()));
        out.collationChange(serverCollation());
        out.envChange(2, QStringLiteral("us_english"), QString());
        out.message(false, 5703, 1, 0, QStringLiteral("Changed language setting to us_english."));
        out.loginAck(QStringLiteral("Microsoft SQL Server"));
        out.envChange(4, QString::number(packetSize_), QString::number(packetSize_));
        out.done(Done, DoneFinal, 0);
        reply(out);
        loggedIn_ = true;
    }

    // Skips ALL_HEADERS (transaction descriptor and the like) at the start of a batch or RPC request.
    static void skipHeaders(Reader& in) {
        // The first four bytes hold the total header length including themselves, so seeking to
        // that offset from the start lands on the payload.
        const quint32 total = in.u32();
        in.seek(int(total));
    }

    void batch(const QByteArray& message) {
        Reader in(message);
        skipHeaders(in);
        // The rest of the message is UCS-2 text; an odd trailing byte is dropped by the division.
        const QString sql = in.ucs2((message.size() - in.pos()) / 2);
        note(QStringLiteral("batch: %1").arg(sql), sql);
        Writer out;
        // A batch binds no parameters, so a statement that uses an @name fails with error 137.
        results(out, execute(sql, {}), Done, true);
        reply(out);
    }

    // The tokens of one statement's outcome, closed by a DONE token of the given kind.
    static void results(Writer& out, const Outcome& outcome, quint8 doneToken, bool last) {
        // An error closes with DoneError, plus DoneMore unless this is the last statement. A
        // scalar sends a one-column int row before the DONE. DoneCount is set only when
        // rowsAffected >= 0, and -1 goes out as a count of 0.
        if (outcome.errorNumber != 0) {
            out.message(true, outcome.errorNumber, 1, 16, outcome.errorText);
            out.done(doneToken, quint16(DoneError | (last ? 0 : DoneMore)), outcome.command);
            return;
        }
        if (outcome.scalar) {
            out.intResult(QString(), *outcome.scalar);
        }
        const quint16 status = quint16((outcome.rowsAffected >= 0 ? DoneCount : 0) | (last ? 0 : DoneMore));
        out.done(doneToken, status, outcome.command, quint64(std::max<qint64>(0, outcome.rowsAffected)));
    }

    void rpc(const QByteArray& message) {
        Reader in(message);
        skipHeaders(in);
        Writer out;
        while (in.ok() && !in.atEnd()) {
            const quint16 nameLength = in.u16();
            QString procedure;
            quint16 procId = 0;
            // 0xFFFF in place of a name length means a procedure number follows instead.
            if (nameLength == 0xFFFF) {
                procId = in.u16();
            } else {
                procedure = in.ucs2(nameLength);
            }
            in.u16(); // option flags
            QList<Param> params;
            bool readable = true;
            while (in.ok() && !in.atEnd()) {
                const quint8 next = quint8(message.at(in.pos()));
                // The byte is consumed so that the outer loop starts reading at the next call.
                if (next == 0x80 || next == 0xFF || next == 0xFE) { // the next call of a batch of calls
                    in.u8();
                    break;
                }
                Param p;
                p.name = in.bVarchar();
                p.output = in.u8() & 0x01;
                // An unreadable type leaves the position of later bytes unknown, so parsing stops.
                // That call fails with 8016, and no later call in the message runs.
                if (!in.typedValue(p.value, p.type)) {
                    readable = false;
                    break;
                }
                params << p;
            }
            // last decides whether this call's closing DONE carries DoneFinal or DoneMore.
            const bool last = in.atEnd();
            call(out, procId, procedure, params, readable && in.ok(), last);
            if (!readable) {
                break;
            }
        }
        reply(out);
    }

    static QString describe(const QList<Param>& params) {
        QStringList parts;
        for (const Param& p : params) {
            // Values longer than 60 characters are cut and marked with "..." to keep log lines
            // short.
            const QString value = p.value.isValid() ? p.value.toString() : QStringLiteral("NULL");
            parts << QStringLiteral("%1 %2%3=%4")
                         .arg(p.name, p.type, p.output ? QStringLiteral(" output") : QString(),
                              value.size() > 60 ? QString(value.left(60) + QStringLiteral("...")) : value);
        }
        return parts.join(QStringLiteral(", "));
    }

    // Binds values to the names declared for a statement: by name when the call names them, else by position.
    static QHash<QString, QVariant> bind(const QString& declaration, const QList<Param>& values) {
        static const QRegularExpression declared(QStringLiteral(R"((@\w+))"));
        QStringList names;
        for (auto it = declared.globalMatch(declaration); it.hasNext();) {
            names << it.next().captured(1).toLower();
        }
        QHash<QString, QVariant> bound;
        for (int i = 0; i < values.size(); ++i) {
            const QString name = values[i].name.isEmpty() ? names.value(i) : values[i].name.toLower();
            bound.insert(name, values[i].value);
        }
        return bound;
    }

    void call(Writer& out, quint16 procId, const QString& procedure, const QList<Param>& params, bool readable,
              bool last) {
        static const QHash<QString, quint16> byName{{QStringLiteral("sp_executesql"), SpExecuteSql},
                                                    {QStringLiteral("sp_prepare"), SpPrepare},
                                                    {QStringLiteral("sp_execute"), SpExecute},
                                                    {QStringLiteral("sp_prepexec"), SpPrepExec},
                                                    {QStringLiteral("sp_unprepare"), SpUnprepare}};
        // A number takes precedence over a name. An unknown name maps to 0, which reaches the
        // default case and error 2812.
        const quint16 id = procId ? procId : byName.value(procedure.toLower(), 0);
        const QString name = procId ? QStringLiteral("#%1").arg(procId) : procedure;
        const quint16 doneStatus = last ? DoneFinal : DoneMore;
        // fail logs the call with its parameters and closes it with DoneProc, DoneError and
        // command 0xE0.
        auto fail = [&](quint32 number, const QString& text) {
            note(QStringLiteral("rpc %1(%2) failed: %3").arg(name, describe(params), text));
            out.message(true, number, 1, 16, text);
            out.done(DoneProc, quint16(doneStatus | DoneError), 0xE0);
        };
        if (!readable) {
            return fail(8016, QStringLiteral("The incoming RPC request has a parameter of an unknown type."));
        }
        auto run = [&](const QString& sql, const QHash<QString, QVariant>& bound) {
            Outcome outcome = execute(sql, bound);
            // Inner statements close with DoneInProc plus DoneMore, because the procedure's own
            // DONE follows them.
            results(out, outcome, DoneInProc, false);
            return outcome.errorNumber == 0;
        };
        switch (id) {
        case SpExecuteSql: {
            if (params.size() < 1) {
                return fail(8144, QStringLiteral("Procedure or function sp_executesql has too many arguments."));
            }
            const QString sql = params[0].value.toString();
            note(QStringLiteral("rpc sp_executesql(%1)").arg(describe(params)), sql);
            // Parameter 0 is the SQL, parameter 1 the declaration, and the rest are the values.
            const bool ok = run(sql, bind(params.value(1).value.toString(), params.mid(2)));
            out.returnStatus(ok ? 0 : -6);
            out.done(DoneProc, quint16(doneStatus | (ok ? 0 : DoneError)), 0xE0);
            return;
        }
        case SpPrepare:
        case SpPrepExec: {
            if (params.size() < 3) {
                return fail(8144, QStringLiteral("Too few arguments for %1.").arg(name));
            }
            const QString sql = params[2].value.toString();
            // Handles count up from 1 for each session, so a handle issued on another connection
            // is unknown here.
            const qint32 handle = nextHandle_++;
            prepared_.insert(handle, {params[1].value.toString(), sql});
            note(QStringLiteral("rpc %1(%2) -> handle %3")
                     .arg(id == SpPrepare ? QStringLiteral("sp_prepare") : QStringLiteral("sp_prepexec"),
                          describe(params))
                     .arg(handle),
                 sql);
            bool ok = true;
            if (id == SpPrepExec) {
                ok = run(sql, bind(params[1].value.toString(), params.mid(3)));
            }
            out.returnStatus(ok ? 0 : -6);
            // The new handle goes back as parameter ordinal 0, under the name the client gave that
            // parameter.
            out.returnIntValue(0, params[0].name, handle);
            out.done(DoneProc, quint16(doneStatus | (ok ? 0 : DoneError)), 0xE0);
            return;
        }
        case SpExecute: {
            // An empty call reads as handle 0, which is never issued; the isEmpty test rejects it
            // either way.
            const qint32 handle = params.value(0).value.toInt();
            if (params.isEmpty() || !prepared_.contains(handle)) {
                return fail(8179, QStringLiteral("Could not find prepared statement with handle %1.").arg(handle));
            }
            const auto& [declaration, sql] = prepared_.value(handle);
            note(QStringLiteral("rpc sp_execute(%1)").arg(describe(params)), sql);
            // The values after the handle are bound against the declaration stored when the
            // statement was prepared.
            const bool ok = run(sql, bind(declaration, params.mid(1)));
            out.returnStatus(ok ? 0 : -6);
            out.done(DoneProc, quint16(doneStatus | (ok ? 0 : DoneError)), 0xE0);
            return;
        }
        case SpCursorOpen: {
            // Only statements without a result set (a client's session settings): they run, and no cursor opens.
            const QString sql = params.value(1).value.toString();
            note(QStringLiteral("rpc sp_cursoropen(%1)").arg(describe(params)), sql);
            // Parameter 1 is the statement. It must succeed without a scalar, as a SET does;
            // anything else fails with 16937.
            const Outcome outcome = execute(sql, {});
            if (outcome.errorNumber != 0 || outcome.scalar) {
                return fail(16937, QStringLiteral("A server cursor is not allowed on this statement."));
            }
            out.returnStatus(0);
            // Each output parameter is echoed back: the first as 0, the rest with the value the
            // client sent.
            for (int i = 0; i < params.size(); ++i) {
                if (params[i].output) {
                    out.returnIntValue(quint16(i), params[i].name, i == 0 ? 0 : params[i].value.toInt());
                }
            }
            out.done(DoneProc, doneStatus, 0xE0);
            return;
        }
        case SpUnprepare:
            note(QStringLiteral("rpc sp_unprepare(%1)").arg(describe(params)));
            // Removing an unknown handle is not an error.
            prepared_.remove(params.value(0).value.toInt());
            out.returnStatus(0);
            out.done(DoneProc, doneStatus, 0xE0);
            return;
        default:
            return fail(2812, QStringLiteral("Could not find stored procedure '%1'.").arg(name));
        }
    }

    QTcpSocket* socket_;
    std::shared_ptr<Shared> shared_;
    QByteArray buffer_;
    QByteArray message_;
    int packetSize_ = 4096;
    bool loggedIn_ = false;
    QHash<qint32, std::pair<QString, QString>> prepared_; // handle -> declaration, statement
    qint32 nextHandle_ = 1;
};

// Accepts connections on loopback; lives in the server's thread.
class Listener : public QObject {
public:
    // Connections are counted under the mutex before each session is created. Sessions are
    // children of the listener, so deleting the listener removes any still open.
    explicit Listener(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                {
                    QMutexLocker lock(&shared_->mutex);
                    ++shared_->connections;
                }
                new Session(socket, shared_, this);
            }
        });
    }
    // Port 0 lets the system pick a free port; 0 is returned when listening fails.
    quint16 listen() { return server_.listen(QHostAddress::LocalHost, 0) ? server_.serverPort() : 0; }

private:
    std::shared_ptr<Shared> shared_;
    // Parented to the listener, so moveToThread carries the server into the worker thread along
    // with it.
    QTcpServer server_{this};
};

} // namespace

QString StandinServer::user() {
    return QStringLiteral("sa");
}
QString StandinServer::password() {
    return QStringLiteral("pmfrozadkuwen694");
}
QString StandinServer::database() {
    return QStringLiteral("yiyaofk");
}

// The listener is created on the calling thread, moved to the worker, and listens there. The
// blocking call means port_ is set before the constructor returns.
StandinServer::StandinServer(Mode mode) : shared_(std::make_shared<Shared>()) {
    shared_->mode = mode;
    thread_.setObjectName(QStringLiteral("tds-standin"));
    auto* listener = new Listener(shared_);
    listener->moveToThread(&thread_);
    listener_ = listener;
    thread_.start();
    QMetaObject::invokeMethod(
        listener, [this, listener] { port_ = listener->listen(); }, Qt::BlockingQueuedConnection);
}

// Deleting the listener on its own thread closes the server and any open sessions. The blocking
// call lets that finish before the thread is stopped.
StandinServer::~StandinServer() {
    QMetaObject::invokeMethod(
        listener_, [this] { delete listener_; }, Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
}

void StandinServer::setMode(Mode mode) {
    QMutexLocker lock(&shared_->mutex);
    shared_->mode = mode;
}

// Columns missing from row become NULL, and keys not in columns() are dropped. Keys must match
// columns() exactly, since QVariantMap lookups are case-sensitive.
void StandinServer::seed(const QVariantMap& row) {
    QMutexLocker lock(&shared_->mutex);
    QVariantMap full;
    for (const QString& column : FeedbackTable::columns()) {
        full.insert(column, row.value(column));
    }
    shared_->table.rows << full;
}

// Returns a copy taken under the mutex, so later statements do not change it.
QList<QVariantMap> StandinServer::rows() const {
    QMutexLocker lock(&shared_->mutex);
    return shared_->table.rows;
}

QStringList StandinServer::statements() const {
    QMutexLocker lock(&shared_->mutex);
    return shared_->statements;
}

QStringList StandinServer::requests() const {
    QMutexLocker lock(&shared_->mutex);
    return shared_->requests;
}

int StandinServer::connections() const {
    QMutexLocker lock(&shared_->mutex);
    return shared_->connections;
}

} // namespace tds
