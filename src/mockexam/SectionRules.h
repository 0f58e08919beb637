#pragma once

#include <QList>
#include <QString>

#include <array>

namespace mockexam {

// Rows and unanswered rows of the paper's four sections, in paper order: single choice (type 1), multiple choice
// (2), shared-stem sub-questions (99), case sub-questions (88). A paper without a section counts 0 for it.
struct SectionCounts {
    std::array<qint64, 4> rows{};
    std::array<qint64, 4> unanswered{};

    // The last page of section i (0-based): E1 = T1, E2 = E1 + T2, ...
    qint64 end(int i) const;
};

enum class SectionNotice { MultipleChoice, SharedStem, CaseAnalysis };

struct MoveDecision {
    bool allowed = true;
    QList<SectionNotice> notices; // to show, in this order, whether or not the move is allowed
};

// The real test's section rules. A section with unanswered questions cannot be left, forwards or backwards, except
// that the last section only forbids going back; moves within a section are free; a complete section may be left
// for any later one by an answer-sheet click. Each section's instructions are shown once per examination, when the
// candidate first crosses into it.
class SectionRules {
public:
    // Evaluates every rule for a move from page a to page b; notices shown here are not shown again.
    MoveDecision check(qint64 a, qint64 b, const SectionCounts& counts);
    // A new examination: every notice may be shown again.
    void reset() { shown_ = {}; }

    static QString refusalText();
    static QString noticeText(SectionNotice notice);

private:
    std::array<bool, 3> shown_{};
};

} // namespace mockexam
