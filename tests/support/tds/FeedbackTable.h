#pragma once

#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace tds {

// What a statement did, for the server to answer with.
struct Outcome {
    quint32 errorNumber = 0; // 0: success
    QString errorText;
    std::optional<qint32> scalar; // a result of one row and one unnamed INT column
    qint64 rowsAffected = -1;     // -1: the statement reports no count
    quint16 command = 0;          // the DONE token's current command

    static Outcome error(quint32 number, const QString& text) { return {number, text, {}, -1, 0}; }
};

// The publisher's TBL_ERROR_FEEDBACK kept in memory, and the few statements the feedback client sends to it, with
// "@name" parameters bound by name. A statement this table does not know is a syntax error, as on a real server
// that lacks what it names.
class FeedbackTable {
public:
    // The columns in the table's order, spelled as the publisher's table spells them.
    static const QStringList& columns();

    Outcome execute(const QString& sql, const QHash<QString, QVariant>& params);

    // Rows keyed by column name as in columns(); a column never set holds an invalid QVariant (NULL).
    QList<QVariantMap> rows;

private:
    Outcome count(const QString& levelId, const QString& levelType) const;
    Outcome insert(const QStringList& columnNames, const QList<QVariant>& values);
    Outcome update(const QList<std::pair<QString, QVariant>>& assignments, const QString& levelId,
                   const QString& levelType);
};

} // namespace tds
