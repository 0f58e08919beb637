/*
 * Keeps the result of each answered question by number and builds the counter captions from the
 * count.
 */
#include "practice/PracticeState.h"

namespace practice {

bool PracticeState::record(qint64 n, const QString& pageResult) {
    if (n < 1 || n > total_) {
        return false;
    }
    QuestionResult r;
    if (pageResult == QLatin1String("right")) {
        r = QuestionResult::Right;
    } else if (pageResult == QLatin1String("error")) {
        r = QuestionResult::Wrong;
    } else {
        return false;
    }
    // Recording the same result again returns false; a change from Right to Wrong, or back,
    // returns true.
    const auto it = results_.find(n);
    if (it != results_.end() && *it == r) {
        return false;
    }
    results_.insert(n, r);
    return true;
}

// This fixed caption is spaced differently from answeredCaption with a count of 0.
QString PracticeState::initialAnsweredCaption() {
    return QStringLiteral("已完成： 0 题");
}

QString PracticeState::answeredCaption() const {
    return QStringLiteral("已完成：%1题").arg(answered());
}

QString PracticeState::unansweredCaption() const {
    return QStringLiteral("未完成：%1题").arg(unanswered());
}

QString PracticeState::totalCaption() const {
    return QStringLiteral("共    计：%1题").arg(total_);
}

} // namespace practice
