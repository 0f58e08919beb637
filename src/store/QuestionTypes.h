#pragma once

#include <QString>

namespace store {

class Connection;

// Question type (LEVEL_TYPE) of a question-tree chapter.
enum LevelType : int {
    SingleChoice = 1,
    MultipleChoice = 2,
    CaseAnalysis = 3,
    Exercise = 4,
    Subjective = 6,
    BType = 8,
};

// Collection kind (FUNCTION_TYPE) of tbl_collect and COLLECT_TREE.
enum FunctionType : int {
    Favourite = 1,
    Note = 2,
    WrongAnswer = 3,
    SearchHit = 4,
    // The program's own list, worked out from the practice history; never stored in tbl_collect or COLLECT_TREE.
    Consolidate = 5,
};

// The count statement of a chapter of the given type, to which the chapter's TREE_ID is appended; empty for the
// types that hold no questions.
QString chapterCountSql(qint64 levelType);

// A chapter's question count: its highest LEVEL_CODE (type 6: of the sub-questions only). Chapters of other types
// and empty chapters count 0.
qint64 chapterQuestionCount(Connection& db, qint64 levelType, qint64 treeId);

// The bank's question total: the chapter counts of every node of the question tree added up.
qint64 bankQuestionTotal(Connection& db);

} // namespace store
