/*
 * Sizes and places the buttons of an answer sheet; both functions clamp their inputs, so any count
 * gives a bounded result.
 */
#include "practice/SheetLayout.h"

#include <algorithm>
#include <limits>

namespace practice {

qint64 sheetButtonCount(qint64 total) {
    // A negative total gives 0 buttons, and 8,000 gives 5,000.
    return std::clamp<qint64>(total, 0, kMaxSheetButtons);
}

QPoint answerSheetPosition(qint64 n, qint64 total) {
    struct Band {
        qint64 upTo;
        int a, b;
    };
    static constexpr Band bands[] = {{20, 96, 15},   {30, 105, 5},   {50, 110, 0},    {60, 130, -20}, {70, 140, -30},
                                     {80, 150, -40}, {90, 170, -55}, {100, 180, -60}, {110, 180, -70}};
    int a = 200;
    int b = -90;
    for (const Band& band : bands) {
        // The first band whose upTo is not below total wins; totals above 110 keep a 200 and b
        // -90. For example, total 25 picks a 105 and b 5, so the pitch is clamp(30) = 30. Button 7
        // (index 6) then stands at x 10, y 110 + 30 = 140.
        if (total <= band.upTo) {
            a = band.a;
            b = band.b;
            break;
        }
    }
    // The band's pitch is total + b; both operands are bounded before they meet.
    const qint64 pitch = std::clamp<qint64>(std::clamp<qint64>(total, 0, 1000) + b, 30, 40);
    const qint64 index = std::clamp<qint64>(n, 1, std::numeric_limits<qint64>::max() / 64) - 1;
    const qint64 top = (a + b) + (index / 6) * pitch;
    const int left = static_cast<int>(index % 6) * 30 + 10;
    return {left, static_cast<int>(std::min<qint64>(top, std::numeric_limits<int>::max()))};
}

} // namespace practice
