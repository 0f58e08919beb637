/*
 * Rebuilds tbl_temp_threetree from the chapters of one question-tree section, with a question
 * count for each chapter, and then re-reads Qry_Three_Tree over it.
 */
#include "practice/ChapterList.h"

#include "store/QuestionTypes.h"
#include "store/SqlText.h"
#include "store/unt_DmQx.h"

namespace practice {

void ChapterList::refresh(qint64 sectionTreeId) {
    store::Connection& db = dm_.connection();
    // The list query is closed before its table is emptied and refilled, and is only opened again
    // by the refresh at the end.
    dm_.Qry_Three_Tree.close();
    db.execute(QStringLiteral("delete from tbl_temp_threetree"));
    {
        store::Transaction transaction(db);
        const store::ResultSet chapters =
            db.select(QStringLiteral("select ORDERNUMBER,tree_id,tree_title,level_type from ICOM_QUESTION_TREE_TABLE a "
                                     "where a.ico_tree_id=? order by ORDERNUMBER"),
                      {sectionTreeId});
        // Chapter captions count rows, not ORDERNUMBER values, so the third row read is 第3章 even
        // if there are gaps in the order.
        int n = 1;
        for (const std::vector<QVariant>& chapter : chapters.rows) {
            const QVariant& order = chapter.at(0);
            const QVariant& treeId = chapter.at(1);
            const QVariant& levelType = chapter.at(3);
            const qint64 count =
                store::chapterQuestionCount(db, store::wholeNumber(levelType), store::wholeNumber(treeId));
            db.execute(QStringLiteral("insert into tbl_temp_threetree "
                                      "(TREE_ID,tree_title,level_type,problem_count,chapters,ORDERNUMBER) "
                                      "values (?,?,?,?,?,?)"),
                       {treeId, chapter.at(2), levelType, count, QStringLiteral("第%1章").arg(n++), order});
        }
        transaction.commit();
    }
    // The refresh comes after the commit, so the query sees the inserted rows.
    dm_.Qry_Three_Tree.refresh();
}

} // namespace practice
