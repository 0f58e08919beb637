#pragma once

#include <QString>
#include <array>
#include <optional>

namespace store {
class Connection;
}

namespace feedback {

// A report on a faulty question: the question, the type of the chapter or collections node it was shown under, the
// ten reasons (1 ticked, 0 not; in the order of kReasons) and the user's remark.
struct Report {
    qint64 levelId = 0;
    qint64 levelType = 0;
    std::array<int, 10> reasons{};
    QString remark;
};

// The reports kept in the bank's TBL_ERROR_FEEDBACK, one per question and type. Values are bound, never spliced;
// a failing statement throws store::DbError.
class FeedbackStore {
public:
    explicit FeedbackStore(store::Connection& db) : db_(db) {}

    // The report stored for the question under that type; none when there is none.
    std::optional<Report> read(qint64 levelId, qint64 levelType);
    // Rewrites the stored report of the question and type, or adds it when there is none.
    void write(const Report& report);

private:
    store::Connection& db_;
};

} // namespace feedback
