#pragma once

#include "store/QuestionTypes.h"

#include <QString>
#include <QVariantList>
#include <functional>

namespace store {
class Connection;
class Query;
class TDm_Sqlite;
} // namespace store

namespace collections {

// A question as the window that shows it knows it: the question, and the type and question-tree node of the chapter
// (practice window) or collections node (collections view) it is shown under.
struct QuestionContext {
    qint64 levelId = 0;
    qint64 levelType = 0;
    qint64 treeId = 0;
};

// The user's lists (favourites, notes, wrong answers, search hits): the rows of tbl_collect and, per list, the copies
// of the question-tree nodes those rows hang under in COLLECT_TREE. Every change to the two tables goes through here.
//
// The store runs its own statements on the connection; of the data module's query objects it uses only
// Qry_Tree_KsProblem, to append COLLECT_TREE nodes (so a collections tree fed by
// it shows new nodes at once). Identifiers are bound as parameters, never spliced, so the statements are prepared
// once. Every operation that writes is one change, also inside a caller's transaction: a failing statement (or a kill)
// leaves nothing of it, neither a row without its nodes nor nodes in the tree's rows that the file lacks; the error
// (store::DbError) goes to the caller.
class CollectionStore {
public:
    explicit CollectionStore(store::TDm_Sqlite& dm) : dm_(dm) {}

    // Rows of list `kind` (favourites or notes) for the question under that type; drives the button captions.
    qint64 CountCollected(store::FunctionType kind, qint64 levelId, qint64 levelType);
    // Note rows of the question under any type.
    qint64 CountNotes(qint64 levelId);

    // Adds a favourite row (no check for an existing one), then its tree path.
    void AddFavourite(const QuestionContext& question);
    // Deletes every favourite row of the question, whatever its type or node, then prunes the context's node path.
    void RemoveFavourite(const QuestionContext& question);

    // The question's note text; empty when it has none.
    QString ReadNote(qint64 levelId);
    // Writes the question's one note row (rewritten when present; an empty text is kept as a note), then adds the
    // tree path of the notes list.
    void SaveNote(const QuestionContext& question, const QString& text);

    // A question answered wrongly in a mock examination; a question already in the list is not added again.
    void AddWrongAnswer(qint64 levelId, qint64 sectionType, qint64 treeId);
    // Empties one list, nodes and rows; the search uses it for its hits.
    void ClearCollection(store::FunctionType kind);
    // One search hit (no check for an existing row) and its tree path.
    void AddSearchHit(store::FunctionType kind, qint64 levelId, qint64 searchType, qint64 treeId);

    // Makes sure the node and its ancestors (up to three nodes) are in list `kind`. The walk ends at the first node
    // already present, at a top node, and at a node the question tree lacks; a node -1 is never looked up.
    void AddCollectTreePath(store::FunctionType kind, qint64 treeId);
    // After a favourite removal: deletes the node when no favourite is left on it, then each ancestor that has no
    // child node left, stopping at the first that is still needed or at the top.
    void PruneCollectTreePath(qint64 treeId);

private:
    struct TreeNode;
    store::Connection& db();
    qint64 scalar(const QString& sql, const QVariantList& params);
    bool readTreeNode(qint64 treeId, TreeNode& node);
    void appendCollectRow(qint64 levelId, qint64 levelType, qint64 treeId, store::FunctionType kind);
    // Runs `write` as one change (see the class comment).
    void asOneChange(const std::function<void()>& write);
    void writeNote(const QuestionContext& question, const QString& text);

    store::TDm_Sqlite& dm_;
};

} // namespace collections
