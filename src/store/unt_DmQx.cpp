/*
 * Sets up the shared data module. The constructor binds each named query to the one connection,
 * with default text where it has one. open() opens the file, checks that it is whole and, on
 * damage, closes it again and rethrows; only then does it load the syllabus list, its detail and
 * the problem tree. close() empties every query, then closes the connection. followOutlineDetail()
 * re-runs the detail query for whichever syllabus row is current.
 */
#include "store/unt_DmQx.h"

#include "store/DbError.h"

namespace store {

namespace {
// Selects the nodes whose ico_tree_id is -1 plus their direct children, as one list in ORDERNUMBER
// order. The outer select wraps the union, so the text is not of the plain form and
// Qry_Tree_KaoSProblem stays read-only.
const QString kTreeKaoSProblemSql = QStringLiteral(
    "select * from (select * from ICOM_QUESTION_TREE_TABLE where ico_tree_id =-1\n"
    "union\n"
    "select * from ICOM_QUESTION_TREE_TABLE where ico_tree_id in (select tree_id from ICOM_QUESTION_TREE_TABLE where "
    "ico_tree_id =-1)) order by ORDERNUMBER");
// Its ":OUTLINE_ID" is bound by position from the one parameter that followOutlineDetail() passes.
const QString kOutlineDetailSql = QStringLiteral("select * from ICOM_OUTLINE_VALUE_TABLE where OUTLINE_ID=:OUTLINE_ID");
} // namespace

QString TDm_Sqlite::databasePath(const QString& appPath) {
    // appPath is joined as given, so it must already end with a separator.
    return appPath + QStringLiteral("data/Qx_Data.db3");
}

// Every query holds UniConnection_Qx, which is declared before them in the class and so is
// constructed first. Queries given no text stay empty until a caller opens them with a statement.
TDm_Sqlite::TDm_Sqlite()
    : Qry_Tree_KaoSDG(UniConnection_Qx, "Qry_Tree_KaoSDG", "select * from ICOM_OUTLINE_TABLE"),
      Qry_Detail_Tree_Content(UniConnection_Qx, "Qry_Detail_Tree_Content", kOutlineDetailSql),
      Qry_Tree_KaoSProblem(UniConnection_Qx, "Qry_Tree_KaoSProblem", kTreeKaoSProblemSql),
      Qry_Three_Tree(UniConnection_Qx, "Qry_Three_Tree", "select * from tbl_temp_threetree order by ORDERNUMBER"),
      Qry_Three_Level(UniConnection_Qx, "Qry_Three_Level"),
      Qry_Tree_KsProblem(UniConnection_Qx, "Qry_Tree_KsProblem", "select * from COLLECT_TREE"),
      Qry_Collect(UniConnection_Qx, "Qry_Collect", "select * from tbl_collect;"),
      Qry_Detail_Content(UniConnection_Qx, "Qry_Detail_Content"),
      Qry_Radio_Answer(UniConnection_Qx, "Qry_Radio_Answer", "select * from ICOM_RADIO_QUESTION_TABLE"),
      Qry_Two_Level(UniConnection_Qx, "Qry_Two_Level"), Qry_Temp(UniConnection_Qx, "Qry_Temp"),
      Qry_Temp_Detail(UniConnection_Qx, "Qry_Temp_Detail"),
      Qry_Class(UniConnection_Qx, "Qry_Class", "select * from ICOM_Person_Machine"),
      Qry_Class_Answer(UniConnection_Qx, "Qry_Class_Answer", "select * from ICOM_Person_Machine_Answer"),
      Qry_Single_Edu(UniConnection_Qx, "Qry_Single_Edu", "select * from ICOM_RADIO_LEVEL_TABLE"),
      Qry_Single_Detail(UniConnection_Qx, "Qry_Single_Detail", "select * from ICOM_Person_Machine_Answer"),
      Qry_Upper_Level(UniConnection_Qx, "Qry_Upper_Level", "select * from problem_type_config order by CONFIG_ID"),
      Qry_Problem_Config(UniConnection_Qx, "Qry_Problem_Config",
                         "select * from problem_type_config order by CONFIG_ID"),
      Qry_Knowledge_Score(UniConnection_Qx, "Qry_Knowledge_Score", "select * from TBL_KNOWLEDGE_SCORE"),
      Qry_Problem_Search(UniConnection_Qx, "Qry_Problem_Search"),
      Qry_Error_Feedback(UniConnection_Qx, "Qry_Error_Feedback", "select * from TBL_ERROR_FEEDBACK"),
      Qry_SetDate(UniConnection_Qx, "Qry_SetDate", "select * from TBL_SETDATE"),
      UniQuery1(UniConnection_Qx, "UniQuery1"), UniQuery2(UniConnection_Qx, "UniQuery2"),
      UniQuery3(UniConnection_Qx, "UniQuery3") {}

void TDm_Sqlite::open(const QString& appPath) {
    // A missing file or a key that does not fit throws from here, before the check runs.
    UniConnection_Qx.open(databasePath(appPath), QByteArray(kEncryptionKey));
    try {
        // A damaged file is left as it is, closed, for the user to restore a backup over it; writing to it could
        // only spread the damage.
        UniConnection_Qx.verifyIntact();
    } catch (const DbError&) {
        // Closing before rethrowing leaves isOpen() false, which followOutlineDetail() tests
        // before touching the file.
        UniConnection_Qx.close();
        throw;
    }
    // The detail query reads the current syllabus row, so the syllabus list must be open before
    // followOutlineDetail() runs.
    Qry_Tree_KaoSDG.open();
    followOutlineDetail();
    Qry_Tree_KaoSProblem.open();
}

void TDm_Sqlite::close() {
    // Each query's rows are dropped before the connection goes. The queries stay bound to it and
    // can be opened again after the next open().
    for (Query* q : {&Qry_Tree_KaoSDG,
                     &Qry_Detail_Tree_Content,
                     &Qry_Tree_KaoSProblem,
                     &Qry_Three_Tree,
                     &Qry_Three_Level,
                     &Qry_Tree_KsProblem,
                     &Qry_Collect,
                     &Qry_Detail_Content,
                     &Qry_Radio_Answer,
                     &Qry_Two_Level,
                     &Qry_Temp,
                     &Qry_Temp_Detail,
                     &Qry_Class,
                     &Qry_Class_Answer,
                     &Qry_Single_Edu,
                     &Qry_Single_Detail,
                     &Qry_Upper_Level,
                     &Qry_Problem_Config,
                     &Qry_Knowledge_Score,
                     &Qry_Problem_Search,
                     &Qry_Error_Feedback,
                     &Qry_SetDate,
                     &UniQuery1,
                     &UniQuery2,
                     &UniQuery3}) {
        q->close();
    }
    UniConnection_Qx.close();
}

void TDm_Sqlite::followOutlineDetail() {
    if (!UniConnection_Qx.isOpen()) {
        return;
    }
    // A closed or empty syllabus list binds null, and "OUTLINE_ID=null" matches no row. The detail
    // then comes up empty rather than keeping the previous syllabus text.
    const QVariant id =
        Qry_Tree_KaoSDG.isOpen() && !Qry_Tree_KaoSDG.eof() ? Qry_Tree_KaoSDG.value("OUTLINE_ID") : QVariant();
    Qry_Detail_Tree_Content.open(kOutlineDetailSql, {id});
}

} // namespace store
