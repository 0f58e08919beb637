/*
 * Wraps one SQLCipher connection whose queries all go through prepared, which caches compiled
 * statements by their exact SQL text. select, selectIds and execute each prepare, bind every
 * parameter by position and step to the end, while StatementUse resets the statement, so a cached
 * statement is ready for its next caller even after a throw. Failures become DbError carrying
 * SQLite's message and, where there is one, the SQL. Transaction and Savepoint undo their work in
 * their destructors unless commit or release ran first; a Transaction issues a plain BEGIN, so it
 * must be the outermost.
 */
#include "store/Connection.h"

#include "store/DbError.h"

// Must come before the header so that sqlite3_key is declared.
#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include <QFileInfo>

namespace store {

namespace {

// Once 256 distinct SQL texts are cached, the next new one finalizes all of them first, so at most
// 256 statements stay compiled.
constexpr qsizetype kCacheLimit = 256;

// Resets a statement for its next use whatever way the current one ends.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* stmt) : stmt_(stmt) {}
    // Reset ends a run that was stopped part-way, and clearing sets every parameter back to NULL,
    // so no value from this use reaches the next one.
    ~StatementUse() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

private:
    sqlite3_stmt* stmt_;
};

// Integers come back as qlonglong, text is decoded from UTF-8 using its byte length, blobs are
// copied into a QByteArray, and NULL becomes an invalid QVariant.
QVariant columnValue(sqlite3_stmt* stmt, int i) {
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qlonglong>(sqlite3_column_int64(stmt, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, i));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)),
                                          sqlite3_column_bytes(stmt, i)));
    case SQLITE_BLOB:
        return QVariant(
            QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, i)), sqlite3_column_bytes(stmt, i)));
    default:
        return QVariant();
    }
}

} // namespace

Connection::Connection() = default;

Connection::~Connection() {
    close();
}

void Connection::open(const QString& path, const QByteArray& key) {
    close();
    // Checked first so that a missing file gets this plain message; the open below lacks
    // SQLITE_OPEN_CREATE, so it never creates one.
    if (!QFileInfo(path).isFile()) {
        throw DbError(QStringLiteral("Database does not exist"));
    }
    sqlite3* handle = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &handle, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        // On failure SQLite may still return a handle that holds the message and must be closed; a
        // null handle means none could be allocated.
        const QString message = handle ? QString::fromUtf8(sqlite3_errmsg(handle)) : QStringLiteral("out of memory");
        sqlite3_close(handle);
        throw DbError(message);
    }
    db_ = handle;
    path_ = path;
    sqlite3_key(db_, key.constData(), static_cast<int>(key.size()));
    try {
        // A wrong key or a damaged file shows itself on the first read.
        select(QStringLiteral("select count(*) from sqlite_master"));
    } catch (const DbError&) {
        // A failed open leaves the Connection closed rather than half-open, then passes the error
        // on to the caller.
        close();
        throw;
    }
}

void Connection::verifyIntact() {
    // quick_check(1) reports at most one problem; a sound file answers with the single row "ok",
    // and anything else, a description or no row, throws with that text appended.
    const ResultSet result = select(QStringLiteral("PRAGMA quick_check(1)"));
    const QString verdict = result.rows.empty() ? QString() : result.rows.front().front().toString();
    if (verdict != QLatin1String("ok")) {
        throw DbError(QStringLiteral("database disk image is malformed\n") + verdict,
                      QStringLiteral("PRAGMA quick_check"));
    }
}

void Connection::close() {
    // Statements are finalized first because sqlite3_close refuses to close while any remain.
    finalizeAll();
    if (db_) {
        sqlite3_close(db_);
        db_ = nullptr;
    }
}

void Connection::finalizeAll() {
    for (sqlite3_stmt* stmt : std::as_const(cache_)) {
        sqlite3_finalize(stmt);
    }
    cache_.clear();
}

