/*
 * Paints an answer-sheet button itself, in this order: the state colour, a pale veil when
 * disabled, a thin border, a strong frame when marked, and the centred caption shrunk to fit.
 * setColour and setMarked repaint only on a real change. A click is a left-button release inside
 * the button.
 */
#include "common/ColourButton.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace common {

QColor ColourButton::plainColour() {
    return QApplication::palette().color(QPalette::Button);
}

ColourButton::ColourButton(const QString& caption, const QString& objectName, const QSize& size, QWidget* parent)
    : QWidget(parent), caption_(caption), colour_(plainColour()) {
    setObjectName(objectName);
    setFixedSize(size);
    setCursor(Qt::PointingHandCursor);
    // Opaque painting is allowed because paintEvent fills the whole rect first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ColourButton::setColour(const QColor& colour) {
    if (colour_ != colour) {
        colour_ = colour;
        update();
    }
}

void ColourButton::setMarked(bool marked) {
    if (marked_ != marked) {
        marked_ = marked;
        update();
    }
}

void ColourButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), colour_);
    if (!isEnabled()) {
        // A button that leads nowhere now: its colour stays readable under a pale veil.
        painter.fillRect(rect(), QColor(255, 255, 255, 150));
    }
    painter.setPen(QColor(0x8a, 0xa6, 0xc1));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    if (marked_) {
        painter.setPen(QPen(QColor(0x21, 0xaf, 0xf3), 2));
        painter.drawRect(rect().adjusted(1, 1, -1, -1));
    }
    painter.setPen(isEnabled() ? QColor(Qt::black) : QColor(0x80, 0x80, 0x80));
    // A caption wider than the button (a four-digit question number) is drawn smaller rather than over the border.
    const int room = width() - 4;
    const int needed = painter.fontMetrics().horizontalAdvance(text());
    // Example: a 40-pixel-wide button leaves room 36. A caption needing 48 pixels in a 12-pixel
    // font is drawn at 12*36/48 = 9 pixels, never below 1.
    if (needed > room && room > 0) {
        QFont smaller = painter.font();
        // A font set in points reports pixelSize -1, so it is scaled by point size instead.
        if (smaller.pixelSize() > 0) {
            smaller.setPixelSize(std::max(1, smaller.pixelSize() * room / needed));
        } else {
            smaller.setPointSizeF(smaller.pointSizeF() * room / needed);
        }
        painter.setFont(smaller);
    }
    painter.drawText(rect(), Qt::AlignCenter, text());
}

void ColourButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        Q_EMIT clicked();
    }
}

} // namespace common
