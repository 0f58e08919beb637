#include "practice/AnswerSheet.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>

namespace practice {

QColor SheetButton::unansweredColour() {
    return QApplication::palette().color(QPalette::Button);
}

QColor SheetButton::colourOf(QuestionResult result) {
    switch (result) {
    case QuestionResult::Right:
        return rightColour();
    case QuestionResult::Wrong:
        return wrongColour();
    case QuestionResult::Open:
        break;
    }
    return unansweredColour();
}

SheetButton::SheetButton(int number, QWidget* parent)
    : QLabel(QString::number(number), parent), number_(number), colour_(unansweredColour()) {
    setObjectName(QStringLiteral("Dy_panel%1").arg(number));
    setFixedSize(27, 27);
    setAlignment(Qt::AlignCenter);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void SheetButton::setColour(const QColor& colour) {
    if (colour_ != colour) {
        colour_ = colour;
        update();
    }
}

void SheetButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), colour_);
    painter.setPen(QColor(0x8a, 0xa6, 0xc1));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setPen(Qt::black);
    painter.drawText(rect(), Qt::AlignCenter, text());
}

void SheetButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        Q_EMIT clicked();
    }
}

} // namespace practice