void Connection::fail(const QString& what) const {
    // Reads the message of the last failed call on this handle, so it must run before any other
    // call on db_.
    throw DbError(db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("Database is not open"), what);
}

// The returned statement belongs to cache_ and lives only until finalizeAll or close, so callers
// use it at once and never keep it.
sqlite3_stmt* Connection::prepared(const QString& sql) {
    if (!db_) {
        throw DbError(QStringLiteral("Database is not open"));
    }
    if (auto it = cache_.constFind(sql); it != cache_.constEnd()) {
        return it.value();
    }
    if (cache_.size() >= kCacheLimit) {
        // Statements with spliced identifiers are rarely reused; start afresh rather than grow without end.
        finalizeAll();
    }
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, text.constData(), static_cast<int>(text.size()), &stmt, nullptr) != SQLITE_OK) {
        fail(sql);
    }
    // SQLite reports success but gives no statement for text that holds only whitespace or
    // comments.
    if (!stmt) {
        throw DbError(QStringLiteral("Empty statement"));
    }
    // Cached only after both checks pass, so a failed prepare leaves nothing behind.
    cache_.insert(sql, stmt);
    return stmt;
}

void Connection::bindAll(sqlite3_stmt* stmt, const QVariantList& params) {
    const int expected = sqlite3_bind_parameter_count(stmt);
    // A count mismatch throws before anything is bound: "select * from t where id = ?" with no
    // params gives "Statement expects 1 parameters, got 0".
    if (expected != params.size()) {
        throw DbError(QStringLiteral("Statement expects %1 parameters, got %2").arg(expected).arg(params.size()));
    }
    for (int i = 0; i < params.size(); ++i) {
        const QVariant& v = params.at(i);
        const int index = i + 1;
        int rc = SQLITE_OK;
        if (v.isNull()) {
            rc = sqlite3_bind_null(stmt, index);
        } else {
            switch (v.typeId()) {
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::UInt:
            case QMetaType::Bool:
                // Integral and bool values go in as 64-bit integers, true as 1.
                rc = sqlite3_bind_int64(stmt, index, v.toLongLong());
                break;
            case QMetaType::Double:
                rc = sqlite3_bind_double(stmt, index, v.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray bytes = v.toByteArray();
                rc =
                    sqlite3_bind_blob(stmt, index, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
                break;
            }
            // Every other type, QString included, is bound as the UTF-8 text of its toString form.
            default: {
                const QByteArray text = v.toString().toUtf8();
                rc = sqlite3_bind_text(stmt, index, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
                break;
            }
            }
        }
        if (rc != SQLITE_OK) {
            fail(QString());
        }
    }
}

ResultSet Connection::select(const QString& sql, const QVariantList& params) {
    sqlite3_stmt* stmt = prepared(sql);
    StatementUse use(stmt);
    bindAll(stmt, params);
    ResultSet result;
    const int n = sqlite3_column_count(stmt);
    result.columns.reserve(n);
    // Column names come from the prepared statement, so they are present even when no row matches.
    for (int i = 0; i < n; ++i) {
        result.columns.append(QString::fromUtf8(sqlite3_column_name(stmt, i)));
    }
    for (;;) {
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE) {
            break;
        }
        if (rc != SQLITE_ROW) {
            // Any code other than ROW or DONE throws; StatementUse still resets the statement as
            // the exception leaves.
            fail(sql);
        }
        std::vector<QVariant> row;
        row.reserve(n);
        for (int i = 0; i < n; ++i) {
            row.push_back(columnValue(stmt, i));
        }
        result.rows.push_back(std::move(row));
    }
    return result;
}

std::vector<qint64> Connection::selectIds(const QString& sql, const QVariantList& params) {
    sqlite3_stmt* stmt = prepared(sql);
    StatementUse use(stmt);
    bindAll(stmt, params);
    std::vector<qint64> ids;
    for (;;) {
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE) {
            return ids;
        }
        if (rc != SQLITE_ROW) {
            fail(sql);
        }
        // Only the first column is read, as an integer; SQLite converts other storage classes, so
        // a NULL gives 0.
        ids.push_back(sqlite3_column_int64(stmt, 0));
    }
}

