#include "feedback/RemoteStore.h"

#include <QStringList>

#include <sql.h>
#include <sqlext.h>

#include <optional>
#include <variant>
#include <vector>

namespace feedback {

namespace {

// A value of an ODBC connection string, braced so that ';', '=' and '}' in it stay part of it.
QString braced(const QString& value) {
    return QString(QLatin1Char('{') + QString(value).replace(QLatin1Char('}'), QStringLiteral("}}")) +
                   QLatin1Char('}'));
}

// The driver's messages for a handle, or fallback when it has none.
QString diagnostics(SQLSMALLINT type, SQLHANDLE handle, const QString& fallback) {
    QStringList messages;
    SQLWCHAR state[6] = {};
    SQLWCHAR text[1024] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    for (SQLSMALLINT i = 1;
         SQL_SUCCEEDED(SQLGetDiagRecW(type, handle, i, state, &native, text, SQLSMALLINT(std::size(text)), &length));
         ++i) {
        messages << QString(reinterpret_cast<const QChar*>(text), std::min<int>(length, int(std::size(text)) - 1));
    }
    return messages.isEmpty() ? fallback : messages.join(QLatin1Char(' '));
}

// The ODBC API is used directly rather than through Qt Sql: Qt's ODBC driver binds texts to the FreeTDS driver as
// 8-bit VARCHAR (it turns Unicode off for that driver), which the server converts to its code page, losing or
// refusing what that page lacks; and its connections live in a program-wide registry that a send still running
// when the program ends would touch during the program's teardown. Here texts go as SQL_C_WCHAR/SQL_WVARCHAR, so
// they arrive as NVARCHAR, every character, and a send owns all it uses.

// An environment and a connection, open when the login succeeded.
class OdbcConnection {
public:
    OdbcConnection(const QString& connectionString, int loginTimeoutSeconds) {
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_))) {
            env_ = SQL_NULL_HENV;
            error_ = QStringLiteral("no ODBC environment");
            return;
        }
        SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc_))) {
            dbc_ = SQL_NULL_HDBC;
            error_ = diagnostics(SQL_HANDLE_ENV, env_, QStringLiteral("no ODBC connection handle"));
            return;
        }
        SQLSetConnectAttr(dbc_, SQL_ATTR_LOGIN_TIMEOUT,
                          reinterpret_cast<SQLPOINTER>(SQLULEN(std::max(1, loginTimeoutSeconds))), 0);
        const SQLRETURN r = SQLDriverConnectW(
            dbc_, nullptr, reinterpret_cast<SQLWCHAR*>(const_cast<QChar*>(connectionString.constData())),
            SQLSMALLINT(connectionString.size()), nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
        open_ = SQL_SUCCEEDED(r);
        if (!open_) {
            error_ = diagnostics(SQL_HANDLE_DBC, dbc_, QStringLiteral("the connection failed"));
        }
    }
    ~OdbcConnection() {
        if (open_) {
            SQLDisconnect(dbc_);
        }
        if (dbc_ != SQL_NULL_HDBC) {
            SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
        }
        if (env_ != SQL_NULL_HENV) {
            SQLFreeHandle(SQL_HANDLE_ENV, env_);
        }
    }
    OdbcConnection(const OdbcConnection&) = delete;
    OdbcConnection& operator=(const OdbcConnection&) = delete;

    bool isOpen() const { return open_; }
    SQLHDBC handle() const { return dbc_; }
    const QString& error() const { return error_; }

private:
    SQLHENV env_ = SQL_NULL_HENV;
    SQLHDBC dbc_ = SQL_NULL_HDBC;
    bool open_ = false;
    QString error_;
};

