/*
 * Exercises CollectionStore on the small kBank tree. Each test gets a fresh program folder, data
 * module and store from init, and cleanup drops them in reverse order. Store operations add,
 * rewrite, remove or clear rows of tbl_collect for one list (FUNCTION_TYPE), and copy the
 * question's node path from ICOM_QUESTION_TREE_TABLE into COLLECT_TREE under that list. The tests
 * read both tables back through nodes, rows and snapshot. They check that paths are shared and
 * pruned per list, that walks stop at a top node or a missing one, that open query objects keep
 * their state, and that a change failing partway through leaves everything as before.
 */
#include "collections/CollectionStore.h"
#include "store/Connection.h"
#include "store/DbError.h"
#include "store/Query.h"
#include "store/unt_DmQx.h"
#include "support/TestBank.h"

#include <QtTest>
#include <memory>

using collections::CollectionStore;
using collections::QuestionContext;

namespace {

// Three-level tree 1 > 10 > {100, 101}, 1 > 11 > 110; a two-level tree 2 > 20; a chapter 300 whose parent 30 is
// missing; and a row with TREE_ID -1 that a walk would copy if it ever looked the top's parent up.
const QByteArray kBank = R"({
 "ICOM_QUESTION_TREE_TABLE": [
   {"TREE_ID": 1, "ICO_TREE_ID": -1, "SUBJECT_ID": 7, "TREE_TITLE": "药学专业知识", "LEVEL_TYPE": 0, "ORDERNUMBER": 1},
   {"TREE_ID": 10, "ICO_TREE_ID": 1, "SUBJECT_ID": 7, "TREE_TITLE": "药理学", "LEVEL_TYPE": 0, "ORDERNUMBER": 2},
   {"TREE_ID": 100, "ICO_TREE_ID": 10, "SUBJECT_ID": 7, "TREE_TITLE": "第1章", "LEVEL_TYPE": 1, "ORDERNUMBER": 3},
   {"TREE_ID": 101, "ICO_TREE_ID": 10, "SUBJECT_ID": 7, "TREE_TITLE": "第2章", "LEVEL_TYPE": 1, "ORDERNUMBER": 4},
   {"TREE_ID": 11, "ICO_TREE_ID": 1, "SUBJECT_ID": 7, "TREE_TITLE": "药剂学", "LEVEL_TYPE": 0, "ORDERNUMBER": 5},
   {"TREE_ID": 110, "ICO_TREE_ID": 11, "SUBJECT_ID": 7, "TREE_TITLE": "第1章", "LEVEL_TYPE": 2, "ORDERNUMBER": 6},
   {"TREE_ID": 2, "ICO_TREE_ID": -1, "SUBJECT_ID": 8, "TREE_TITLE": "基础知识", "LEVEL_TYPE": 0, "ORDERNUMBER": 7},
   {"TREE_ID": 20, "ICO_TREE_ID": 2, "SUBJECT_ID": 8, "TREE_TITLE": "第1章", "LEVEL_TYPE": 1, "ORDERNUMBER": 8},
   {"TREE_ID": 300, "ICO_TREE_ID": 30, "SUBJECT_ID": 9, "TREE_TITLE": "孤章", "LEVEL_TYPE": 1, "ORDERNUMBER": 9},
   {"TREE_ID": -1, "ICO_TREE_ID": -1, "SUBJECT_ID": 0, "TREE_TITLE": "不应出现", "LEVEL_TYPE": 0, "ORDERNUMBER": 0}]
})";

