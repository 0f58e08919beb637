#pragma once

#include "mockexam/PaperCodes.h"

#include <QString>

namespace mockexam {

// The two notices shown when an examination starts: the parts of the paper, then the rules of its first part.
// Lines are separated by a carriage return.
QString partsNotice(PaperLevel level);
QString firstPartNotice(PaperLevel level);

} // namespace mockexam
