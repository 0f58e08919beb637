#pragma once

#include "store/Connection.h"
#include "store/Query.h"

#include <QString>

namespace store {

// The data module: the one connection to the bank file and the named query objects every window shares.
class TDm_Sqlite {
public:
    static constexpr const char* kEncryptionKey = "qarveloMUDS#5813&WnE";
    static QString databasePath(const QString& appPath);

    TDm_Sqlite();
    TDm_Sqlite(const TDm_Sqlite&) = delete;
    TDm_Sqlite& operator=(const TDm_Sqlite&) = delete;

    // Opens <appPath>data/Qx_Data.db3 after checking that the file is whole, then the first queries. Throws DbError;
    // the caller reports it and goes on with empty views. A damaged file is not written to: the connection stays
    // closed.
    void open(const QString& appPath);
    void close();
    Connection& connection() { return UniConnection_Qx; }

    // Re-runs the syllabus text query for the current syllabus row (master-detail link).
    void followOutlineDetail();

    Connection UniConnection_Qx;
    Query Qry_Tree_KaoSDG;
    Query Qry_Detail_Tree_Content;
    Query Qry_Tree_KaoSProblem;
    Query Qry_Three_Tree;
    Query Qry_Three_Level;
    Query Qry_Tree_KsProblem;
    Query Qry_Collect;
    Query Qry_Detail_Content;
    Query Qry_Radio_Answer;
    Query Qry_Two_Level;
    Query Qry_Temp;
    Query Qry_Temp_Detail;
    Query Qry_Class;
    Query Qry_Class_Answer;
    Query Qry_Single_Edu;
    Query Qry_Single_Detail;
    Query Qry_Upper_Level;
    Query Qry_Problem_Config;
    Query Qry_Knowledge_Score;
    Query Qry_Problem_Search;
    Query Qry_Error_Feedback;
    Query Qry_SetDate;
    Query UniQuery1;
    Query UniQuery2;
    Query UniQuery3;
};

} // namespace store