// "1001@100" is question 1001 on node 100 under type 1; "1001@100#4" under type 4.
QuestionContext question(const QString& text) {
    // Splits "levelId@treeId#type". For "1001@100#4" the first split gives "1001" and "100#4", and
    // the second gives "100" and "4", so question 1001 is on node 100 under type 4. With no '#'
    // the type is 1. A text with no '@', such as the empty one the "clear" operation passes, gives
    // node 0.
    const QStringList levelAndRest = text.split('@');
    const QStringList treeAndType = levelAndRest.value(1).split('#');
    // The braces follow the order levelId, type, treeId, the same order used by the q{2001, 1,
    // treeId} in the walk test.
    return {levelAndRest.value(0).toLongLong(), treeAndType.size() > 1 ? treeAndType.at(1).toLongLong() : 1,
            treeAndType.value(0).toLongLong()};
}

} // namespace

class TestCollections : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void favouriteAddsItsPathOnce();
    void walkStopsAtTopAndAtMissingNodes_data();
    void walkStopsAtTopAndAtMissingNodes();
    void newNodesShowInOpenTreeWithoutMovingSelection();
    void removalPrunesUpwards_data();
    void removalPrunesUpwards();
    void noteIsRewrittenNotDuplicated_data();
    void noteIsRewrittenNotDuplicated();
    void wrongAnswerIsListedOnce();
    void clearingSearchHitsLeavesOtherLists();
    void sharedQueryObjectsAreLeftAlone();
    void failedChangeLeavesNothing_data();
    void failedChangeLeavesNothing();
    void failedChangeInsideTransactionKeepsTheRest();

private:
    // TREE_IDs of one list's nodes, sorted.
    QList<qint64> nodes(int kind);
    qint64 rows(int kind, qint64 levelId = -1);
    QList<QStringList> snapshot(const QString& table, int kind);

    std::unique_ptr<testsupport::TestProgramFolder> folder_;
    std::unique_ptr<store::TDm_Sqlite> dm_;
    std::unique_ptr<CollectionStore> store_;
};

// Runs before every test function and before every data row, so each one starts from a folder
// built anew from kBank with all four lists empty.
void TestCollections::init() {
    folder_ = std::make_unique<testsupport::TestProgramFolder>(kBank);
    dm_ = std::make_unique<store::TDm_Sqlite>();
    dm_->open(folder_->appPath());
    store_ = std::make_unique<CollectionStore>(*dm_);
}

// The store was built on *dm_, and the data module opened the folder's files, so they are released
// in the reverse order of creation.
void TestCollections::cleanup() {
    store_.reset();
    dm_.reset();
    folder_.reset();
}

QList<qint64> TestCollections::nodes(int kind) {
    const store::ResultSet r =
        dm_->connection().select("select TREE_ID from COLLECT_TREE where FUNCTION_TYPE=? order by TREE_ID", {kind});
    QList<qint64> ids;
    for (const auto& row : r.rows) {
        ids << row.front().toLongLong();
    }
    return ids;
}

// levelId is bound twice. With -1 the first test is true and the whole list is counted; any other
// value counts only that question's rows, whatever their type.
qint64 TestCollections::rows(int kind, qint64 levelId) {
    const store::ResultSet r = dm_->connection().select(
        "select count(*) from tbl_collect where FUNCTION_TYPE=? and (?=-1 or level_id=?)", {kind, levelId, levelId});
    return r.rows.front().front().toLongLong();
}

// Every column as text, in insertion order, so a before/after comparison catches any changed value
// and any added or missing row.
QList<QStringList> TestCollections::snapshot(const QString& table, int kind) {
    const store::ResultSet r =
        dm_->connection().select("select * from " + table + " where FUNCTION_TYPE=? order by rowid", {kind});
    QList<QStringList> out;
    for (const auto& row : r.rows) {
        QStringList cells;
        for (const QVariant& v : row) {
            cells << v.toString();
        }
        out << cells;
    }
    return out;
}

