/*
 * Keeps the user's lists in two tables: tbl_collect holds the rows per question and list, and
 * COLLECT_TREE holds copies of the question-tree nodes they hang under. Every write goes through
 * asOneChange, which runs it under a savepoint. On failure it also drops the rows appended
 * meanwhile to Qry_Tree_KsProblem, so the shown tree matches the file. Adding operations insert a
 * row, then call AddCollectTreePath, which copies up to three nodes from ICOM_QUESTION_TREE_TABLE.
 * Removing a favourite calls PruneCollectTreePath to delete nodes left without favourites.
 */
#include "collections/CollectionStore.h"

#include "store/Query.h"
#include "store/SqlText.h"
#include "store/unt_DmQx.h"

#include <exception>
#include <optional>

namespace collections {

namespace {

// The question tree has three levels; a node path is the question's node, its parent and its grandparent.
constexpr int kPathLength = 3;
// A parent id of -1 marks the top of the question tree; a treeId of -1 is never looked up.
constexpr qint64 kTopParent = -1;

} // namespace

struct CollectionStore::TreeNode {
    QVariant parent;
    QVariant subject;
    QVariant title;
    QVariant levelType;

    // The next node up, or nothing at the top (or when the row names no parent).
    std::optional<qint64> parentId() const {
        // A column that holds no decimal id counts as no parent, the same as -1.
        if (store::decimalId(parent).isEmpty()) {
            return std::nullopt;
        }
        const qint64 id = store::wholeNumber(parent);
        return id == kTopParent ? std::nullopt : std::optional<qint64>(id);
    }
};

store::Connection& CollectionStore::db() {
    return dm_.connection();
}

qint64 CollectionStore::scalar(const QString& sql, const QVariantList& params) {
    const store::ResultSet result = db().select(sql, params);
    // With no row or no column the result is 0, so a caller always gets a number.
    return result.rows.empty() || result.rows.front().empty() ? 0 : store::wholeNumber(result.rows.front().front());
}

bool CollectionStore::readTreeNode(qint64 treeId, TreeNode& node) {
    const store::ResultSet result =
        db().select(QStringLiteral("select ICO_TREE_ID, SUBJECT_ID, TREE_TITLE, LEVEL_TYPE from "
                                   "ICOM_QUESTION_TREE_TABLE where tree_id=?"),
                    {treeId});
    if (result.rows.empty()) {
        return false;
    }
    const std::vector<QVariant>& row = result.rows.front();
    // Columns are taken by position, in the select's order: parent, subject, title, type.
    node.parent = row.at(0);
    node.subject = row.at(1);
    node.title = row.at(2);
    node.levelType = row.at(3);
    return true;
}

void CollectionStore::appendCollectRow(qint64 levelId, qint64 levelType, qint64 treeId, store::FunctionType kind) {
    db().execute(QStringLiteral("insert into tbl_collect (level_id, LEVEL_TYPE, tree_id, FUNCTION_TYPE) "
                                "values (?, ?, ?, ?)"),
                 {levelId, levelType, treeId, static_cast<int>(kind)});
}

qint64 CollectionStore::CountCollected(store::FunctionType kind, qint64 levelId, qint64 levelType) {
    return scalar(
        QStringLiteral("select count(*) from tbl_collect where FUNCTION_TYPE=? and LEVEL_ID=? and LEVEL_TYPE=?"),
        {static_cast<int>(kind), levelId, levelType});
}

qint64 CollectionStore::CountNotes(qint64 levelId) {
    // There is no type filter, unlike CountCollected, so a note saved under any type counts.
    return scalar(QStringLiteral("select count(*) from tbl_collect where  FUNCTION_TYPE=2 and LEVEL_ID=?"), {levelId});
}

void CollectionStore::asOneChange(const std::function<void()>& write) {
    store::Query& nodes = dm_.Qry_Tree_KsProblem;
    // The tree query's state before the write, restored only when the write fails.
    const bool wasOpen = nodes.isOpen();
    const int rowsBefore = nodes.rowCount();
    const int selected = nodes.currentRow();
    std::exception_ptr failure;
    {
        // The change is kept only when release() is reached. On an exception, the savepoint leaves
        // scope unreleased before the tree's rows are restored.
        store::Savepoint change(db());
        try {
            write();
            change.release();
            return;
        } catch (...) {
            // The exception is held so that the savepoint's scope ends first; the rows are
            // restored after it and the error is rethrown to the caller.
            failure = std::current_exception();
        }
    }
    // Undone in the file: the nodes appended to the tree's rows go as well, and the selected node stays.
    if (wasOpen) {
        // Rows appended during the write are discarded from the old row count onward. If the query
        // was closed before, AddCollectTreePath opened it, so it is closed again.
        nodes.discardRowsFrom(rowsBefore);
        nodes.setCurrentRow(selected);
    } else {
        nodes.close();
    }
    std::rethrow_exception(failure);
}

void CollectionStore::AddFavourite(const QuestionContext& question) {
    asOneChange([&] {
        appendCollectRow(question.levelId, question.levelType, question.treeId, store::Favourite);
        AddCollectTreePath(store::Favourite, question.treeId);
    });
}

void CollectionStore::RemoveFavourite(const QuestionContext& question) {
    asOneChange([&] {
        // Deletes by level id alone, so favourites of the question under other nodes or types go
        // too; pruning, though, covers only this context's node.
        db().execute(QStringLiteral("delete from tbl_collect where  FUNCTION_TYPE=1 and LEVEL_ID=?"),
                     {question.levelId});
        PruneCollectTreePath(question.treeId);
    });
}

QString CollectionStore::ReadNote(qint64 levelId) {
    const store::ResultSet result =
        db().select(QStringLiteral("select notes from tbl_collect where level_id=? and FUNCTION_TYPE=2"), {levelId});
    return result.rows.empty() ? QString() : result.rows.front().front().toString();
}

void CollectionStore::SaveNote(const QuestionContext& question, const QString& text) {
    asOneChange([&] { writeNote(question, text); });
}

void CollectionStore::writeNote(const QuestionContext& question, const QString& text) {
    // A null text is stored as an empty string, so the notes column gets '' rather than NULL.
    const QString note = text.isNull() ? QString(QLatin1String("")) : text;
    // Rewrite the first note row whenever there is one: appending beside two old rows would leave the reader
    // (first row) on an old text.
    const store::ResultSet existing = db().select(
        QStringLiteral("select rowid from tbl_collect where level_id=? and FUNCTION_TYPE=2"), {question.levelId});
    if (!existing.rows.empty()) {
        // Rewriting also moves the note to the current type and node; any further note rows are
        // left as they are.
        db().execute(QStringLiteral("update tbl_collect set LEVEL_TYPE=?, tree_id=?, notes=? where rowid=?"),
                     {question.levelType, question.treeId, note, existing.rows.front().front()});
    } else {
        db().execute(QStringLiteral("insert into tbl_collect (level_id, LEVEL_TYPE, tree_id, FUNCTION_TYPE, notes) "
                                    "values (?, ?, ?, ?, ?)"),
                     {question.levelId, question.levelType, question.treeId, static_cast<int>(store::Note), note});
    }
    // This runs on a rewrite too; AddCollectTreePath stops at once when the node is already
    // present.
    AddCollectTreePath(store::Note, question.treeId);
}

void CollectionStore::AddWrongAnswer(qint64 levelId, qint64 sectionType, qint64 treeId) {
    // The duplicate check runs before asOneChange and matches the level id under list 3, whatever
    // the type or node.
    if (scalar(QStringLiteral("select count(*) from tbl_collect where level_id=? and FUNCTION_TYPE=3"), {levelId}) >
        0) {
        return;
    }
    asOneChange([&] {
        appendCollectRow(levelId, sectionType, treeId, store::WrongAnswer);
        AddCollectTreePath(store::WrongAnswer, treeId);
    });
}

void CollectionStore::ClearCollection(store::FunctionType kind) {
    const int code = static_cast<int>(kind);
    asOneChange([&] {
        // The list's nodes and rows go in one change; other lists are untouched.
        db().execute(QStringLiteral("delete from  COLLECT_TREE where  FUNCTION_TYPE=?"), {code});
        db().execute(QStringLiteral("delete from  tbl_collect where  FUNCTION_TYPE=?"), {code});
    });
}

void CollectionStore::AddSearchHit(store::FunctionType kind, qint64 levelId, qint64 searchType, qint64 treeId) {
    asOneChange([&] {
        appendCollectRow(levelId, searchType, treeId, kind);
        AddCollectTreePath(kind, treeId);
    });
}

void CollectionStore::AddCollectTreePath(store::FunctionType kind, qint64 treeId) {
    store::Query& nodes = dm_.Qry_Tree_KsProblem;
    // The tree's query is opened first so that new nodes can be appended to its rows.
    nodes.open();
    // The collections view takes its context from the current row; appending must not move it to a new node.
    const int selected = nodes.currentRow();
    std::optional<qint64> x = treeId == kTopParent ? std::nullopt : std::optional<qint64>(treeId);
    // Example: chapter 30 under 20 under 10, none present, adds 30, 20 and 10. If 20 is already
    // present, only 30 is added. The walk never goes past three nodes.
    for (int step = 0; step < kPathLength && x; ++step) {
        if (scalar(QStringLiteral("select count(*) from COLLECT_TREE where  FUNCTION_TYPE=? and tree_id=?"),
                   {static_cast<int>(kind), *x}) > 0) {
            break;
        }
        TreeNode node;
        if (!readTreeNode(*x, node)) {
            break;
        }
        // Appends go into the query when it is editable; otherwise the node is inserted into
        // COLLECT_TREE directly, so the file gets it either way.
        if (!nodes.isEditable()) {
            // The tree shows a list worked out from the history, whose rows are no COLLECT_TREE rows.
            db().execute(QStringLiteral("insert into COLLECT_TREE (TREE_ID, ICO_TREE_ID, SUBJECT_ID, TREE_TITLE, "
                                        "LEVEL_TYPE, FUNCTION_TYPE) values (?, ?, ?, ?, ?, ?)"),
                         {*x, node.parent, node.subject, node.title, node.levelType, static_cast<int>(kind)});
            x = node.parentId();
            continue;
        }
        nodes.append();
        nodes.setValue(QStringLiteral("TREE_ID"), *x);
        nodes.setValue(QStringLiteral("ICO_TREE_ID"), node.parent);
        nodes.setValue(QStringLiteral("SUBJECT_ID"), node.subject);
        nodes.setValue(QStringLiteral("TREE_TITLE"), node.title);
        nodes.setValue(QStringLiteral("LEVEL_TYPE"), node.levelType);
        nodes.setValue(QStringLiteral("FUNCTION_TYPE"), static_cast<int>(kind));
        // Posting writes the appended node, so the tree fed by this query shows it at once.
        nodes.post();
        x = node.parentId();
    }
    // Callers and the view read the question's context from the current row, so it is set back
    // after the appends.
    nodes.setCurrentRow(selected);
}

void CollectionStore::PruneCollectTreePath(qint64 treeId) {
    std::optional<qint64> x = treeId == kTopParent ? std::nullopt : std::optional<qint64>(treeId);
    for (int step = 0; step < kPathLength && x; ++step) {
        // Step 0 asks whether favourites still hang on the node itself; later steps ask whether
        // any favourite node still names this node as its parent. Example: removing the last
        // favourite of node 30 deletes 30, and its parent 20 goes only if no other favourite node
        // lies under it.
        const qint64 stillNeeded =
            step == 0
                ? scalar(QStringLiteral(" select count(*) from tbl_collect where  FUNCTION_TYPE=1 and tree_id=?"), {*x})
                : scalar(QStringLiteral(" select count(*) from COLLECT_TREE where  FUNCTION_TYPE=1 and  ICO_TREE_ID=?"),
                         {*x});
        if (stillNeeded > 0) {
            break;
        }
        db().execute(QStringLiteral("delete from COLLECT_TREE where FUNCTION_TYPE=1 and tree_id=?"), {*x});
        TreeNode node;
        // A node missing from the question tree ends the walk once it has been deleted.
        x = readTreeNode(*x, node) ? node.parentId() : std::nullopt;
    }
}

} // namespace collections
