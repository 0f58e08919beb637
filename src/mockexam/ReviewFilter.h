#pragma once

#include "mockexam/ExamPaper.h"

#include <QList>

#include <optional>

namespace mockexam {

// Which pages the moves of the review visit: every page, or with "只看错题" only the wrong ones. A page is wrong when
// it lost its points: answered wrongly, or not answered at all, which scores nothing either.
class ReviewFilter {
public:
    static bool isWrong(qint64 state) { return state != AnswerState::Right; }

    bool onlyWrong() const { return onlyWrong_; }
    void setOnlyWrong(bool on) { onlyWrong_ = on; }

    bool visits(const SheetRow& row) const { return !onlyWrong_ || isWrong(row.state); }
    // The page that one step from page `from` reaches (direction +1 next, -1 previous) among the pages in paper
    // order; nullopt when no visited page lies that way.
    std::optional<qint64> step(const QList<SheetRow>& pages, qint64 from, int direction) const;

private:
    bool onlyWrong_ = false;
};

} // namespace mockexam
