#pragma once

#include <QPoint>
#include <QtGlobal>

namespace practice {

// The answer sheet lists at most this many buttons. A chapter's count is its highest question number, so one absurd
// number in a bank would otherwise ask for millions of buttons; the counters still use the full count.
inline constexpr qint64 kMaxSheetButtons = 5000;

// How many buttons a chapter of `total` questions gets on its sheet.
qint64 sheetButtonCount(qint64 total);

// Where answer-sheet button n (from 1) of a sheet of `total` buttons stands: six a row at x 10, 40, ... 160. The
// first row's top and the row pitch come from a table of bands of totals; the pitch is kept between 30 and 40 px so
// rows neither overlap (small chapters) nor drift apart (large ones). Any n and total give a point on the sheet.
QPoint answerSheetPosition(qint64 n, qint64 total);

} // namespace practice
