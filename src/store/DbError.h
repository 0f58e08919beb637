#pragma once

#include <QString>
#include <stdexcept>

namespace store {

// The one error type of the database layer; carries SQLite's message.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& message, QString statement = {})
        : std::runtime_error(message.toStdString()), text_(message), statement_(std::move(statement)) {}
    const QString& text() const { return text_; }
    // The statement that failed, when there was one.
    const QString& statement() const { return statement_; }

private:
    QString text_;
    QString statement_;
};

} // namespace store
