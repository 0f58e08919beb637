/*
 * A label that stretches its picture to fill itself and turns mouse events into signals. Enter and
 * leave are always reported; press and release only for the left button.
 */
#include "common/PictureButton.h"

#include <QMouseEvent>

namespace common {

PictureButton::PictureButton(const QString& objectName, QWidget* parent) : QLabel(parent) {
    setObjectName(objectName);
    setScaledContents(true);
}

void PictureButton::enterEvent(QEnterEvent* event) {
    QLabel::enterEvent(event);
    Q_EMIT entered();
}

void PictureButton::leaveEvent(QEvent* event) {
    QLabel::leaveEvent(event);
    Q_EMIT left();
}

void PictureButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        Q_EMIT pressed();
    }
}

void PictureButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    Q_EMIT released();
    // released fires wherever the left button is let go, clicked only when that is inside the
    // button.
    if (rect().contains(event->position().toPoint())) {
        Q_EMIT clicked();
    }
}

} // namespace common
