#pragma once

#include "collections/FavouriteClaims.h"

#include <QHash>
#include <QString>

namespace practice {

// The result of the candidate's last answer to a question.
enum class QuestionResult { Open, Right, Wrong };

// What the candidate has done in one practice window: the result of each question of the chapter, and the
// counters derived from them. Only answered questions take memory, so any chapter size costs the same.
class PracticeState {
public:
    explicit PracticeState(qint64 total = 0) : total_(total > 0 ? total : 0) {}

    qint64 total() const { return total_; }
    // Records the page's result value of question n: "right" or "error". Other values, and numbers outside
    // 1..total, change nothing. A question once answered never returns to open. Returns whether n changed.
    bool record(qint64 n, const QString& pageResult);
    QuestionResult result(qint64 n) const { return results_.value(n, QuestionResult::Open); }
    qint64 answered() const { return results_.size(); }
    qint64 unanswered() const { return total_ - answered(); }

    // The counter captions.
    static QString initialAnsweredCaption();
    QString answeredCaption() const;
    QString unansweredCaption() const;
    QString totalCaption() const;

    // One favourite toggle per question at a time (see FavouriteClaims).
    using FavouriteClaim = collections::FavouriteClaims::Claim;
    FavouriteClaim claimFavouriteToggle(qint64 levelId) { return favouriteClaims_.claim(levelId); }
    bool favouriteTogglePending(qint64 levelId) const { return favouriteClaims_.pending(levelId); }

private:
    qint64 total_;
    QHash<qint64, QuestionResult> results_;
    collections::FavouriteClaims favouriteClaims_;
};

} // namespace practice
