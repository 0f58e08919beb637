#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <memory>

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

    // Clicks on a question's favourite button are handled one at a time: a click that arrives while the previous
    // toggle of that question is still being handled is dropped. The claim holds the question until destroyed; it
    // may outlive the state.
    class FavouriteClaim {
    public:
        FavouriteClaim() = default;
        FavouriteClaim(FavouriteClaim&& other) noexcept;
        FavouriteClaim& operator=(FavouriteClaim&& other) noexcept;
        ~FavouriteClaim();
        explicit operator bool() const { return !pending_.expired(); }

    private:
        friend class PracticeState;
        FavouriteClaim(std::weak_ptr<QSet<qint64>> pending, qint64 levelId)
            : pending_(std::move(pending)), levelId_(levelId) {}
        void release();
        std::weak_ptr<QSet<qint64>> pending_;
        qint64 levelId_ = 0;
    };
    // An empty claim when a toggle of the question is being handled.
    FavouriteClaim claimFavouriteToggle(qint64 levelId);
    bool favouriteTogglePending(qint64 levelId) const { return pending_->contains(levelId); }

private:
    qint64 total_;
    QHash<qint64, QuestionResult> results_;
    std::shared_ptr<QSet<qint64>> pending_ = std::make_shared<QSet<qint64>>();
};

} // namespace practice
