#include "app/ExamDate.h"

#include "store/unt_DmQx.h"

#include <QTime>
#include <cmath>

namespace app {

namespace {
constexpr qint64 kMsPerDay = 86'400'000;
const QDate kDayZero(1899, 12, 30);
// Days from day zero that still give a date this program can show; beyond that a value is not a date.
constexpr double kDayLimit = 3'000'000.0;
} // namespace

Clock systemClock() {
    return [] { return QDateTime::currentDateTime(); };
}

qint64 DayCount(const QDate& exam, const QDateTime& now) {
    // Calendar days and the time of day, not the time zone's clock: a change to summer time moves no day.
    const qint64 examMs = exam.toJulianDay() * kMsPerDay;
    const qint64 nowMs = now.date().toJulianDay() * kMsPerDay + now.time().msecsSinceStartOfDay();
    const qint64 periods = std::abs(examMs - nowMs) / kMsPerDay;
    return nowMs > examMs ? -periods : periods;
}

QString DayCountText(const QDate& exam, const QDateTime& now) {
    return QString::number(DayCount(exam, now));
}

std::optional<QDate> examDateFromValue(const QVariant& value) {
    if (value.isNull()) {
        return std::nullopt;
    }
    bool isNumber = false;
    double days = 0;
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::LongLong ||
        value.typeId() == QMetaType::Int) {
        days = value.toDouble(&isNumber);
    } else {
        const QString text = value.toString().trimmed();
        if (text.isEmpty()) {
            return std::nullopt;
        }
        days = text.toDouble(&isNumber);
        if (!isNumber) {
            // The date part of ISO text; the time after it is midnight and not read (a local clock may skip it).
            const bool dateFirst = text.size() == 10 ||
                                   (text.size() > 10 && (text[10] == QLatin1Char(' ') || text[10] == QLatin1Char('T')));
            const QDate date = dateFirst ? QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd")) : QDate();
            return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
        }
    }
    if (!isNumber || !std::isfinite(days) || std::abs(days) > kDayLimit) {
        return std::nullopt;
    }
    // The whole part counts the days (towards zero, also before day zero); the fraction is the time of day, which a
    // date drops.
    const QDate date = kDayZero.addDays(static_cast<qint64>(std::trunc(days)));
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

QString examDateText(const QDate& date) {
    return date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
}

std::optional<QDate> ExamDateTable::read() {
    store::Query& query = dm_.Qry_SetDate;
    query.open();
    const std::optional<QDate> date =
        query.eof() ? std::nullopt : examDateFromValue(query.value(QStringLiteral("KAOSDATE")));
    query.close();
    return date;
}

void ExamDateTable::write(const QDate& date) {
    store::Query& query = dm_.Qry_SetDate;
    query.open();
    const store::ResultSet count = dm_.connection().select(QStringLiteral("select count(*) from TBL_SETDATE"));
    if (count.rows.front().front().toLongLong() < 1) {
        query.append();
    } else {
        query.first();
        query.edit();
    }
    query.setValue(QStringLiteral("KAOSDATE"), examDateText(date));
    query.setValue(QStringLiteral("id"), 1);
    query.post();
    query.close();
}

} // namespace app