void TestCollections::favouriteAddsItsPathOnce() {
    store_->AddFavourite(question("1001@100"));
    QCOMPARE(rows(store::Favourite, 1001), 1);
    QCOMPARE(nodes(store::Favourite), (QList<qint64>{1, 10, 100}));

    // The copied node carries its source row's parent, subject, title and level type. For TREE_ID
    // 10 that is parent 1, subject 7, 药理学 and type 0.
    const store::ResultSet copied = dm_->connection().select(
        "select ICO_TREE_ID, SUBJECT_ID, TREE_TITLE, LEVEL_TYPE from COLLECT_TREE where TREE_ID=10");
    QCOMPARE(copied.rows.size(), size_t(1));
    QCOMPARE(copied.rows.front().at(0).toLongLong(), 1);
    QCOMPARE(copied.rows.front().at(1).toLongLong(), 7);
    QCOMPARE(copied.rows.front().at(2).toString(), QString("药理学"));
    QCOMPARE(copied.rows.front().at(3).toLongLong(), 0);

    // A second question on the same node finds its path already there and adds no nodes.
    store_->AddFavourite(question("1002@100"));
    QCOMPARE(nodes(store::Favourite), (QList<qint64>{1, 10, 100}));

    // Node 101 shares 1 and 10 with the path of 100, so only 101 is added.
    store_->AddFavourite(question("1101@101"));
    QCOMPARE(nodes(store::Favourite), (QList<qint64>{1, 10, 100, 101}));
    QCOMPARE(rows(store::Favourite), 3);
    // Paths are kept per list: favourites put nothing into the notes list.
    QVERIFY(nodes(store::Note).isEmpty());

    // The caption counts look at the type as well.
    QCOMPARE(store_->CountCollected(store::Favourite, 1001, 1), 1);
    QCOMPARE(store_->CountCollected(store::Favourite, 1001, 4), 0);
    QCOMPARE(store_->CountCollected(store::Note, 1001, 1), 0);
}

void TestCollections::walkStopsAtTopAndAtMissingNodes_data() {
    QTest::addColumn<qint64>("treeId");
    QTest::addColumn<QList<qint64>>("expected");
    // From kBank: 20's parent 2 is a top node (ICO_TREE_ID -1). Node 1 is itself a top node, and
    // the TREE_ID -1 row must not be reached from it. Node 300's parent 30 has no row. Node 777
    // has no row at all, so no node is copied for it.
    QTest::newRow("two-level tree") << qint64(20) << QList<qint64>{2, 20};
    QTest::newRow("top node itself") << qint64(1) << QList<qint64>{1};
    QTest::newRow("parent missing from the tree") << qint64(300) << QList<qint64>{300};
    QTest::newRow("node missing from the tree") << qint64(777) << QList<qint64>{};
}

void TestCollections::walkStopsAtTopAndAtMissingNodes() {
    QFETCH(qint64, treeId);
    QFETCH(QList<qint64>, expected);
    const QuestionContext q{2001, 1, treeId};
    store_->AddFavourite(q);
    // The question's row is written even when no node of its path can be copied, as in the 777
    // case.
    QCOMPARE(rows(store::Favourite, 2001), 1);
    QCOMPARE(nodes(store::Favourite), expected);
    // The notes list copies the same path into rows of its own, so removing the favourite below
    // must leave those rows in place.
    store_->SaveNote(q, "n");
    QCOMPARE(nodes(store::Note), expected);

    store_->RemoveFavourite(q);
    QCOMPARE(rows(store::Favourite), 0);
    QVERIFY(nodes(store::Favourite).isEmpty());
    QCOMPARE(nodes(store::Note), expected);
}

void TestCollections::newNodesShowInOpenTreeWithoutMovingSelection() {
    // The note on 110 puts 1, 11 and 110 into the notes list; these are the three rows the open
    // query reads.
    store_->SaveNote(question("1201@110"), "x");
    store::Query& tree = dm_->Qry_Tree_KsProblem;
    tree.open("select * from COLLECT_TREE where FUNCTION_TYPE=2");
    QCOMPARE(tree.rowCount(), 3);
    tree.setCurrentRow(2);
    const qint64 selected = tree.number("TREE_ID");

    // The three favourite nodes are appended to the open query even though its where clause asks
    // for notes only. They are added from the chapter upwards, so the last row, 5, is top node 1
    // of list 1.
    store_->AddFavourite(question("1001@100"));
    QCOMPARE(tree.rowCount(), 6);
    // The selection keeps both its row and its node.
    QCOMPARE(tree.currentRow(), 2);
    QCOMPARE(tree.number("TREE_ID"), selected);
    QCOMPARE(tree.valueAt(5, "FUNCTION_TYPE").toLongLong(), 1);
    QCOMPARE(tree.valueAt(5, "TREE_ID").toLongLong(), 1);
}

