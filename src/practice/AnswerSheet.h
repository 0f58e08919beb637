#pragma once

#include "common/ColourButton.h"
#include "practice/PracticeState.h"

namespace practice {

// One numbered answer-sheet button; its background colour is the state of its question.
class SheetButton : public common::ColourButton {
    Q_OBJECT
public:
    static QColor unansweredColour() { return plainColour(); }
    static QColor rightColour() { return QColor(0, 128, 0); }
    static QColor wrongColour() { return QColor(255, 0, 0); }
    static QColor colourOf(QuestionResult result);

    SheetButton(int number, QWidget* parent);
    int number() const { return number_; }

private:
    int number_;
};

} // namespace practice
