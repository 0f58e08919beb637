/*
 * Appends timestamped lines to one log file per day under AppPath + "log/", creating the folder
 * when needed.
 */
#include "common/Log.h"

#include "common/Program.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace common {

QString logFilePath(const QDateTime& now) {
    return program().AppPath + QStringLiteral("log/") + now.toString(QStringLiteral("yyyy-MM-dd")) +
           QStringLiteral("Log.txt");
}

QString logLine(const QDateTime& now, const QString& text) {
    return now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) + QStringLiteral("  ") + text;
}

bool WriteLog(const QString& text) {
    return WriteLog(text, QDateTime::currentDateTime());
}

bool WriteLog(const QString& text, const QDateTime& now) {
    const QString path = logFilePath(now);
    // A missing log folder would lose every line; make it.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A file that cannot be opened drops the line.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        return false;
    }
    // Each line ends with CR LF and is written in the local 8-bit encoding. A short write counts
    // as failure.
    const QByteArray bytes = (logLine(now, text) + QStringLiteral("\r\n")).toLocal8Bit();
    return file.write(bytes) == bytes.size();
}

} // namespace common