void TestCollections::removalPrunesUpwards_data() {
    QTest::addColumn<QStringList>("favourites");
    QTest::addColumn<QString>("removed");
    QTest::addColumn<QList<qint64>>("remaining");
    QTest::addColumn<qint64>("rowsLeft");

    QTest::newRow("another favourite on the node")
        << QStringList{"1001@100", "1002@100"} << "1001@100" << QList<qint64>{1, 10, 100} << qint64(1);
    QTest::newRow("sibling node keeps the parent")
        << QStringList{"1001@100", "1101@101"} << "1101@101" << QList<qint64>{1, 10, 100} << qint64(1);
    // Pruning 110 also removes 11, which has no child left. It stops at 1, which still has 10.
    QTest::newRow("top keeps its other child")
        << QStringList{"1001@100", "1201@110"} << "1201@110" << QList<qint64>{1, 10, 100} << qint64(1);
    QTest::newRow("whole path") << QStringList{"1001@100"} << "1001@100" << QList<qint64>{} << qint64(0);
    // Even after the same favourite was added twice, a single removal leaves nothing.
    QTest::newRow("added twice, removed once")
        << QStringList{"1001@100", "1001@100"} << "1001@100" << QList<qint64>{} << qint64(0);
    // Removal goes by question, not by type. Both rows of 1001 (types 1 and 4) go, so node 100
    // loses its last question and is pruned, while 1 and 10 stay for 101.
    QTest::newRow("rows under other types go too")
        << QStringList{"1001@100", "1001@100#4", "1101@101"} << "1001@100" << QList<qint64>{1, 10, 101} << qint64(1);
    // Pruning from 20 climbs to its top node 2 and leaves the three-level path of 100 alone.
    QTest::newRow("two-level path") << QStringList{"2001@20", "1001@100"} << "2001@20" << QList<qint64>{1, 10, 100}
                                    << qint64(1);
}

void TestCollections::removalPrunesUpwards() {
    QFETCH(QStringList, favourites);
    QFETCH(QString, removed);
    QFETCH(QList<qint64>, remaining);
    QFETCH(qint64, rowsLeft);

    // A note on the same path: pruning touches the favourites list only.
    store_->SaveNote(question("1001@100"), "note");
    for (const QString& f : favourites) {
        store_->AddFavourite(question(f));
    }
    // Taken after all the adds, so the comparison below shows the effect of the removal alone.
    const QList<QStringList> notesBefore = snapshot("COLLECT_TREE", store::Note);

    const QuestionContext q = question(removed);
    store_->RemoveFavourite(q);
    // No row of the removed question is left, under any type.
    QCOMPARE(rows(store::Favourite, q.levelId), 0);
    QCOMPARE(nodes(store::Favourite), remaining);
    QCOMPARE(rows(store::Favourite), rowsLeft);
    QCOMPARE(snapshot("COLLECT_TREE", store::Note), notesBefore);
    QCOMPARE(rows(store::Note, 1001), 1);
}

void TestCollections::noteIsRewrittenNotDuplicated_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << "第二次";
    // An empty text is stored as an empty string, not as null, and the note row stays.
    QTest::newRow("empty keeps the note") << "";
    QTest::newRow("quotes, markup, supplementary character") << "引号 \"a\" 'b' <b>x</b> 𠮷";
    // Text that reads like a statement is stored exactly as written and deletes nothing.
    QTest::newRow("statement text") << "'); delete from tbl_collect; --";
}

