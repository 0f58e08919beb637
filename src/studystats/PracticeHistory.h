#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>

namespace store {
class Connection;
} // namespace store

namespace studystats {

using Clock = std::function<QDateTime()>;

// A question as the history knows it: its LEVEL_ID and the type of the chapter or node it was answered under, which
// says which table it lives in.
struct QuestionKey {
    qint64 levelId = 0;
    qint64 levelType = 0;
    friend bool operator==(const QuestionKey&, const QuestionKey&) = default;
};

// One answer as the page judged it.
struct AnswerRecord {
    qint64 levelId = 0;
    qint64 levelType = 0;
    qint64 treeId = 0;
    QString answer; // the letters ticked, in order ("AC")
    bool right = false;
};

// Every answer given in a practice window or the collections view, one row each, in a table of the program's own
// (created on first use). The bank's own tables are not touched. Database errors propagate as store::DbError.
class PracticeHistory {
public:
    static constexpr const char* kTable = "TBL_PRACTICE_HISTORY";
    static constexpr const char* kTimeFormat = "yyyy-MM-dd hh:mm:ss";
    // Longer answers are cut: bank letters are single characters, so only damaged data gets near it.
    static constexpr int kMaxAnswerLength = 32;

    explicit PracticeHistory(store::Connection& db, Clock now = {});

    // Appends one answer; one prepared insert. Returns the row's HISTORY_ID.
    qint64 append(const AnswerRecord& answer);
    // Rewrites the answer of a row (a multiple choice still being ticked is one answer).
    void revise(qint64 historyId, const QString& answer, bool right);

    // The questions to consolidate: every question whose last wrong answer has been followed by fewer than two right
    // ones. With the chapter of that wrong answer, in the order they were last got wrong.
    struct Listed {
        QuestionKey question;
        qint64 treeId = 0;
    };
    QList<Listed> toConsolidate();
    qint64 countToConsolidate();

    // The same list as a statement for use inside others: columns LEVEL_TYPE, LEVEL_ID, TREE_ID; no parameters.
    static QString consolidationSql();

    // The list as it stands now, kept in a temporary table of this connection (kListTable: LEVEL_TYPE, LEVEL_ID,
    // TREE_ID) for the collections view to browse: its tree and pages read it many times, the history once.
    static constexpr const char* kListTable = "PRACTICE_CONSOLIDATE";
    void takeListSnapshot();

    // Makes sure the table and its indexes exist (statements that read it need them).
    void ensureTable();

    const Clock& clock() const { return now_; }

private:
    bool tableExists();
    qint64 insert(const AnswerRecord& answer);

    store::Connection& db_;
    Clock now_;
};

} // namespace studystats
