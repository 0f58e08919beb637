/*
 * Counts the examination down. A repeating timer, a minute long unless reset, calls tick, which
 * takes one minute off and reports it; once none are left, tick stops the timer and signals
 * expiry. The file also picks the calculator to start, preferring an executable in the program
 * folder over the system's.
 */
#include "mockexam/ExamClock.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace mockexam {

ExamClock::ExamClock(QObject* parent) : QObject(parent) {
    timer_.setInterval(kMinuteMs);
    connect(&timer_, &QTimer::timeout, this, &ExamClock::tick);
}

void ExamClock::tick() {
    if (minutesLeft_ > 0) {
        --minutesLeft_;
        Q_EMIT minutesLeftChanged(minutesLeft_);
    }
    // When the count is already zero, for example on a start after expiry, tick skips the
    // decrement but still stops the timer and emits expired again.
    if (minutesLeft_ == 0) {
        timer_.stop();
        Q_EMIT expired();
    }
}

QString calculatorProgram(const QString& appPath) {
#ifdef Q_OS_WIN
    const QString own = appPath + QStringLiteral("calc.exe");
    const QStringList system{QStringLiteral("calc.exe")};
#else
    const QString own = appPath + QStringLiteral("calc");
    const QStringList system{QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"),
                             QStringLiteral("mate-calc"),        QStringLiteral("galculator"),
                             QStringLiteral("qalculate-gtk"),    QStringLiteral("xcalc")};
#endif
    const QFileInfo ownFile(own);
    // A directory, or a file named calc that cannot be executed, falls through to the system
    // names. These are tried in list order, and the first one found on the executable search path
    // wins.
    if (ownFile.isFile() && ownFile.isExecutable()) {
        return ownFile.absoluteFilePath();
    }
    for (const QString& name : system) {
        const QString found = QStandardPaths::findExecutable(name);
        if (!found.isEmpty()) {
            return found;
        }
    }
    return {};
}

} // namespace mockexam
