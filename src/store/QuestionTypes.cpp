/*
 * Counts questions per chapter and for the whole bank. Each chapter type maps to its level table,
 * and the highest LEVEL_CODE under the chapter stands for its count. The bank total runs that
 * count once per question-tree node.
 */
#include "store/QuestionTypes.h"

#include "store/Connection.h"
#include "store/SqlText.h"

namespace store {

QString chapterCountSql(qint64 levelType) {
    switch (levelType) {
    case SingleChoice:
        return QStringLiteral("select max(LEVEL_CODE) from ICOM_RADIO_LEVEL_TABLE where TREE_ID=");
    case MultipleChoice:
        return QStringLiteral("select max(LEVEL_CODE) from ICOM_CHECK_LEVEL_TABLE where TREE_ID=");
    case CaseAnalysis:
        return QStringLiteral("select max(LEVEL_CODE) from ICOM_ALL_LEVEL_TABLE where TREE_ID=");
    case Exercise:
        return QStringLiteral("select max(LEVEL_CODE) from ICOM_EXERCISE_LEVEL_TABLE where TREE_ID=");
    case Subjective:
        return QStringLiteral(
            "select max(LEVEL_CODE) from ICOM_MAIN_LEVEL_TABLE where  UPPER_LEVEL_ID <> -1 and TREE_ID=");
    case BType:
        return QStringLiteral("select max(LEVEL_CODE) from ICOM_B_RADIO_LEVEL_TABLE where TREE_ID=");
    // Any type not listed gets no statement, so its chapters count 0 without a query.
    default:
        return {};
    }
}

qint64 chapterQuestionCount(Connection& db, qint64 levelType, qint64 treeId) {
    const QString sql = chapterCountSql(levelType);
    if (sql.isEmpty()) {
        return 0;
    }
    // The "?" completes the "TREE_ID=" that the statement ends with. max() over no rows gives
    // null, which wholeNumber() turns into 0.
    const ResultSet result = db.select(sql + QStringLiteral("?"), {treeId});
    return result.rows.empty() || result.rows.front().empty() ? 0 : wholeNumber(result.rows.front().front());
}

qint64 bankQuestionTotal(Connection& db) {
    const ResultSet tree = db.select(QStringLiteral("select TREE_ID, LEVEL_TYPE from ICOM_QUESTION_TREE_TABLE"));
    qint64 sum = 0;
    for (const auto& node : tree.rows) {
        // Nodes without a TREE_ID are skipped; a null LEVEL_TYPE reads as 0 and counts nothing.
        if (!node.at(0).isNull()) {
            sum += chapterQuestionCount(db, wholeNumber(node.at(1)), wholeNumber(node.at(0)));
        }
    }
    return sum;
}

} // namespace store
