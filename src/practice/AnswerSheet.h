#pragma once

#include <QColor>
#include <QLabel>
#include <QPoint>

namespace practice {

// Where answer-sheet button n (from 1) of a sheet of `total` buttons stands: six a row, the row pitch growing with
// the number of questions inside each band of totals.
QPoint answerSheetPosition(int n, int total);

// One numbered answer-sheet button; its background colour is the state of its question.
class SheetButton : public QLabel {
    Q_OBJECT
public:
    static QColor unansweredColour();
    static QColor rightColour() { return QColor(0, 128, 0); }
    static QColor wrongColour() { return QColor(255, 0, 0); }

    SheetButton(int number, QWidget* parent);
    int number() const { return number_; }
    QColor colour() const { return colour_; }
    void setColour(const QColor& colour);

Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int number_;
    QColor colour_;
};

} // namespace practice