void TestCollections::noteIsRewrittenNotDuplicated() {
    QFETCH(QString, text);
    const QuestionContext q = question("1001@100");
    // Before any note exists, reading gives an empty text and the count is 0.
    QCOMPARE(store_->ReadNote(1001), QString());
    QCOMPARE(store_->CountNotes(1001), 0);
    // A favourite on the same question shows that rewriting the note leaves the favourite list
    // alone.
    store_->AddFavourite(q);

    store_->SaveNote(q, "第一次");
    // The second save rewrites the first row instead of adding another one.
    store_->SaveNote(q, text);
    QCOMPARE(rows(store::Note, 1001), 1);
    QCOMPARE(store_->ReadNote(1001), text);
    QCOMPARE(store_->CountNotes(1001), 1);
    // CountCollected matches the type as well: the note was saved under type 1, so type 4 finds
    // nothing.
    QCOMPARE(store_->CountCollected(store::Note, 1001, 1), 1);
    QCOMPARE(store_->CountCollected(store::Note, 1001, 4), 0);
    QCOMPARE(nodes(store::Note), (QList<qint64>{1, 10, 100}));
    QCOMPARE(rows(store::Favourite, 1001), 1);

    // The note row records the question's type and node, here 1 and 100.
    const store::ResultSet stored =
        dm_->connection().select("select notes, LEVEL_TYPE, tree_id from tbl_collect where FUNCTION_TYPE=2");
    QCOMPARE(stored.rows.front().at(0).toString(), text);
    QVERIFY(!stored.rows.front().at(0).isNull());
    QCOMPARE(stored.rows.front().at(1).toLongLong(), 1);
    QCOMPARE(stored.rows.front().at(2).toLongLong(), 100);
}

void TestCollections::wrongAnswerIsListedOnce() {
    store_->AddWrongAnswer(1001, 7, 100);
    // Adding the same wrong answer twice keeps a single row, and its type (7 here) is stored as
    // given.
    store_->AddWrongAnswer(1001, 7, 100);
    QCOMPARE(rows(store::WrongAnswer, 1001), 1);
    QCOMPARE(nodes(store::WrongAnswer), (QList<qint64>{1, 10, 100}));
    const store::ResultSet stored =
        dm_->connection().select("select LEVEL_TYPE, tree_id from tbl_collect where FUNCTION_TYPE=3");
    QCOMPARE(stored.rows.front().at(0).toLongLong(), 7);
    QCOMPARE(stored.rows.front().at(1).toLongLong(), 100);
}

void TestCollections::clearingSearchHitsLeavesOtherLists() {
    store_->AddFavourite(question("1001@100"));
    store_->SaveNote(question("1002@100"), "n");
    store_->AddWrongAnswer(1101, 1, 101);
    store_->AddSearchHit(store::SearchHit, 1001, 1, 100);
    store_->AddSearchHit(store::SearchHit, 1001, 1, 100);
    store_->AddSearchHit(store::SearchHit, 1201, 3, 110);
    // Unlike wrong answers, search hits are not merged: 1001 is found twice, so the list holds
    // three rows.
    QCOMPARE(rows(store::SearchHit), 3);
    // The paths of 100 and 110 meet at top node 1: 1, 10, 100 and 1, 11, 110.
    QCOMPARE(nodes(store::SearchHit), (QList<qint64>{1, 10, 11, 100, 110}));

    QList<QList<QStringList>> before;
    for (int kind : {1, 2, 3}) {
        before << snapshot("tbl_collect", kind) << snapshot("COLLECT_TREE", kind);
    }
    store_->ClearCollection(store::SearchHit);
    QCOMPARE(rows(store::SearchHit), 0);
    QVERIFY(nodes(store::SearchHit).isEmpty());
    QList<QList<QStringList>> after;
    for (int kind : {1, 2, 3}) {
        after << snapshot("tbl_collect", kind) << snapshot("COLLECT_TREE", kind);
    }
    QCOMPARE(after, before);
    // No list is empty before the clear, so the equality above cannot come from comparing empty
    // lists.
    QVERIFY(!before.contains(QList<QStringList>{}));
}

