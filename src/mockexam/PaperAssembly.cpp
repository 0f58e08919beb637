#include "mockexam/PaperAssembly.h"

#include "store/Connection.h"
#include "store/DbError.h"
#include "store/SqlText.h"

#include <QRandomGenerator>
#include <QSet>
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
    const char* table;      // where the section's rows come from
    const char* candidates; // a condition an index answers alone, narrowing the rows to try; or empty
    const char* filter;     // which rows belong to the section, a condition or empty
    const char* choices;    // their choices; none for stems
};

SectionSource sourceOf(int sectionType) {
    switch (sectionType) {
    case PaperType::Single:
        return {"ICOM_RADIO_LEVEL_TABLE", "", "", "ICOM_RADIO_QUESTION_TABLE"};
    case PaperType::Multiple:
        return {"ICOM_CHECK_LEVEL_TABLE", "", "", "ICOM_CHECK_QUESTION_TABLE"};
    case PaperType::SharedStem:
        return {"ICOM_ALL_LEVEL_TABLE", "UPPER_LEVEL_ID =-1", "UPPER_LEVEL_ID =-1 and level_type=0", nullptr};
    case PaperType::CaseStem:
        return {"ICOM_ALL_LEVEL_TABLE", "UPPER_LEVEL_ID =-1", "UPPER_LEVEL_ID =-1 and level_type=1", nullptr};
    default:
        throw store::DbError(QStringLiteral("No paper section of type %1").arg(sectionType));
    }
}

// Below this many row ids a draw sorts the whole table at random; above it, sorting every row of a bank of tens of
// thousands costs far more than writing the paper.
constexpr qint64 kSortedDrawLimit = 2048;

// The columns a drawn row brings to the paper.
const char* const kDrawnColumns = "LEVEL_ID, SUBJECT_ID, TREE_ID, LEVEL_VALUE, EXPLAIN_VALUE";

// Reads rows at the given ids in a random order, each at most once, keeping those that match, until count are kept.
std::vector<std::vector<QVariant>> pickRows(store::Connection& db, const QString& probe, std::vector<qint64> ids,
                                            int count) {
    std::vector<std::vector<QVariant>> drawn;
    auto* random = QRandomGenerator::global();
    for (size_t i = 0; i < ids.size() && qsizetype(drawn.size()) < count; ++i) {
        std::swap(ids[i], ids[i + random->bounded(qint64(ids.size() - i))]);
        store::ResultSet found = db.select(probe, {ids[i]});
        if (!found.rows.empty()) {
            drawn.push_back(std::move(found.rows.front()));
        }
    }
    return drawn;
}

// Up to count rows of the section (kDrawnColumns), a uniform random sample in random order, each row read once.
// Stems are picked from their row ids, which one read of an index gives. Large tables are sampled by reading rows at
// row ids picked at random from their range, each id at most once: every row of the section is equally likely at each
// pick. Where few ids hold one (gaps, fewer rows than asked for), the draw falls back to sorting the section at random.
std::vector<std::vector<QVariant>> drawRows(store::Connection& db, const SectionSource& source, int count) {
    if (count <= 0) {
        return {};
    }
    const QString table = QLatin1String(source.table);
    const QString candidates = QLatin1String(source.candidates);
    const QString condition = QLatin1String(source.filter);
    const QString select = QStringLiteral("select ") + QLatin1String(kDrawnColumns) + QStringLiteral(" from ") + table;
    const QString probe = select + QStringLiteral(" where rowid=?") +
                          (condition.isEmpty() ? QString() : QString(QStringLiteral(" and ") + condition));
    if (!candidates.isEmpty()) {
        return pickRows(
            db, probe,
            db.selectIds(QStringLiteral("select rowid from ") + table + QStringLiteral(" where ") + candidates), count);
    }
    // Each end on its own, so both are read from the ends of the table rather than by a scan.
    const store::ResultSet range =
        db.select(QStringLiteral("select (select min(rowid) from ") + table +
                  QStringLiteral("), (select max(rowid) from ") + table + QStringLiteral(")"));
    const QVariant low = range.rows.at(0).at(0);
    if (low.isNull()) {
        return {};
    }
    const qint64 first = low.toLongLong();
    const qint64 last = range.rows.at(0).at(1).toLongLong();
    if (last - first >= kSortedDrawLimit) {
        std::vector<std::vector<QVariant>> drawn;
        QSet<qint64> tried;
        const qint64 attempts = 64 * qint64(count) + 256;
        auto* random = QRandomGenerator::global();
        while (qsizetype(drawn.size()) < count && tried.size() < attempts) {
            const qint64 id = random->bounded(first, last + 1);
            if (tried.contains(id)) {
                continue;
            }
            tried.insert(id);
            store::ResultSet found = db.select(probe, {id});
            if (!found.rows.empty()) {
                drawn.push_back(std::move(found.rows.front()));
            }
        }
        if (qsizetype(drawn.size()) == count) {
            return drawn;
        }
    }
    return db
        .select(select + (condition.isEmpty() ? QString() : QString(QStringLiteral(" where ") + condition)) +
                QStringLiteral(" order by RANDOM() limit ") + QString::number(count))
        .rows;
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
    int n = startNumber;
    for (const auto& row : drawRows(db_, source, count)) {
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