// One statement with its bound values.
class OdbcStatement {
public:
    OdbcStatement(SQLHDBC dbc, int timeoutSeconds) {
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &handle_))) {
            handle_ = SQL_NULL_HSTMT;
            return;
        }
        SQLSetStmtAttr(handle_, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(SQLULEN(timeoutSeconds)), 0);
    }
    ~OdbcStatement() {
        if (handle_ != SQL_NULL_HSTMT) {
            SQLFreeHandle(SQL_HANDLE_STMT, handle_);
        }
    }
    OdbcStatement(const OdbcStatement&) = delete;
    OdbcStatement& operator=(const OdbcStatement&) = delete;

    // Values for the statement's "?" in order; they are kept until the statement has run.
    void bind(const QString& value) { texts_.push_back(value.isNull() ? QStringLiteral("") : value); }
    void bind(int value) { texts_.push_back(value); }

    // Runs the statement with its values; false with error() set when the driver or the server refuses it.
    bool exec(const QString& sql) {
        if (handle_ == SQL_NULL_HSTMT) {
            error_ = QStringLiteral("no statement handle");
            return false;
        }
        lengths_.assign(texts_.size(), 0);
        for (std::size_t i = 0; i < texts_.size(); ++i) {
            SQLRETURN r;
            const auto n = SQLUSMALLINT(i + 1);
            if (const int* number = std::get_if<int>(&texts_[i])) {
                r = SQLBindParameter(handle_, n, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0,
                                     const_cast<int*>(number), 0, nullptr);
            } else {
                const QString& text = std::get<QString>(texts_[i]);
                lengths_[i] = SQLLEN(text.size() * sizeof(SQLWCHAR));
                const auto chars = SQLULEN(std::max<qsizetype>(1, text.size()));
                // Up to 4000 characters fit NVARCHAR(n); a longer text goes as a long one.
                r = SQLBindParameter(handle_, n, SQL_PARAM_INPUT, SQL_C_WCHAR,
                                     chars > 4000 ? SQL_WLONGVARCHAR : SQL_WVARCHAR, chars, 0,
                                     const_cast<QChar*>(text.constData()), lengths_[i], &lengths_[i]);
            }
            if (!SQL_SUCCEEDED(r)) {
                return fail();
            }
        }
        static_assert(sizeof(SQLWCHAR) == sizeof(QChar));
        const SQLRETURN r = SQLExecDirectW(handle_, reinterpret_cast<SQLWCHAR*>(const_cast<QChar*>(sql.constData())),
                                           SQLINTEGER(sql.size()));
        return SQL_SUCCEEDED(r) || r == SQL_NO_DATA ? true : fail();
    }

    // The first column of the first row of the result, as an integer.
    std::optional<int> scalar() {
        SQLINTEGER value = 0;
        SQLLEN indicator = 0;
        if (!SQL_SUCCEEDED(SQLFetch(handle_)) ||
            !SQL_SUCCEEDED(SQLGetData(handle_, 1, SQL_C_SLONG, &value, 0, &indicator)) || indicator == SQL_NULL_DATA) {
            fail();
            return std::nullopt;
        }
        // Read the answer to its end: a statement freed with results pending makes the driver cancel it, one more
        // round trip.
        while (SQL_SUCCEEDED(SQLMoreResults(handle_))) {
        }
        return int(value);
    }

    qint64 rowsAffected() const {
        SQLLEN count = -1;
        return SQL_SUCCEEDED(SQLRowCount(handle_, &count)) ? qint64(count) : -1;
    }

    const QString& error() const { return error_; }

private:
    bool fail() {
        error_ = diagnostics(SQL_HANDLE_STMT, handle_, QStringLiteral("unknown error"));
        return false;
    }

    SQLHSTMT handle_ = SQL_NULL_HSTMT;
    std::vector<std::variant<QString, int>> texts_;
    std::vector<SQLLEN> lengths_;
    QString error_;
};

// The statements of one send, each bound value by value.
class Statements {
public:
    Statements(SQLHDBC dbc, int timeoutSeconds) : dbc_(dbc), timeout_(timeoutSeconds) {}