// The store owns its statements: a window reading the current row of one of the data module's query objects while it
// calls the store finds that row still there.
void TestCollections::sharedQueryObjectsAreLeftAlone() {
    // In ORDERNUMBER order the rows start with TREE_ID -1 (order 0), then 1, 10 and 100. Row 3 is
    // therefore node 100, which the final check expects, out of the bank's 10 rows.
    const QString sql = QStringLiteral("select * from ICOM_QUESTION_TREE_TABLE order by ORDERNUMBER");
    for (store::Query* q : {&dm_->Qry_Temp, &dm_->Qry_Collect}) {
        q->open(sql);
        q->setCurrentRow(3);
    }
    // Every kind of store operation runs once while both query objects stay open on their row.
    store_->AddFavourite(question("1001@100"));
    store_->CountCollected(store::Favourite, 1001, 1);
    store_->SaveNote(question("1001@100"), QStringLiteral("记"));
    store_->SaveNote(question("1001@100"), QStringLiteral("再记"));
    QCOMPARE(store_->ReadNote(1001), QStringLiteral("再记"));
    QCOMPARE(store_->CountNotes(1001), 1);
    store_->AddWrongAnswer(1002, 1, 101);
    store_->AddSearchHit(store::SearchHit, 1003, 1, 110);
    store_->RemoveFavourite(question("1001@100"));
    store_->ClearCollection(store::SearchHit);
    for (store::Query* q : {&dm_->Qry_Temp, &dm_->Qry_Collect}) {
        QCOMPARE(q->sql(), sql);
        QVERIFY(q->isOpen());
        QCOMPARE(q->rowCount(), 10);
        QCOMPARE(q->currentRow(), 3);
        QCOMPARE(q->number(QStringLiteral("TREE_ID")), 100);
    }
}

void TestCollections::failedChangeLeavesNothing_data() {
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("failing"); // the statement a trigger makes fail, after the operation's first write
    // Each failing statement is reached only after the operation has already written something, so
    // the rollback is what restores the state. For example, 2001@20 writes its row and node 20
    // before it tries node 2.
    QTest::newRow("favourite, its top node after its chapter") << "favourite 2001@20"
                                                               << "insert on COLLECT_TREE when new.TREE_ID=2";
    QTest::newRow("favourite removal, the pruning") << "unfavourite 1001@100"
                                                    << "delete on COLLECT_TREE";
    QTest::newRow("first note, its nodes") << "note 1101@101"
                                           << "insert on COLLECT_TREE";
    // 1001 already has a note on node 100. Saving it on 110 rewrites that row first, then fails on
    // the first new node.
    QTest::newRow("note rewritten under a new node") << "note 1001@110"
                                                     << "insert on COLLECT_TREE";
    QTest::newRow("wrong answer, its nodes") << "wrong 1101@101"
                                             << "insert on COLLECT_TREE";
    QTest::newRow("search hit, its top node after its chapter") << "hit 2001@20"
                                                                << "insert on COLLECT_TREE when new.TREE_ID=2";
    // Clearing removes the hit nodes first, so the failure comes on the delete of the rows.
    QTest::newRow("clearing the hits, the rows after the nodes") << "clear"
                                                                 << "delete on tbl_collect";
}

