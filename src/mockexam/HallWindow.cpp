/*
 * A frameless top-level widget with a full-window background picture. On each show it moves its
 * named controls by its placement table, and on each resize it stretches the background over the
 * new size. Subclasses add their controls through picture and caption.
 */
#include "mockexam/HallWindow.h"

#include "common/Program.h"

#include <QLabel>
#include <QScreen>

namespace mockexam {

HallWindow::HallWindow(const QString& objectName, const QSize& designSize, const QString& background,
                       QList<HallPlace> places)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), places_(std::move(places)) {
    setObjectName(objectName);
    resize(designSize);
    // The background is created first, so controls added later stack above it.
    Image1 = picture("Image1", background, rect());
}

void HallWindow::showInHall() {
    // Without a window manager (a kiosk session) maximising does nothing: cover the screen ourselves.
    if (const QScreen* where = screen()) {
        // The available geometry leaves out any task bar the screen reports.
        setGeometry(where->availableGeometry());
    }
    showMaximized();
    raise();
    activateWindow();
}

void HallWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Placement runs at every show, so a window shown again on another screen follows that
    // screen's width.
    placeAroundCentre(this, places_, halfScreenWidth(this));
}

void HallWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Image1->setGeometry(rect());
}

QLabel* HallWindow::picture(const char* name, const QString& file, const QRect& place) {
    auto* label = new QLabel(this);
    label->setObjectName(QString::fromLatin1(name));
    label->setScaledContents(true);
    // A missing file gives a null pixmap, leaving the label blank.
    label->setPixmap(QPixmap(common::program().AppPath + QStringLiteral("images/") + file));
    label->setGeometry(place);
    return label;
}

QLabel* HallWindow::caption(const char* name, const QString& text, const QPoint& at, const QString& style) {
    auto* label = new QLabel(text, this);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(style);
    label->move(at);
    // The label is sized to its text, so only its position has to be given.
    label->adjustSize();
    return label;
}

} // namespace mockexam
