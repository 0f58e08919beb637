#include "collections/CollectionEntry.h"

#include "studystats/PracticeHistory.h"

namespace collections {

using Step = CollectionEntry::Step;

namespace {

QString consolidationTreeStatement() {
    // The chapters of the listed questions with their sections and parts, in the question tree's order. The nodes are
    // read from the question tree, not copied into COLLECT_TREE; the list is the one taken on entering it.
    return QStringLiteral("with chapters as (select distinct TREE_ID from ") +
           QLatin1String(studystats::PracticeHistory::kListTable) +
           QStringLiteral(
               "), sections as (select ICO_TREE_ID as TREE_ID from ICOM_QUESTION_TREE_TABLE where TREE_ID in "
               "chapters), parts as (select ICO_TREE_ID as TREE_ID from ICOM_QUESTION_TREE_TABLE where "
               "TREE_ID in sections) select TREE_ID, ICO_TREE_ID, SUBJECT_ID, TREE_TITLE, LEVEL_TYPE, 5 as "
               "FUNCTION_TYPE from ICOM_QUESTION_TREE_TABLE where TREE_ID in chapters or TREE_ID in "
               "sections or TREE_ID in parts order by ORDERNUMBER, TREE_ID");
}

} // namespace

const CollectionEntry& CollectionEntry::of(store::FunctionType kind) {
    static const CollectionEntry favourites{store::Favourite,
                                            {Step::ClearPage, Step::SetMode, Step::ShowPanel, Step::LoadTree},
                                            QStringLiteral("select * from COLLECT_TREE where FUNCTION_TYPE=1"),
                                            QStringLiteral("当前还没有收藏记录！")};
    // The notes list keeps the page shown before until a node is chosen.
    static const CollectionEntry notes{store::Note,
                                       {Step::SetMode, Step::ShowPanel, Step::LoadTree},
                                       QStringLiteral("select * from COLLECT_TREE where FUNCTION_TYPE=2"),
                                       QStringLiteral("当前还没有学习笔记！")};
    static const CollectionEntry wrongAnswers{store::WrongAnswer,
                                              {Step::ClearPage, Step::LoadTree, Step::SetMode, Step::ShowPanel},
                                              QStringLiteral("select * from COLLECT_TREE where FUNCTION_TYPE=3"),
                                              QString()};
    // The tree is loaded after the search window has closed: it shows the hits just stored, or the previous ones.
    static const CollectionEntry searchHits{
        store::SearchHit,
        {Step::ClearPage, Step::SetMode, Step::ShowPanel, Step::RunSearch, Step::LoadTree},
        QStringLiteral("select * from COLLECT_TREE where FUNCTION_TYPE=4 order by tree_id"),
        QStringLiteral("没有查询到符合条件的记录！")};
    static const CollectionEntry toConsolidate{store::Consolidate,
                                               {Step::ClearPage, Step::SetMode, Step::ShowPanel, Step::LoadTree},
                                               consolidationTreeStatement(),
                                               QStringLiteral("当前没有需巩固的试题！")};
    switch (kind) {
    case store::Consolidate:
        return toConsolidate;
    case store::Note:
        return notes;
    case store::WrongAnswer:
        return wrongAnswers;
    case store::SearchHit:
        return searchHits;
    case store::Favourite:
    default:
        return favourites;
    }
}

CollectionPage pageForNode(qint64 nodeType, store::FunctionType mode) {
    switch (nodeType) {
    case store::SingleChoice:
    case store::MultipleChoice:
        return CollectionPage::Choice;
    case store::CaseAnalysis:
        return mode == store::SearchHit ? CollectionPage::SearchCase : CollectionPage::Case;
    case store::Exercise:
        return CollectionPage::Exercise;
    default:
        return CollectionPage::None;
    }
}

} // namespace collections
