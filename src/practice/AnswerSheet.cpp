/*
 * Numbered answer-sheet button whose background colour follows its question's QuestionResult.
 */
#include "practice/AnswerSheet.h"

namespace practice {

// Open, and any value not listed, falls through to the unanswered colour.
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

// The button shows the number, has object name "Dy_panel" plus the number, and is 27 by 27.
SheetButton::SheetButton(int number, QWidget* parent)
    : ColourButton(QString::number(number), QStringLiteral("Dy_panel%1").arg(number), QSize(27, 27), parent),
      number_(number) {}

} // namespace practice
