#pragma once

#include <QDate>
#include <QDateTime>
#include <QVariant>
#include <functional>
#include <optional>

namespace store {
class TDm_Sqlite;
}

namespace app {

// Where the current moment comes from; tests set their own.
using Clock = std::function<QDateTime()>;
Clock systemClock();

// Whole 24-hour periods between the examination day (at midnight) and `now`, negative once `now` is past it.
qint64 DayCount(const QDate& exam, const QDateTime& now);
QString DayCountText(const QDate& exam, const QDateTime& now);

// A stored examination date: ISO text ("yyyy-MM-dd 00:00:00" or just the date), or a number of days since
// 30 December 1899 as files from other tools hold date-time values. Anything else is no date.
std::optional<QDate> examDateFromValue(const QVariant& value);
// The form this program writes.
QString examDateText(const QDate& date);

// TBL_SETDATE through the data module's Qry_SetDate: only the first row counts.
class ExamDateTable {
public:
    explicit ExamDateTable(store::TDm_Sqlite& dm) : dm_(dm) {}
    // KAOSDATE of the first row, when there is one and it holds a date.
    std::optional<QDate> read();
    // Rewrites the first row, or creates it when the table is empty; id is always 1.
    void write(const QDate& date);

private:
    store::TDm_Sqlite& dm_;
};

} // namespace app
