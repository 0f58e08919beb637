/*
 * Builds a bank database from a SQL schema and a JSON file of rows. Both inputs are read and
 * parsed before anything is written. They are then applied in one transaction to an encrypted
 * .part file beside the output, which replaces the output only after commit and close.
 */
#include "bankbuilder/BankBuilder.h"

#include "store/Connection.h"
#include "store/DbError.h"
#include "store/unt_DmQx.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringList>

namespace {

QByteArray readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()).toStdString());
    }
    return file.readAll();
}

QStringList schemaStatements(const QString& text) {
    QString withoutComments = text;
    // Comments run to the end of the line and statements end at each ';', so the schema must not
    // hold "--" or ';' inside a string literal.
    withoutComments.remove(QRegularExpression(QStringLiteral("--[^\n]*")));
    QStringList statements;
    for (const QString& part : withoutComments.split(QLatin1Char(';'))) {
        if (!part.trimmed().isEmpty()) {
            statements.append(part.trimmed());
        }
    }
    return statements;
}

QVariant toVariant(const QJsonValue& v) {
    switch (v.type()) {
    case QJsonValue::Double: {
        // Whole numbers become qint64, e.g. 3.0 gives 3 while 2.5 stays double; booleans become 1
        // or 0, and null, arrays and objects become NULL.
        const double d = v.toDouble();
        const auto whole = static_cast<qint64>(d);
        return static_cast<double>(whole) == d ? QVariant(whole) : QVariant(d);
    }
    case QJsonValue::String:
        return v.toString();
    case QJsonValue::Bool:
        return v.toBool() ? 1 : 0;
    default:
        return QVariant();
    }
}

void importRows(store::Connection& db, const QJsonObject& source) {
    for (auto table = source.begin(); table != source.end(); ++table) {
        // The table name is spliced into the SQL, so it must be a plain identifier; values go
        // through placeholders.
        if (!QRegularExpression(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$")).match(table.key()).hasMatch()) {
            throw std::runtime_error(QString(u"bad table name " + table.key()).toStdString());
        }
        // Each row's insert lists only its own keys; a table whose value is not an array inserts
        // nothing.
        for (const QJsonValue& rowValue : table.value().toArray()) {
            const QJsonObject row = rowValue.toObject();
            QStringList columns;
            QStringList marks;
            QVariantList values;
            for (auto col = row.begin(); col != row.end(); ++col) {
                columns.append(QLatin1Char('"') + col.key() + QLatin1Char('"'));
                marks.append(QStringLiteral("?"));
                values.append(toVariant(col.value()));
            }
            db.execute(QStringLiteral("insert into %1 (%2) values (%3)")
                           .arg(table.key(), columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                       values);
        }
    }
}

} // namespace

void buildBank(const QString& schemaPath, const QString& sourcePath, const QString& outputPath) {
    const QStringList statements = schemaStatements(QString::fromUtf8(readAll(schemaPath)));
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(readAll(sourcePath), &parseError);
    if (doc.isNull() || !doc.isObject()) {
        throw std::runtime_error(QStringLiteral("%1: %2 at offset %3")
                                     .arg(sourcePath, parseError.errorString())
                                     .arg(parseError.offset)
                                     .toStdString());
    }

    const QString partPath = outputPath + QStringLiteral(".part");
    QFile::remove(partPath);
    const QByteArray key(store::TDm_Sqlite::kEncryptionKey);
    try {
        store::Connection::createEncrypted(partPath, key);
        store::Connection db;
        db.open(partPath, key);
        store::Transaction transaction(db);
        for (const QString& statement : statements) {
            db.execute(statement);
        }
        importRows(db, doc.object());
        transaction.commit();
        db.close();
    } catch (...) {
        QFile::remove(partPath);
        throw;
    }
    // QFile::rename does not overwrite an existing file.
    QFile::remove(outputPath);
    if (!QFile::rename(partPath, outputPath)) {
        throw std::runtime_error(QString(u"cannot write " + outputPath).toStdString());
    }
}
