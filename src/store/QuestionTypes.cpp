#include "store/QuestionTypes.h"

#include "store/Query.h"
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
    default:
        return {};
    }
}

qint64 chapterQuestionCount(Query& scratch, qint64 levelType, const QString& treeId) {
    const QString sql = chapterCountSql(levelType);
    if (sql.isEmpty() || treeId.isEmpty()) {
        return 0;
    }
    scratch.open(sql + treeId);
    if (scratch.isEmpty()) {
        return 0;
    }
    return wholeNumber(scratch.valueAt(0, scratch.columns().value(0)));
}

} // namespace store
