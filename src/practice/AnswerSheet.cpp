#include "practice/AnswerSheet.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPalette>

namespace practice {

QPoint answerSheetPosition(int n, int total) {
    struct Band {
        int upTo, a, b;
    };
    static constexpr Band bands[] = {{20, 96, 15},   {30, 105, 5},   {50, 110, 0},    {60, 130, -20}, {70, 140, -30},
                                     {80, 150, -40}, {90, 170, -55}, {100, 180, -60}, {110, 180, -70}};
    int a = 200;
    int b = -90;
    for (const Band& band : bands) {
        if (total <= band.upTo) {
            a = band.a;
            b = band.b;
            break;
        }
    }
    const int left = ((n - 1) % 6) * 30 + 10;
    const int top = (a + b) + ((n - 1) / 6) * (total + b);
    return {left, top};
}

QColor SheetButton::unansweredColour() {
    return QApplication::palette().color(QPalette::Button);
}

SheetButton::SheetButton(int number, QWidget* parent) : QLabel(QString::number(number), parent), number_(number) {
    setObjectName(QStringLiteral("Dy_panel%1").arg(number));
    setFixedSize(27, 27);
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setCursor(Qt::PointingHandCursor);
    setAutoFillBackground(true);
    setColour(unansweredColour());
}

void SheetButton::setColour(const QColor& colour) {
    colour_ = colour;
    setStyleSheet(QStringLiteral("QLabel{background-color:%1;color:black;font-family:Tahoma;font-size:13px;"
                                 "border:1px solid #8aa6c1;}")
                      .arg(colour.name()));
}

void SheetButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        Q_EMIT clicked();
    }
}

} // namespace practice
