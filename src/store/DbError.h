#pragma once

#include <QString>
#include <stdexcept>

namespace store {

// The one error type of the database layer; carries SQLite's message.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& message) : std::runtime_error(message.toStdString()), text_(message) {}
    const QString& text() const { return text_; }

private:
    QString text_;
};

} // namespace store
