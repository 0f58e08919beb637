#pragma once

#include "store/Connection.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

namespace store {

// A named query object: its last statement, its rows in memory and a current row. Rows of a plain
// "select * from <table> ..." can be appended or rewritten and posted back to that table.
class Query {
public:
    Query(Connection& db, QString name, QString fixedSql = {});
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    const QString& name() const { return name_; }
    const QString& sql() const { return sql_; }
    void setSql(const QString& sql);

    // Runs the statement and loads its rows; the current row becomes the first.
    void open();
    void open(const QString& sql, const QVariantList& params = {});
    // Re-runs the last statement; the current row becomes the first.
    void refresh();
    // Runs a statement that returns no rows; the query is left closed.
    int exec(const QString& sql, const QVariantList& params = {});
    void close();
    bool isOpen() const { return open_; }

    int rowCount() const { return static_cast<int>(rows_.size()); }
    bool isEmpty() const { return rows_.empty(); }
    int currentRow() const { return current_; }
    void setCurrentRow(int row);
    void first() { setCurrentRow(0); }
    void next();
    bool eof() const { return current_ >= rowCount() || rows_.empty(); }

    const QStringList& columns() const { return columns_; }
    int columnIndex(const QString& column) const;
    bool hasColumn(const QString& column) const { return columnIndex(column) >= 0; }
    // Values of the current row, by column name in any case. An unknown column throws DbError; past the last row
    // every value is null.
    QVariant value(const QString& column) const;
    QVariant valueAt(int row, const QString& column) const;
    QString text(const QString& column) const;
    QString idText(const QString& column) const;
    qint64 number(const QString& column) const;

    // Whether rows can be posted back: the open statement is a plain select of one table.
    bool isEditable() const { return open_ && !table_.isEmpty(); }
    // Row editing: append() or edit() the current row, setValue(), post() writes it.
    void append();
    void edit();
    void setValue(const QString& column, const QVariant& value);
    void post();
    void cancel();
    // Forgets the rows after the first `count`: rows appended whose writing was undone. The current row stays
    // within the rows left.
    void discardRowsFrom(int count);

    // Called after every row appended through post() and after rows are discarded, e.g. so that a tree fed by the
    // query shows them at once.
    void setRowsChangedHandler(std::function<void()> handler) { rowsChanged_ = std::move(handler); }

private:
    int requireColumn(const QString& column) const;
    void load(const QString& sql, const QVariantList& params);

    enum class EditState { Browse, Inserting, Editing };

    Connection& db_;
    QString name_;
    QString sql_;
    QVariantList params_;
    bool open_ = false;
    QString table_; // set when rows can be posted back
    QString parsedSql_, parsedTable_, parsedStatement_;
    QStringList columns_;
    std::vector<std::vector<QVariant>> rows_;
    std::vector<qint64> rowIds_;
    int current_ = 0;
    EditState state_ = EditState::Browse;
    std::vector<QVariant> buffer_;
    std::vector<bool> assigned_;
    std::function<void()> rowsChanged_;
};

} // namespace store