int Connection::execute(const QString& sql, const QVariantList& params) {
    sqlite3_stmt* stmt = prepared(sql);
    StatementUse use(stmt);
    bindAll(stmt, params);
    int rc = SQLITE_ROW;
    while (rc == SQLITE_ROW) {
        rc = sqlite3_step(stmt);
    }
    if (rc != SQLITE_DONE) {
        fail(sql);
    }
    // Counts the rows changed by the latest INSERT, UPDATE or DELETE on this connection; for other
    // statements the count is left over from an earlier one.
    return sqlite3_changes(db_);
}

qint64 Connection::lastInsertRowId() const {
    // Also 0 when nothing has been inserted on this connection yet.
    return db_ ? sqlite3_last_insert_rowid(db_) : 0;
}

void Connection::begin() {
    // A plain BEGIN is deferred: it takes no lock until the first read or write, which is why
    // BackupBankFile follows it with a select.
    execute(QStringLiteral("BEGIN"));
}
void Connection::commit() {
    execute(QStringLiteral("COMMIT"));
}
void Connection::rollback() {
    execute(QStringLiteral("ROLLBACK"));
}
bool Connection::inTransaction() const {
    // SQLite's autocommit flag is off exactly while a transaction is open.
    return db_ && sqlite3_get_autocommit(db_) == 0;
}

void Connection::createEncrypted(const QString& path, const QByteArray& key) {
    sqlite3* handle = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        const QString message = handle ? QString::fromUtf8(sqlite3_errmsg(handle)) : QStringLiteral("out of memory");
        sqlite3_close(handle);
        throw DbError(message);
    }
    // The key is set before anything is written, so the page written below is encrypted with it.
    sqlite3_key(handle, key.constData(), static_cast<int>(key.size()));
    // Writing the first page makes the file encrypted with the key.
    char* error = nullptr;
    const int rc = sqlite3_exec(handle, "PRAGMA user_version = 1;", nullptr, nullptr, &error);
    const QString message = error ? QString::fromUtf8(error) : QString();
    sqlite3_free(error);
    sqlite3_close(handle);
    if (rc != SQLITE_OK) {
        throw DbError(message);
    }
}

Transaction::Transaction(Connection& db) : db_(db) {
    // If BEGIN throws, the object is never built, so its destructor does not run.
    db_.begin();
}

Transaction::~Transaction() {
    // Rolls back only when commit was not reached and SQLite still holds a transaction; one that
    // SQLite already ended after an error is left alone.
    if (open_ && db_.inTransaction()) {
        try {
            db_.rollback();
        } catch (...) {
            // Nothing more can be done while unwinding; the connection stays usable.
        }
    }
}

void Transaction::commit() {
    db_.commit();
    // If COMMIT throws, open_ stays true and the destructor rolls back whatever is still open.
    open_ = false;
}

Savepoint::Savepoint(Connection& db) : db_(db) {
    // Every savepoint is named "change"; nesting still works because ROLLBACK TO and RELEASE act
    // on the most recent savepoint of that name.
    db_.execute(QStringLiteral("SAVEPOINT change"));
}

Savepoint::~Savepoint() {
    if (!open_) {
        return;
    }
    try {
        // ROLLBACK TO undoes the work but leaves the savepoint in place, so RELEASE has to follow
        // to remove it.
        db_.execute(QStringLiteral("ROLLBACK TO change"));
        db_.execute(QStringLiteral("RELEASE change"));
    } catch (...) {
        // The connection has ended the transaction itself (SQLite rolls back on some errors): nothing is left.
    }
}

void Savepoint::release() {
    // Keeps the changes, merging them into the enclosing transaction, or committing them if this
    // savepoint started the transaction itself.
    db_.execute(QStringLiteral("RELEASE change"));
    open_ = false;
}

} // namespace store
