#include "mockexam/PaperAssembly.h"

#include "store/Connection.h"
#include "store/DbError.h"
#include "store/SqlText.h"

#include <QString>
#include <span>

namespace mockexam {

namespace {

struct SectionDraw {
    int type;
    int count;
};

// The sections of each paper, in paper order.
constexpr SectionDraw kAssociateSenior[] = {
    {PaperType::Single, 20}, {PaperType::Multiple, 10}, {PaperType::SharedStem, 8}, {PaperType::CaseStem, 8}};
constexpr SectionDraw kFullSenior[] = {{PaperType::Multiple, 25}, {PaperType::CaseStem, 10}};

struct SectionSource {
    const char* table;   // where the section's rows come from
    const char* filter;  // which of them
    const char* choices; // their choices; none for stems
};

SectionSource sourceOf(int sectionType) {
    switch (sectionType) {
    case PaperType::Single:
        return {"ICOM_RADIO_LEVEL_TABLE", "", "ICOM_RADIO_QUESTION_TABLE"};
    case PaperType::Multiple:
        return {"ICOM_CHECK_LEVEL_TABLE", "", "ICOM_CHECK_QUESTION_TABLE"};
    case PaperType::SharedStem:
        return {"ICOM_ALL_LEVEL_TABLE", " where UPPER_LEVEL_ID =-1 and level_type=0", nullptr};
    case PaperType::CaseStem:
        return {"ICOM_ALL_LEVEL_TABLE", " where UPPER_LEVEL_ID =-1 and level_type=1", nullptr};
    default:
        throw store::DbError(QStringLiteral("No paper section of type %1").arg(sectionType));
    }
}

const QString kInsertRow =
    QStringLiteral("insert into ICOM_Person_Machine (LEVEL_ID, SUBJECT_ID, TREE_ID, UPPER_LEVEL_ID, LEVEL_VALUE, "
                   "EXPLAIN_VALUE, LEVEL_CODE, LEVEL_TYPE, LSID, SERINO) values (?,?,?,?,?,?,?,?,?,?)");

// Copies a question's choices unchanged, in the order the choice table returns them.
void copyChoices(store::Connection& db, const char* choiceTable, const QVariant& levelId) {
    db.execute(
        QStringLiteral("insert into ICOM_Person_Machine_Answer (LEVEL_ID, QUESTION_ID, QUESTION_VALUE, IF_RIGHT, "
                       "QUESTION_CODE) select LEVEL_ID, QUESTION_ID, QUESTION_VALUE, IF_RIGHT, QUESTION_CODE "
                       "from ") +
            QLatin1String(choiceTable) + QStringLiteral(" where LEVEL_ID=?"),
        {levelId});
}

} // namespace

PaperSummary PaperAssembly::AssemblePaper(PaperLevel level) {
    PaperSummary summary;
    const bool associate = level == PaperLevel::AssociateSenior;
    {
        store::Transaction draw(db_);
        db_.execute(QStringLiteral("delete from ICOM_Person_Machine"));
        db_.execute(QStringLiteral("delete from ICOM_Person_Machine_Answer"));
        int numbered = 0;
        const auto sections =
            associate ? std::span<const SectionDraw>(kAssociateSenior) : std::span<const SectionDraw>(kFullSenior);
        for (const SectionDraw& section : sections) {
            const int drawn = DrawSection(section.type, section.count, numbered);
            numbered += drawn;
            summary.filled = summary.filled && drawn == section.count;
            switch (section.type) {
            case PaperType::Single:
                summary.singles = drawn;
                break;
            case PaperType::Multiple:
                summary.multiples = drawn;
                break;
            case PaperType::SharedStem:
                summary.sharedStems = drawn;
                break;
            default:
                summary.caseStems = drawn;
                break;
            }
        }
        draw.commit();
    }
    {
        // Sub-question pages follow the single and multiple choices; the stems' own numbers are not pages.
        store::Transaction expand(db_);
        const int firstSub = summary.singles + summary.multiples;
        if (associate) {
            summary.sharedSubs = ExpandStems(PaperType::SharedStem, PaperType::SharedSub, firstSub);
        }
        summary.caseSubs = ExpandStems(PaperType::CaseStem, PaperType::CaseSub, firstSub + summary.sharedSubs);
        expand.commit();
    }
    return summary;
}

int PaperAssembly::DrawSection(int sectionType, int count, int startNumber) {
    const SectionSource source = sourceOf(sectionType);
    const QString table = QLatin1String(source.table);
    // A uniform sample without repetition. Only the row ids are sorted, so the draw reads no question text.
    const store::ResultSet drawn =
        db_.select(QStringLiteral("select rowid from ") + table + QLatin1String(source.filter) +
                   QStringLiteral(" order by RANDOM() limit ") + QString::number(count));
    const QString readRow = QStringLiteral("select LEVEL_ID, SUBJECT_ID, TREE_ID, LEVEL_VALUE, EXPLAIN_VALUE from ") +
                            table + QStringLiteral(" where rowid=?");
    int n = startNumber;
    for (const auto& drawnRow : drawn.rows) {
        const store::ResultSet found = db_.select(readRow, {drawnRow.at(0)});
        if (found.rows.empty()) {
            continue;
        }
        const auto& row = found.rows.front();
        ++n;
        db_.execute(kInsertRow, {row.at(0), row.at(1), row.at(2), QVariant(), row.at(3), row.at(4), n, sectionType, n,
                                 QString::number(n)});
        if (source.choices) {
            copyChoices(db_, source.choices, row.at(0));
        }
    }
    return n - startNumber;
}

int PaperAssembly::ExpandStems(int stemType, int subType, int startNumber) {
    // The stems in paper order (rowid is insertion order).
    const store::ResultSet stems = db_.select(
        QStringLiteral("select LEVEL_ID, LSID from ICOM_Person_Machine where LEVEL_TYPE=? order by rowid"), {stemType});
    const QString readSubs =
        QStringLiteral("select LEVEL_ID, SUBJECT_ID, TREE_ID, UPPER_LEVEL_ID, LEVEL_VALUE, EXPLAIN_VALUE from "
                       "ICOM_ALL_LEVEL_TABLE where upper_level_id=? order by LEVEL_CODE");
    int n = startNumber;
    for (const auto& stem : stems.rows) {
        const QString stemNumber = store::decimalId(stem.at(1));
        const store::ResultSet subs = db_.select(readSubs, {stem.at(0)});
        int position = 0;
        for (const auto& sub : subs.rows) {
            ++position;
            ++n;
            // The serial number is text: 31.10 follows 31.9.
            db_.execute(kInsertRow, {sub.at(0), sub.at(1), sub.at(2), sub.at(3), sub.at(4), sub.at(5), position,
                                     subType, n, QString(stemNumber + QLatin1Char('.') + QString::number(position))});
            copyChoices(db_, "ICOM_ALL_QUESTION_TABLE", sub.at(0));
        }
    }
    return n - startNumber;
}

} // namespace mockexam