// An operation that writes several rows writes all or none: when a later write fails, the file and the collections
// tree's rows are as before, and the error reaches the caller.
void TestCollections::failedChangeLeavesNothing() {
    QFETCH(QString, operation);
    QFETCH(QString, failing);
    const QuestionContext old = question("1001@100");
    // The same question is put in all four lists, so a failed change has rows of every list that
    // it could disturb.
    store_->AddFavourite(old);
    store_->SaveNote(old, "旧笔记");
    store_->AddWrongAnswer(old.levelId, 1, old.treeId);
    store_->AddSearchHit(store::SearchHit, old.levelId, 1, old.treeId);
    store::Query& tree = dm_->Qry_Tree_KsProblem;
    // An open query on the whole collections tree with row 1 selected. Rows the store appends to
    // it during a failed change must be gone afterwards, and the selection must be kept.
    tree.open("select * from COLLECT_TREE");
    tree.setCurrentRow(1);
    // The trigger aborts the chosen statement with an error, as a failing write would.
    dm_->connection().execute(
        QString("create trigger fail before %1 begin select raise(abort, 'disk full'); end").arg(failing));
    // The state covers tbl_collect and COLLECT_TREE for kinds 1 to 4, plus each row of the open
    // query, given by its TREE_ID and list.
    auto state = [&] {
        QList<QList<QStringList>> all;
        for (int kind : {1, 2, 3, 4}) {
            all << snapshot("tbl_collect", kind) << snapshot("COLLECT_TREE", kind);
        }
        QList<QStringList> inTree;
        for (int r = 0; r < tree.rowCount(); ++r) {
            inTree << QStringList{tree.valueAt(r, "TREE_ID").toString(), tree.valueAt(r, "FUNCTION_TYPE").toString()};
        }
        return std::make_pair(all, inTree);
    };
    const auto before = state();

    // For "clear" there is no second word, so the parsed question goes unused.
    const QStringList words = operation.split(' ');
    const QuestionContext q = question(words.value(1));
    const QString op = words.at(0);
    QVERIFY_THROWS_EXCEPTION(store::DbError, {
        if (op == "favourite") {
            store_->AddFavourite(q);
        } else if (op == "unfavourite") {
            store_->RemoveFavourite(q);
        } else if (op == "note") {
            store_->SaveNote(q, "新笔记");
        } else if (op == "wrong") {
            store_->AddWrongAnswer(q.levelId, 1, q.treeId);
        } else if (op == "hit") {
            store_->AddSearchHit(store::SearchHit, q.levelId, 1, q.treeId);
        } else {
            store_->ClearCollection(store::SearchHit);
        }
    });
    // The failure must leave no transaction open on the connection.
    QVERIFY(!dm_->connection().inTransaction());
    QCOMPARE(state(), before);
    QCOMPARE(tree.currentRow(), 1);
    QCOMPARE(store_->ReadNote(old.levelId), QString("旧笔记"));
}

// The hand-in adds its wrong answers inside its own transaction: one that fails leaves the others and the
// transaction.
void TestCollections::failedChangeInsideTransactionKeepsTheRest() {
    // Only node 101 fails, so 1001 on 100 and 1201 on 110 succeed on either side of it.
    dm_->connection().execute(
        "create trigger fail before insert on COLLECT_TREE when new.TREE_ID=101 begin select raise(abort, 'x'); end");
    // An outer transaction like the hand-in's. The failing call undoes only its own writes and
    // leaves this transaction open for commit.
    store::Transaction handIn(dm_->connection());
    store_->AddWrongAnswer(1001, 1, 100);
    QVERIFY_THROWS_EXCEPTION(store::DbError, store_->AddWrongAnswer(1101, 1, 101));
    store_->AddWrongAnswer(1201, 1, 110);
    QVERIFY(dm_->connection().inTransaction());
    handIn.commit();
    QCOMPARE(rows(store::WrongAnswer), 2);
    QCOMPARE(rows(store::WrongAnswer, 1101), 0);
    // Node 101 is missing, yet its parents 1 and 10 stay, because the path of 100 uses them.
    QCOMPARE(nodes(store::WrongAnswer), (QList<qint64>{1, 10, 11, 100, 110}));
}

QTEST_GUILESS_MAIN(TestCollections)
#include "tst_collections.moc"
