#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace store {

// Rows of one statement, held in memory.
struct ResultSet {
    QStringList columns;
    std::vector<std::vector<QVariant>> rows;
};

// The one connection to the encrypted bank file. Statements are prepared once and kept by their text, because a
// chapter page runs the same few statements thousands of times.
class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens an existing file with the key; never creates a file. Throws DbError when the file is missing, the key
    // does not fit or the file is not a database.
    void open(const QString& path, const QByteArray& key);
    void close();
    // Reads every page of the file and checks its structure (PRAGMA quick_check). Throws DbError when the file is
    // damaged: cut short, a page overwritten, a page that no longer decrypts.
    void verifyIntact();
    bool isOpen() const { return db_ != nullptr; }
    const QString& path() const { return path_; }

    // Runs one statement; "?" and ":name" parameters are bound in order from params.
    ResultSet select(const QString& sql, const QVariantList& params = {});
    int execute(const QString& sql, const QVariantList& params = {});
    // The first column of every row as an integer: long lists of row ids without a row object each.
    std::vector<qint64> selectIds(const QString& sql, const QVariantList& params = {});
    qint64 lastInsertRowId() const;

    void begin();
    void commit();
    void rollback();
    bool inTransaction() const;

    // Creates a new, empty encrypted file (bank builder and test fixtures only).
    static void createEncrypted(const QString& path, const QByteArray& key);

private:
    sqlite3_stmt* prepared(const QString& sql);
    void bindAll(sqlite3_stmt* stmt, const QVariantList& params);
    [[noreturn]] void fail(const QString& what) const;
    void finalizeAll();

    sqlite3* db_ = nullptr;
    QString path_;
    QHash<QString, sqlite3_stmt*> cache_;
};

// Rolls back unless committed; the chapter-list refill and the examination use it.
class Transaction {
public:
    explicit Transaction(Connection& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Connection& db_;
    bool open_ = true;
};

// Makes the statements run while it lives one change: undone unless released. Nests inside a transaction or another
// savepoint, so an operation that is atomic on its own stays so inside a caller's transaction; outside any, releasing
// commits.
class Savepoint {
public:
    explicit Savepoint(Connection& db);
    ~Savepoint();
    Savepoint(const Savepoint&) = delete;
    Savepoint& operator=(const Savepoint&) = delete;
    void release();

private:
    Connection& db_;
    bool open_ = true;
};

} // namespace store
