/*
 * Filters a page's judgements into history rows. open_ keeps the last question answered on the
 * page, so that a growing multiple-choice answer revises that row instead of appending.
 */
#include "studystats/AnswerRecorder.h"

namespace studystats {

AnswerRecorder::AnswerRecorder(store::Connection& db, Clock now) : history_(db, std::move(now)) {}

bool AnswerRecorder::record(const AnswerRecord& where, const PageJudgement& judgement) {
    const bool right = judgement.result == u"right";
    if ((!right && judgement.result != u"error") || judgement.answer.isEmpty()) {
        return false;
    }
    const QuestionKey question{where.levelId, where.levelType};
    // A different question, or a single choice re-ticked with a new answer, falls through and
    // appends a new row.
    if (open_ && open_->question == question) {
        if (open_->answer == judgement.answer) {
            return false;
        }
        if (judgement.multiple) {
            history_.revise(open_->historyId, judgement.answer, right);
            open_->answer = judgement.answer;
            return true;
        }
    }
    AnswerRecord row = where;
    row.answer = judgement.answer;
    row.right = right;
    // The new row becomes the open answer, so later ticks of this question are compared against
    // it.
    open_ = OpenAnswer{question, history_.append(row), judgement.answer};
    return true;
}

} // namespace studystats
