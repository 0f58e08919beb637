#pragma once

#include <QTimer>
#include <QWidget>

class QLabel;

namespace app {

// How long the splash shows.
inline constexpr int kSplashMs = 2500;

// The splash: the program's picture for a while (kSplashMs), then the main window takes over. The timer runs from
// creation.
class TfrmSplash : public QWidget {
    Q_OBJECT
public:
    explicit TfrmSplash(int intervalMs = kSplashMs, QWidget* parent = nullptr);

    QTimer* timer() const { return Timer1; }
    bool hasPicture() const;

Q_SIGNALS:
    // The timer fired: the splash is hidden and the main window's run may begin.
    void handOver();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Timer1Timer();

    QLabel* Image1;
    QTimer* Timer1;
};

} // namespace app
