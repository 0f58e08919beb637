#pragma once

#include <QString>
#include <QVariant>

namespace store {

// Identifiers are spliced into statements as whole decimal numbers, also when the file stores them as floats
// (12.0 becomes "12"). Null and non-numeric values give an empty text.
QString decimalId(const QVariant& value);

// A column value read as a whole number; null, empty and non-numeric values count 0.
qint64 wholeNumber(const QVariant& value);

} // namespace store
