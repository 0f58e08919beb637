#pragma once

#include <QTimer>
#include <QWidget>

class QLabel;

namespace app {

// The splash: the program's picture for 2.5 seconds, then the main window takes over.
class TfrmSplash : public QWidget {
    Q_OBJECT
public:
    explicit TfrmSplash(QWidget* parent = nullptr);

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
