#pragma once

#include "pages/PageTemplate.h"
#include "studystats/PracticeHistory.h"

#include <QString>
#include <optional>

namespace studystats {

using pages::PageJudgement;

// Turns the judgements of one page into history rows. A page judges at every tick; the history keeps answers:
// - a judgement without a verdict or without a ticked choice is no answer;
// - ticking the same question again without changing the answer (a second click on the ticked choice) adds nothing;
// - a multiple choice being ticked letter by letter is one answer: while no other question was answered in between,
//   each tick rewrites the row of the first one;
// - anything else is a new answer and appends a row.
class AnswerRecorder {
public:
    explicit AnswerRecorder(store::Connection& db, Clock now = {});

    // Returns whether the history changed.
    bool record(const AnswerRecord& where, const PageJudgement& judgement);
    // A new page: nothing answered on it yet.
    void newPage() { open_.reset(); }

private:
    struct OpenAnswer {
        QuestionKey question;
        qint64 historyId = 0;
        QString answer;
    };

    PracticeHistory history_;
    std::optional<OpenAnswer> open_;
};

} // namespace studystats
