#include "practice/ChapterList.h"

#include "store/QuestionTypes.h"
#include "store/unt_DmQx.h"

namespace practice {

void ChapterList::refresh(const QString& sectionTreeId) {
    store::Connection& db = dm_.connection();
    dm_.Qry_Three_Tree.close();
    dm_.Qry_Temp.exec(QStringLiteral("delete from tbl_temp_threetree"));
    {
        store::Transaction transaction(db);
        store::Query& chapters = dm_.Qry_Three_Level;
        chapters.open(QStringLiteral("select ORDERNUMBER,tree_id,tree_title,level_type from ICOM_QUESTION_TREE_TABLE a "
                                     "where a.ico_tree_id=") +
                      sectionTreeId + QStringLiteral(" order by ORDERNUMBER"));
        int n = 1;
        for (chapters.first(); !chapters.eof(); chapters.next(), ++n) {
            const QString treeId = chapters.idText(QStringLiteral("tree_id"));
            const qint64 levelType = chapters.number(QStringLiteral("level_type"));
            const qint64 count = store::chapterQuestionCount(dm_.Qry_Temp, levelType, treeId);
            db.execute(QStringLiteral("insert into tbl_temp_threetree "
                                      "(TREE_ID,tree_title,level_type,problem_count,chapters,ORDERNUMBER) "
                                      "values (?,?,?,?,?,?)"),
                       {chapters.value(QStringLiteral("tree_id")), chapters.value(QStringLiteral("tree_title")),
                        chapters.value(QStringLiteral("level_type")), count, QStringLiteral("第%1章").arg(n),
                        chapters.value(QStringLiteral("ORDERNUMBER"))});
        }
        transaction.commit();
    }
    dm_.Qry_Three_Tree.refresh();
}

} // namespace practice
