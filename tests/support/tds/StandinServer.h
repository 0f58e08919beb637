#pragma once

#include <QList>
#include <QStringList>
#include <QThread>
#include <QVariantMap>

#include <memory>

// A stand-in for the publisher's feedback server: a small TDS 7.4 endpoint on 127.0.0.1 that the real ODBC driver
// talks to. It runs in a thread of its own, so a client may block the thread it is called from.
namespace tds {

class StandinServer {
public:
    enum class Mode {
        Normal,
        RefuseLogin,      // answers every login with "Login failed"
        Silent,           // accepts the connection and never answers
        SilentAfterLogin, // logs in, then never answers a statement
    };

    // The login it accepts.
    static QString user();
    static QString password();
    static QString database();

    explicit StandinServer(Mode mode = Mode::Normal);
    ~StandinServer();
    StandinServer(const StandinServer&) = delete;
    StandinServer& operator=(const StandinServer&) = delete;

    quint16 port() const { return port_; }
    void setMode(Mode mode);

    // Rows of TBL_ERROR_FEEDBACK keyed by column name (the names of FeedbackTable::columns()).
    void seed(const QVariantMap& row);
    QList<QVariantMap> rows() const;
    // The SQL texts that arrived, in order: batches, and the statements of RPC calls.
    QStringList statements() const;
    // One line per request as it arrived (packet type, procedure, parameters with their TDS types).
    QStringList requests() const;
    int connections() const;

    struct Shared;

private:
    std::shared_ptr<Shared> shared_;
    QThread thread_;
    QObject* listener_ = nullptr; // lives in thread_
    quint16 port_ = 0;
};

} // namespace tds
