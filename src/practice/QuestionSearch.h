#pragma once

#include <QString>

namespace store {
class TDm_Sqlite;
}
namespace collections {
class CollectionStore;
}

namespace practice {

// The kinds of question the user ticked, searched in this order.
struct SearchKinds {
    bool single = false;
    bool multiple = false;
    bool caseAnalysis = false;

    bool any() const { return single || multiple || caseAnalysis; }
};

// How a search ended; every outcome but Done and NoKind comes with its notice.
enum class SearchOutcome {
    NoKind,   // nothing ticked: the previous hits stay
    TooShort, // the hits are gone, nothing was searched
    Failed,   // a statement failed: the hits stored before it stay
    Done,
};

struct SearchResult {
    SearchOutcome outcome = SearchOutcome::Done;
    int stored = 0; // hits stored in the search list
};

// The question search: every question whose stem or one of whose choices contains a text, within the ticked
// kinds, replaces the search hits (list 4). The text is bound, never spliced, and matched literally: "%", "_",
// quotes and backslashes are characters like any other; Latin letters match without regard to case. A case
// found through several of its sub-questions is stored once.
class QuestionSearch {
public:
    QuestionSearch(store::TDm_Sqlite& dm, collections::CollectionStore& store) : dm_(dm), store_(store) {}

    // The text searched for: what was typed, without blanks and control characters at either end.
    static QString searchText(const QString& typed);
    // Characters as the user counts them (a character outside the BMP counts one).
    static qsizetype characterCount(const QString& text);
    static constexpr qsizetype kMinimumLength = 3;

    SearchResult run(const QString& typed, SearchKinds kinds);

    // The notice of an outcome; empty for Done.
    static QString message(SearchOutcome outcome);

private:
    // The statement and its bound value that find the questions of one kind (1 single, 2 multiple, 3 case
    // analysis) containing `text`. Rows: level_id, tree_id and, for cases, upper_level_id.
    struct Statement {
        QString sql;
        QString pattern;
    };
    static Statement statement(int searchType, const QString& text);
    int storeHits(int searchType, const QString& text);

    store::TDm_Sqlite& dm_;
    collections::CollectionStore& store_;
};

} // namespace practice