    // The number of reports for the key; empty with error() set when the statement fails.
    std::optional<int> count(const RemoteReport& r) {
        OdbcStatement s(dbc_, timeout_);
        s.bind(r.levelId);
        s.bind(r.levelType);
        std::optional<int> n;
        if (s.exec(QStringLiteral("select count(*) from TBL_ERROR_FEEDBACK where LEVEL_ID=? and LEVEL_TYPE=?"))) {
            n = s.scalar();
        }
        error_ = s.error();
        return n;
    }

    // The rows written, or -1 with error() set.
    qint64 update(const RemoteReport& r) {
        QString sql = QStringLiteral("update TBL_ERROR_FEEDBACK set lei=?, xueke=?, first_Row1=?");
        for (const char* column : reasonColumns()) {
            sql += QStringLiteral(", ") + QLatin1String(column) + QStringLiteral("=?");
        }
        sql += QStringLiteral(", FEEDBACK_CONTENT=?, LEVEL_ID=?, LEVEL_TYPE=? where LEVEL_ID=? and LEVEL_TYPE=?");
        OdbcStatement s(dbc_, timeout_);
        bindRow(s, r);
        s.bind(r.levelId);
        s.bind(r.levelType);
        return run(s, sql);
    }

    qint64 insert(const RemoteReport& r) {
        OdbcStatement s(dbc_, timeout_);
        bindRow(s, r);
        // The publisher's column order.
        return run(s, QStringLiteral("insert into TBL_ERROR_FEEDBACK (lei,xueke,first_Row1,image_not_show,"
                                     "not_in_outline , not_in_subject ,old_problem ,error_word , train_not_stem , "
                                     "train_not_image ,train_not_answer,train_error_word , repeat_problem , "
                                     "FEEDBACK_CONTENT ,LEVEL_ID,LEVEL_TYPE) values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
    }

    const QString& error() const { return error_; }

private:
    static void bindRow(OdbcStatement& s, const RemoteReport& r) {
        s.bind(r.lei);
        s.bind(r.xueke);
        s.bind(r.firstRow1);
        for (int reason : r.reasons) {
            s.bind(reason ? 1 : 0);
        }
        s.bind(r.feedbackContent);
        s.bind(r.levelId);
        s.bind(r.levelType);
    }
    qint64 run(OdbcStatement& s, const QString& sql) {
        if (!s.exec(sql)) {
            error_ = s.error();
            return -1;
        }
        return s.rowsAffected();
    }

    SQLHDBC dbc_;
    int timeout_;
    QString error_;
};

} // namespace

const std::array<const char*, 10>& reasonColumns() {
    static const std::array<const char*, 10> columns{
        "image_not_show", "not_in_outline",  "not_in_subject",   "old_problem",      "error_word",
        "train_not_stem", "train_not_image", "train_not_answer", "train_error_word", "repeat_problem"};
    return columns;
}

QString RemoteStore::connectionString(const ServerAddress& address) {
    // The publisher's catalog and login; for FreeTDS TDS 7.4 and 8-bit texts as UTF-8 between driver and client.
    return QStringLiteral("Driver={FreeTDS};Server=%1;Port=%2;Database=yiyaofk;UID=sa;PWD={pmfrozadkuwen694};"
                          "TDS_Version=7.4;ClientCharset=UTF-8")
        .arg(braced(address.host))
        .arg(address.port);
}

RemoteStore::Result RemoteStore::store(const RemoteReport& report) const {
    Result result;
    const OdbcConnection connection(connectionString(address_), address_.loginTimeoutSeconds);
    if (!connection.isOpen()) {
        result.detail = connection.error();
        return result;
    }
    Statements statements(connection.handle(), address_.queryTimeoutSeconds);
    const std::optional<int> count = statements.count(report);
    // One report for the key is rewritten; none, or more than one, gets a further row.
    const qint64 written = !count ? -1 : *count == 1 ? statements.update(report) : statements.insert(report);
    result.ok = written > 0;
    result.detail = written == 0 ? QStringLiteral("no row was written") : result.ok ? QString() : statements.error();
    return result;
}

} // namespace feedback
