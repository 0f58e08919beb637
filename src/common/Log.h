#pragma once

#include <QDateTime>
#include <QString>

namespace common {

// The day's log file: AppPath + "log/" + "yyyy-MM-dd" + "Log.txt".
QString logFilePath(const QDateTime& now);
// One log line: "yyyy-MM-dd hh:mm:ss", two blanks, the text.
QString logLine(const QDateTime& now, const QString& text);

// Appends one line to the day's log. A log that cannot be written never stops the program: the line is dropped and
// the result is false.
bool WriteLog(const QString& text);
bool WriteLog(const QString& text, const QDateTime& now);

} // namespace common
