/*
 * Shows the start-up picture in a frameless 523x285 window. The single-shot timer starts in the
 * constructor; when it fires, the window hides and emits handOver. A picture that fails to load is
 * logged, the window stays blank, and hasPicture reports which of the two happened.
 */
#include "app/Splash.h"

#include "common/FramelessWindow.h"
#include "common/Log.h"
#include "common/Program.h"

#include <QGuiApplication>
#include <QLabel>
#include <QVBoxLayout>

namespace app {

using namespace common;

TfrmSplash::TfrmSplash(int intervalMs, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), Image1(new QLabel), Timer1(new QTimer(this)) {
    setObjectName(QStringLiteral("frmSplash"));
    setFixedSize(523, 285);
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    // The panel fills the window. Its zero-margin layout stretches the picture label over all
    // 523x285 pixels.
    panel->setGeometry(rect());
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setScaledContents(true);
    layout->addWidget(Image1);

    const QString picture = program().AppPath + QStringLiteral("Images/Splash.jpg");
    const QPixmap pixmap(picture);
    if (pixmap.isNull()) {
        WriteLog(QStringLiteral("启动画面图片加载失败：") + picture);
    } else {
        Image1->setPixmap(pixmap);
    }

    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    // A coarse timer may run up to 5% over: the splash's time is fixed, and start-up waits for it.
    Timer1->setTimerType(Qt::PreciseTimer);
    Timer1->setInterval(intervalMs);
    connect(Timer1, &QTimer::timeout, this, &TfrmSplash::Timer1Timer);
    Timer1->start();
}

bool TfrmSplash::hasPicture() const {
    return !Image1->pixmap().isNull();
}

void TfrmSplash::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Centring runs on every show, after the base handling, so it uses the window's final size.
    centreOnScreen(this, 60);
}

void TfrmSplash::Timer1Timer() {
    Timer1->stop();
    // The window is hidden before the signal, so it is already gone when the receiver shows the
    // main window.
    hide();
    Q_EMIT handOver();
}

} // namespace app
