/*
 * Emulates one SQL table in memory for tests. execute accepts SET statements and ignores them, and
 * matches every other statement against three fixed shapes: a count by level key, an insert of
 * parameters, and an update by level key. Anything else gets a server-style syntax error.
 * Parameters are looked up by lower-cased name, so callers must key params in lower case. count,
 * insert and update work on the public rows list, resolving column names case-insensitively
 * through columnNamed and turning reason values into integers through stored. Each returns an
 * Outcome with the scalar, affected-row count and command code that a server turns into reply
 * tokens.
 */
#include "support/tds/FeedbackTable.h"

#include <QRegularExpression>

namespace tds {

namespace {

// The ten integer reason columns. columns() places them between three leading and three trailing
// columns, and stored() converts values only for these.
const QStringList reasonColumns{QStringLiteral("image_not_show"),   QStringLiteral("not_in_outline"),
                                QStringLiteral("not_in_subject"),   QStringLiteral("old_problem"),
                                QStringLiteral("error_word"),       QStringLiteral("train_not_stem"),
                                QStringLiteral("train_not_image"),  QStringLiteral("train_not_answer"),
                                QStringLiteral("train_error_word"), QStringLiteral("repeat_problem")};

// The column as the table spells it, or empty when there is none of that name (names are case-insensitive).
QString columnNamed(const QString& name) {
    // Linear scan over the 16 columns; the first case-insensitive match wins, e.g. "level_id"
    // returns "LEVEL_ID".
    for (const QString& column : FeedbackTable::columns()) {
        if (column.compare(name, Qt::CaseInsensitive) == 0) {
            return column;
        }
    }
    return {};
}

// Reason columns are integers; the texts are NVARCHAR.
QVariant stored(const QString& column, const QVariant& value) {
    // NULL (an invalid QVariant) and values for non-reason columns pass through unchanged.
    if (!value.isValid() || !reasonColumns.contains(column)) {
        return value;
    }
    bool ok = false;
    // The value goes through text, so the int 1 and the string "1" both store 1, while text such
    // as "x" becomes NULL rather than 0.
    const int number = value.toString().toInt(&ok);
    return ok ? QVariant(number) : QVariant();
}

// Captures a parameter name together with its @, e.g. "@levelId"; every statement pattern below
// reuses it.
const QString param = QStringLiteral(R"((@\w+))");

QRegularExpression statement(const QString& pattern) {
    // Anchors the pattern to the whole statement, allowing whitespace around it and one trailing
    // semicolon. DotMatchesEverything lets .* span the line breaks of multi-line SQL.
    return QRegularExpression(QStringLiteral(R"(^\s*)") + pattern + QStringLiteral(R"(\s*;?\s*$)"),
                              QRegularExpression::CaseInsensitiveOption |
                                  QRegularExpression::DotMatchesEverythingOption);
}

} // namespace

const QStringList& FeedbackTable::columns() {
    static const QStringList all =
        QStringList{QStringLiteral("lei"), QStringLiteral("xueke"), QStringLiteral("first_Row1")} + reasonColumns +
        QStringList{QStringLiteral("FEEDBACK_CONTENT"), QStringLiteral("LEVEL_ID"), QStringLiteral("LEVEL_TYPE")};
    return all;
}

Outcome FeedbackTable::execute(const QString& sql, const QHash<QString, QVariant>& params) {
    // Lower-cases the name to match the params keys. known reports presence separately, because a
    // bound NULL and a missing key both read as an invalid QVariant.
    auto value = [&](const QString& name, bool* known = nullptr) {
        const QString key = name.toLower();
        if (known) {
            *known = params.contains(key);
        }
        return params.value(key);
    };
    auto undeclared = [](const QString& name) {
        return Outcome::error(137, QStringLiteral("Must declare the scalar variable \"%1\".").arg(name));
    };

    // Session settings a client may send on connecting.
    static const QRegularExpression set = statement(QStringLiteral(R"(set\s+\w+.*)"));
    // Checked first, so any statement that starts with SET and a word succeeds with an empty
    // Outcome: no count and command 0.
    if (set.match(sql).hasMatch()) {
        return {};
    }

    // Not anchored. Callers compare its match length with the whole WHERE text, so the key must be
    // the entire clause; "x=1 and level_id=@a and level_type=@b" fails.
    static const QRegularExpression whereKey = QRegularExpression(
        QStringLiteral(R"(level_id\s*=\s*)") + param + QStringLiteral(R"(\s+and\s+level_type\s*=\s*)") + param,
        QRegularExpression::CaseInsensitiveOption);

    static const QRegularExpression countStatement =
        statement(QStringLiteral(R"(select\s+count\s*\(\s*\*\s*\)\s+from\s+tbl_error_feedback\s+where\s+(.*))"));
    static const QRegularExpression insertStatement =
        statement(QStringLiteral(R"(insert\s+into\s+tbl_error_feedback\s*\(([^)]*)\)\s*values\s*\(([^)]*)\))"));
    static const QRegularExpression updateStatement =
        statement(QStringLiteral(R"(update\s+tbl_error_feedback\s+set\s+(.*?)\s+where\s+(.*))"));

    if (const auto m = countStatement.match(sql); m.hasMatch()) {
        const auto key = whereKey.match(m.captured(1));
        if (!key.hasMatch() || key.capturedLength() != m.capturedLength(1)) {
            return Outcome::error(102, QStringLiteral("Incorrect syntax near 'where'."));
        }
        bool knownId = false, knownType = false;
        const QVariant id = value(key.captured(1), &knownId), type = value(key.captured(2), &knownType);
        if (!knownId || !knownType) {
            // When both parameters are missing, the id's name is reported.
            return undeclared(knownId ? key.captured(2) : key.captured(1));
        }
        return count(id.toString(), type.toString());
    }
    if (const auto m = insertStatement.match(sql); m.hasMatch()) {
        QStringList names;
        // Names are only split and trimmed here; insert() checks them against the table.
        for (const QString& name : m.captured(1).split(QLatin1Char(','))) {
            names << name.trimmed();
        }
        QList<QVariant> values;
        for (const QString& v : m.captured(2).split(QLatin1Char(','))) {
            // Each value must be a bare parameter; literals such as 1 or 'a' are rejected as
            // syntax errors.
            static const QRegularExpression paramOnly(QStringLiteral(R"(^\s*)") + param + QStringLiteral(R"(\s*$)"));
            const auto p = paramOnly.match(v);
            if (!p.hasMatch()) {
                return Outcome::error(102, QStringLiteral("Incorrect syntax near '%1'.").arg(v.trimmed()));
            }
            bool known = false;
            values << value(p.captured(1), &known);
            if (!known) {
                return undeclared(p.captured(1));
            }
        }
        // insert() compares the counts, so two names with three values gives error 109.
        return insert(names, values);
    }
    if (const auto m = updateStatement.match(sql); m.hasMatch()) {
        QList<std::pair<QString, QVariant>> assignments;
        static const QRegularExpression assignment(QStringLiteral(R"(^\s*(\w+)\s*=\s*)") + param +
                                                   QStringLiteral(R"(\s*$)"));
        // Every assignment must be "column = @param"; an expression or a literal aborts the whole
        // update before any row changes.
        for (const QString& part : m.captured(1).split(QLatin1Char(','))) {
            const auto a = assignment.match(part);
            if (!a.hasMatch()) {
                return Outcome::error(102, QStringLiteral("Incorrect syntax near '%1'.").arg(part.trimmed()));
            }
            bool known = false;
            assignments.append({a.captured(1), value(a.captured(2), &known)});
            if (!known) {
                return undeclared(a.captured(2));
            }
        }
        const auto key = whereKey.match(m.captured(2));
        if (!key.hasMatch() || key.capturedLength() != m.capturedLength(2)) {
            return Outcome::error(102, QStringLiteral("Incorrect syntax near 'where'."));
        }
        return update(assignments, value(key.captured(1)).toString(), value(key.captured(2)).toString());
    }
    // Anything unrecognised is reported by its first word, e.g. "DELETE FROM x" gives "near the
    // keyword 'DELETE'".
    return Outcome::error(156, QStringLiteral("Incorrect syntax near the keyword '%1'.")
                                   .arg(sql.simplified().section(QLatin1Char(' '), 0, 0)));
}

Outcome FeedbackTable::count(const QString& levelId, const QString& levelType) const {
    qint32 n = 0;
    // The bool adds as 0 or 1. Comparisons are on text, so a stored int 5 matches the id "5".
    for (const QVariantMap& row : rows) {
        n += row.value(QStringLiteral("LEVEL_ID")).toString() == levelId &&
             row.value(QStringLiteral("LEVEL_TYPE")).toString() == levelType;
    }
    Outcome out;
    out.scalar = n;
    // Counts the single result row, not matching table rows.
    out.rowsAffected = 1;
    out.command = 0xC1; // SELECT
    return out;
}

Outcome FeedbackTable::insert(const QStringList& columnNames, const QList<QVariant>& values) {
    if (columnNames.size() != values.size()) {
        return Outcome::error(109, QStringLiteral("There are more columns in the INSERT statement than values "
                                                  "specified in the VALUES clause."));
    }
    QVariantMap row;
    // Every column starts as NULL, so each row keeps the full column set however few names the
    // statement lists.
    for (const QString& column : columns()) {
        row.insert(column, QVariant());
    }
    for (int i = 0; i < columnNames.size(); ++i) {
        const QString column = columnNamed(columnNames[i]);
        // An unknown column returns before the append, so a failed insert leaves rows unchanged.
        if (column.isEmpty()) {
            return Outcome::error(207, QStringLiteral("Invalid column name '%1'.").arg(columnNames[i]));
        }
        row.insert(column, stored(column, values[i]));
    }
    rows.append(row);
    Outcome out;
    out.rowsAffected = 1;
    out.command = 0xC3; // INSERT
    return out;
}

Outcome FeedbackTable::update(const QList<std::pair<QString, QVariant>>& assignments, const QString& levelId,
                              const QString& levelType) {
    QList<std::pair<QString, QVariant>> resolved;
    // All names are resolved before any row changes, so an invalid column leaves the table
    // untouched.
    for (const auto& [name, value] : assignments) {
        const QString column = columnNamed(name);
        if (column.isEmpty()) {
            return Outcome::error(207, QStringLiteral("Invalid column name '%1'.").arg(name));
        }
        resolved.append({column, stored(column, value)});
    }
    Outcome out;
    out.rowsAffected = 0;
    out.command = 0xC5; // UPDATE
    // Every matching row receives all assignments. With no matches the update still succeeds, with
    // a count of 0.
    for (QVariantMap& row : rows) {
        if (row.value(QStringLiteral("LEVEL_ID")).toString() == levelId &&
            row.value(QStringLiteral("LEVEL_TYPE")).toString() == levelType) {
            for (const auto& [column, value] : resolved) {
                row.insert(column, value);
            }
            ++out.rowsAffected;
        }
    }
    return out;
}

} // namespace tds
