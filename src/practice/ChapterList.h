#pragma once

#include <QString>

namespace store {
class TDm_Sqlite;
}

namespace practice {

// The chapter list of a question-tree section, kept in tbl_temp_threetree and shown through Qry_Three_Tree.
class ChapterList {
public:
    explicit ChapterList(store::TDm_Sqlite& dm) : dm_(dm) {}

    // Replaces the list with the chapters of the section: numbered 第1章, 第2章, ... in ORDERNUMBER order, each with
    // its question count. The inserts run in one transaction that is rolled back when a statement fails; the list
    // query is re-read and its current row is the first chapter.
    void refresh(qint64 sectionTreeId);

private:
    store::TDm_Sqlite& dm_;
};

} // namespace practice
