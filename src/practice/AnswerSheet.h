#pragma once

#include "practice/PracticeState.h"

#include <QColor>
#include <QLabel>

namespace practice {

// One numbered answer-sheet button; its background colour is the state of its question. It paints itself: a sheet
// holds thousands of them.
class SheetButton : public QLabel {
    Q_OBJECT
public:
    static QColor unansweredColour();
    static QColor rightColour() { return QColor(0, 128, 0); }
    static QColor wrongColour() { return QColor(255, 0, 0); }
    static QColor colourOf(QuestionResult result);

    SheetButton(int number, QWidget* parent);
    int number() const { return number_; }
    QColor colour() const { return colour_; }
    void setColour(const QColor& colour);

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int number_;
    QColor colour_;
};

} // namespace practice
