/*
 * Keeps a statement's rows in memory with a current-row cursor, and lets rows of a plain "select *
 * from <table>" statement be appended or rewritten and written back by rowid. load() rewrites such
 * a statement so that it also fetches rowid as a hidden first column. It stores those rowids apart
 * in rowIds_ and records the table; any other statement leaves the table empty and its rows
 * read-only. Editing runs append() or edit(), then setValue() into a buffer, then post(). close()
 * drops the rows and any pending edit.
 */
#include "store/Query.h"

#include "store/DbError.h"
#include "store/SqlText.h"

#include <QRegularExpression>

namespace store {

namespace {

// Alias of the rowid column put in front of editable statements; load() strips it, so columns()
// never shows it.
const QString kRowIdColumn = QStringLiteral("__rowid__");

// "select * from <table>" with nothing but a condition or an order after it: such rows can be posted back.
const QRegularExpression& plainSelect() {
    // Group 1 captures the table name, and the lookahead allows only end of text, ";", "where" or
    // "order" after it. "select * from COLLECT_TREE" and "select * from tbl_collect;" match;
    // "select * from (select ...)", a join or a column list do not.
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*select\s+\*\s+from\s+([A-Za-z_][A-Za-z0-9_]*)\s*(?=$|;|where\b|order\b))"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

} // namespace

Query::Query(Connection& db, QString name, QString fixedSql)
    : db_(db), name_(std::move(name)), sql_(std::move(fixedSql)) {}

void Query::setSql(const QString& sql) {
    // Closing first drops the old rows and any pending edit, so the next open() runs the new text
    // with no parameters.
    close();
    sql_ = sql;
    params_.clear();
}

void Query::open() {
    // An open query keeps its rows: open() without arguments does not re-run the statement, unlike
    // refresh().
    if (!open_) {
        load(sql_, params_);
    }
}

void Query::open(const QString& sql, const QVariantList& params) {
    close();
    sql_ = sql;
    params_ = params;
    load(sql_, params_);
}

void Query::refresh() {
    close();
    load(sql_, params_);
}

int Query::exec(const QString& sql, const QVariantList& params) {
    close();
    sql_ = sql;
    params_ = params;
    return db_.execute(sql, params);
}

void Query::close() {
    open_ = false;
    table_.clear();
    columns_.clear();
    rows_.clear();
    rowIds_.clear();
    current_ = 0;
    state_ = EditState::Browse;
}

void Query::load(const QString& sql, const QVariantList& params) {
    // A query object usually runs the same text again with other parameters: read the text once.
    if (sql != parsedSql_) {
        parsedSql_ = sql;
        parsedTable_.clear();
        parsedStatement_ = sql;
        // For "select * from T where A=?" the statement run becomes "select rowid as __rowid__, *
        // from T where A=?". The text is kept from the first "*", which is the one after "select"
        // because the pattern is anchored at the start.
        if (const auto m = plainSelect().match(sql); m.hasMatch()) {
            parsedTable_ = m.captured(1);
            parsedStatement_ = QStringLiteral("select rowid as ") + kRowIdColumn + QStringLiteral(", ") +
                               sql.mid(sql.indexOf(QLatin1Char('*'), 0));
        }
    }
    const QString table = parsedTable_;
    ResultSet result = db_.select(parsedStatement_, params);
    // skip is 1 only for rewritten statements, whose first column is the rowid. That column is
    // taken out of both the column list and each row, so column i of columns_ lines up with value
    // i of each row. load() appends, so each caller closes first to start from empty lists.
    const int skip = table.isEmpty() ? 0 : 1;
    for (int i = skip; i < result.columns.size(); ++i) {
        columns_.append(result.columns.at(i));
    }
    rows_.reserve(result.rows.size());
    for (auto& row : result.rows) {
        if (skip) {
            rowIds_.push_back(row.front().toLongLong());
            row.erase(row.begin());
        }
        rows_.push_back(std::move(row));
    }
    table_ = table;
    current_ = 0;
    open_ = true;
}

void Query::setCurrentRow(int row) {
    // The range runs to rowCount() inclusive: that one-past-last position is eof(), where every
    // value reads null. With no rows the cursor stays at 0.
    current_ = rows_.empty() ? 0 : std::clamp(row, 0, rowCount());
}

void Query::next() {
    // Stops at the eof position, so a loop of next() until eof() ends.
    if (current_ < rowCount()) {
        ++current_;
    }
}

int Query::columnIndex(const QString& column) const {
    // A handful of columns: a scan without regard to case beats lower-casing the name for a hash look-up.
    for (int i = 0; i < columns_.size(); ++i) {
        if (columns_.at(i).compare(column, Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return -1;
}

int Query::requireColumn(const QString& column) const {
    const int i = columnIndex(column);
    if (i < 0) {
        throw DbError(QStringLiteral("%1: Field '%2' not found").arg(name_, column));
    }
    return i;
}

QVariant Query::valueAt(int row, const QString& column) const {
    const int i = requireColumn(column);
    // The column is checked before the row, so an unknown column throws even on an empty query or
    // past the last row.
    if (row < 0 || row >= rowCount()) {
        return QVariant();
    }
    return rows_[row][i];
}

QVariant Query::value(const QString& column) const {
    // While inserting, every column reads from the buffer, with unset ones null. While editing,
    // only columns given to setValue() read from the buffer.
    if (state_ != EditState::Browse) {
        const int i = requireColumn(column);
        if (assigned_[i] || state_ == EditState::Inserting) {
            return buffer_[i];
        }
    }
    return valueAt(current_, column);
}

QString Query::text(const QString& column) const {
    const QVariant v = value(column);
    if (v.typeId() == QMetaType::Double) {
        // Whole floats read as text without a fraction, as identifiers stored as floats must.
        const double d = v.toDouble();
        // 12.0 passes the test and reads "12"; 12.5 fails it and goes through toString().
        if (d == static_cast<double>(static_cast<qint64>(d))) {
            return QString::number(static_cast<qint64>(d));
        }
    }
    return v.toString();
}

QString Query::idText(const QString& column) const {
    return decimalId(value(column));
}

qint64 Query::number(const QString& column) const {
    return wholeNumber(value(column));
}

void Query::append() {
    // A closed query is opened first so that table_ is known; a statement not of the plain
    // single-table form then throws.
    if (!open_) {
        open();
    }
    if (table_.isEmpty()) {
        throw DbError(QStringLiteral("%1: rows of this statement cannot be changed").arg(name_));
    }
    state_ = EditState::Inserting;
    buffer_.assign(columns_.size(), QVariant());
    assigned_.assign(columns_.size(), false);
}

void Query::edit() {
    // Editing needs an editable statement and a current row inside the range; at the eof position
    // it throws.
    if (table_.isEmpty() || eof()) {
        throw DbError(QStringLiteral("%1: no row to edit").arg(name_));
    }
    state_ = EditState::Editing;
    // The buffer starts as a copy of the row with nothing marked, so post() writes only the
    // columns that setValue() marks.
    buffer_ = rows_[current_];
    assigned_.assign(columns_.size(), false);
}

void Query::setValue(const QString& column, const QVariant& value) {
    if (state_ == EditState::Browse) {
        throw DbError(QStringLiteral("%1: not in insert or edit state").arg(name_));
    }
    const int i = requireColumn(column);
    buffer_[i] = value;
    assigned_[i] = true;
}

void Query::post() {
    if (state_ == EditState::Browse) {
        return;
    }
    QStringList names;
    QVariantList values;
    for (int i = 0; i < columns_.size(); ++i) {
        if (assigned_[i]) {
            // Column names are double-quoted as SQL identifiers. The table name is spliced bare,
            // as captured by the pattern, which admits only letters, digits and underscores.
            names.append(QLatin1Char('"') + columns_.at(i) + QLatin1Char('"'));
            values.append(buffer_[i]);
        }
    }
    if (state_ == EditState::Inserting) {
        QString sql;
        // An insert with no column set still writes a row, with every column at its default.
        if (names.isEmpty()) {
            sql = QStringLiteral("insert into %1 default values").arg(table_);
        } else {
            QStringList marks;
            marks.fill(QStringLiteral("?"), names.size());
            sql = QStringLiteral("insert into %1 (%2) values (%3)")
                      .arg(table_, names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
        }
        db_.execute(sql, values);
        const qint64 rowId = db_.lastInsertRowId();
        // Read the row back so that column defaults show as the file holds them.
        const ResultSet stored = db_.select(QStringLiteral("select * from %1 where rowid=?").arg(table_), {rowId});
        // If the row cannot be read back, the buffer stands in, with nulls for unset columns. The
        // new row goes at the end whatever the statement's order, and becomes current.
        rows_.push_back(stored.rows.empty() ? buffer_ : stored.rows.front());
        rowIds_.push_back(rowId);
        current_ = rowCount() - 1;
        state_ = EditState::Browse;
        // Only inserts call the handler here; an update changes values, not the number of rows.
        if (rowsChanged_) {
            rowsChanged_();
        }
        return;
    } else if (!names.isEmpty()) {
        QStringList sets;
        for (const QString& n : names) {
            sets.append(n + QStringLiteral("=?"));
        }
        // The rowid goes last, after the set list. For example, setValue("A",1) and
        // setValue("B",2) give "update T set "A"=?,"B"=? where rowid=?" with values 1, 2 and the
        // rowid.
        values.append(rowIds_[current_]);
        db_.execute(QStringLiteral("update %1 set %2 where rowid=?").arg(table_, sets.join(QLatin1Char(','))), values);
        // Unlike after an insert, the row is not read back from the file; it takes the buffer as
        // posted.
        rows_[current_] = buffer_;
    }
    state_ = EditState::Browse;
}

void Query::cancel() {
    // Nothing was written, so the rows stay as they were; the next append() or edit() resets the
    // buffer.
    state_ = EditState::Browse;
}

void Query::discardRowsFrom(int count) {
    // A count outside 0 to rowCount()-1 does nothing, and then no handler is called.
    if (count < 0 || count >= rowCount()) {
        return;
    }
    rows_.resize(count);
    // rowIds_ is empty for read-only statements, so it is cut only when it holds more than count
    // entries.
    if (rowIds_.size() > static_cast<size_t>(count)) {
        rowIds_.resize(count);
    }
    // Re-clamps the cursor: with 5 rows, the cursor at 4 and count 3, it moves to 3, the eof
    // position.
    setCurrentRow(current_);
    if (rowsChanged_) {
        rowsChanged_();
    }
}

} // namespace store
