/*
 * Reads SQLite column values of any stored type as whole numbers, for identifiers spliced into
 * statements and for counts.
 */
#include "store/SqlText.h"

#include <cmath>

namespace store {

namespace {

bool toWhole(const QVariant& value, qint64& out) {
    if (value.isNull()) {
        return false;
    }
    // Integer types pass unchanged. Floats round to the nearest whole number, half away from zero:
    // 2.5 gives 3 and 12.0 gives 12. Non-finite floats fail.
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::ULongLong:
    case QMetaType::UInt:
        out = value.toLongLong();
        return true;
    case QMetaType::Double: {
        const double d = value.toDouble();
        if (!std::isfinite(d)) {
            return false;
        }
        out = static_cast<qint64>(std::llround(d));
        return true;
    }
    // Text is trimmed and tried first as an integer, then as a float: " 7 " gives 7, "7.4" gives 7
    // and "abc" fails.
    default: {
        bool ok = false;
        const QString text = value.toString().trimmed();
        out = text.toLongLong(&ok);
        if (ok) {
            return true;
        }
        const double d = text.toDouble(&ok);
        if (ok && std::isfinite(d)) {
            out = static_cast<qint64>(std::llround(d));
            return true;
        }
        return false;
    }
    }
}

} // namespace

QString decimalId(const QVariant& value) {
    qint64 n = 0;
    return toWhole(value, n) ? QString::number(n) : QString();
}

qint64 wholeNumber(const QVariant& value) {
    qint64 n = 0;
    return toWhole(value, n) ? n : 0;
}

} // namespace store
