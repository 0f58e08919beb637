#pragma once

#include <QObject>
#include <QTimer>

namespace mockexam {

// The examination clock: counts whole minutes down from 120, one a tick. The tick interval is a minute; tests set a
// shorter one.
class ExamClock : public QObject {
    Q_OBJECT
public:
    static constexpr int kExamMinutes = 120;
    static constexpr int kMinuteMs = 60000;

    explicit ExamClock(QObject* parent = nullptr);

    int minutesLeft() const { return minutesLeft_; }
    bool isRunning() const { return timer_.isActive(); }
    void start() { timer_.start(); }
    void stop() { timer_.stop(); }
    // The length of one counted minute.
    void setMinuteLength(int ms) { timer_.setInterval(ms); }

Q_SIGNALS:
    void minutesLeftChanged(int minutes);
    // The last minute has passed; the clock has stopped.
    void expired();

private:
    void tick();

    QTimer timer_;
    int minutesLeft_ = kExamMinutes;
};

// The calculator the examination window starts: the program folder's own (calc, calc.exe on Windows) when there is
// one, else the system's; empty when there is none.
QString calculatorProgram(const QString& appPath);

} // namespace mockexam
