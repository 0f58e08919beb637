/*
 * Turns a typed text and the ticked kinds into SQL searches whose matches replace the search-hit
 * list. run() trims the text and counts its characters. It then clears the list and calls
 * storeHits for each ticked kind, in the order single, multiple, case analysis. storeHits builds
 * its statement from tablesOf and containsPattern, binds the text as ?1 and stores each distinct
 * (level, tree) pair. All of this runs in one transaction that run() opens, unless the connection
 * already has one.
 */
#include "practice/QuestionSearch.h"

#include "collections/CollectionStore.h"
#include "store/Connection.h"
#include "store/QuestionTypes.h"
#include "store/SqlText.h"
#include "store/unt_DmQx.h"

#include <QSet>
#include <exception>
#include <utility>

namespace practice {

namespace {

// The search type of case-analysis questions. tablesOf sends it, and any type other than 1 or 2,
// to the ICOM_ALL tables, which alone supply upper_level_id.
constexpr int kCaseAnalysis = 3;

// SQLite refuses LIKE patterns longer than this many bytes; longer texts are matched with instr() on lower-cased
// values, which folds the same letters (ASCII only) as LIKE does.
constexpr qsizetype kLikePatternLimit = 50000;

struct KindTables {
    const char* select;
    const char* from;
};

// Only the table pair and the selected columns differ between kinds; statement() adds the shared
// where clause.
KindTables tablesOf(int searchType) {
    switch (searchType) {
    case 1:
        return {"select distinct(a.level_id),a.tree_id", " from ICOM_RADIO_LEVEL_TABLE a,ICOM_RADIO_QUESTION_TABLE b"};
    case 2:
        return {"select distinct(a.level_id),a.tree_id", " from ICOM_CHECK_LEVEL_TABLE a,ICOM_CHECK_QUESTION_TABLE b"};
    default:
        return {"select distinct(a.level_id),a.tree_id,a.upper_level_id",
                " from ICOM_ALL_LEVEL_TABLE a,ICOM_ALL_QUESTION_TABLE b"};
    }
}

// The text as a LIKE pattern that matches it literally anywhere in a value.
QString containsPattern(const QString& text) {
    // Backslash, percent and underscore are escaped with a backslash, which matches the escape '\'
    // clause in statement(). For example, 50%_a gives %50\%\_a%.
    QString pattern;
    pattern.reserve(text.size() + 8);
    pattern += QLatin1Char('%');
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_')) {
            pattern += QLatin1Char('\\');
        }
        pattern += c;
    }
    pattern += QLatin1Char('%');
    return pattern;
}

// A character is trimmed if it is at or below U+0020, a Unicode space, or a control character.
bool trimmed(QChar c) {
    return c.unicode() <= 0x20 || c.isSpace() || c.category() == QChar::Other_Control;
}

} // namespace

// Trims from the front, then from the back without passing begin, so an all-blank text gives an
// empty string that counts 0 characters.
QString QuestionSearch::searchText(const QString& typed) {
    qsizetype begin = 0;
    qsizetype end = typed.size();
    while (begin < end && trimmed(typed.at(begin))) {
        ++begin;
    }
    while (end > begin && trimmed(typed.at(end - 1))) {
        --end;
    }
    return typed.mid(begin, end - begin);
}

qsizetype QuestionSearch::characterCount(const QString& text) {
    qsizetype count = 0;
    // A high surrogate followed by a low one is one character, so "ab" plus one emoji has size 4
    // but counts 3. A lone surrogate counts as one.
    for (qsizetype i = 0; i < text.size(); ++i, ++count) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i;
        }
    }
    return count;
}

QuestionSearch::Statement QuestionSearch::statement(int searchType, const QString& text) {
    const KindTables tables = tablesOf(searchType);
    const QString like = containsPattern(text);
    Statement s;
    QString match;
    // The limit is checked on the UTF-8 bytes of the escaped pattern, so escapes and multi-byte
    // characters count. For example, 20,000 Chinese characters make 60,002 bytes and take the
    // instr() branch.
    if (like.toUtf8().size() <= kLikePatternLimit) {
        match = QStringLiteral("((a.LEVEL_VALUE like ?1 escape '\\') or (b.QUESTION_VALUE like ?1 escape '\\'))");
        s.pattern = like;
    } else {
        match = QStringLiteral(
            "((instr(lower(a.LEVEL_VALUE),lower(?1))>0) or (instr(lower(b.QUESTION_VALUE),lower(?1))>0))");
        // instr() matches literally, so the raw text is bound without wildcards or escapes.
        s.pattern = text;
    }
    s.sql = QString::fromLatin1(tables.select) + QString::fromLatin1(tables.from) +
            QStringLiteral(" where a.LEVEL_ID= b.LEVEL_ID and ") + match;
    return s;
}

QString QuestionSearch::message(SearchOutcome outcome) {
    switch (outcome) {
    case SearchOutcome::NoKind:
        return QStringLiteral("请选择查询范围！");
    case SearchOutcome::TooShort:
        return QStringLiteral("您输入的查询条件不符合,请重新输入，必须大于2个字！");
    case SearchOutcome::Failed:
        return QStringLiteral("您输入的查询条件不符合,请不要输入特殊字符！");
    case SearchOutcome::Done:
        break;
    }
    return {};
}

SearchResult QuestionSearch::run(const QString& typed, SearchKinds kinds) {
    SearchResult result;
    // Returns before the list is cleared, so the previous hits stay.
    if (!kinds.any()) {
        result.outcome = SearchOutcome::NoKind;
        return result;
    }
    store::Connection& db = dm_.connection();
    // The whole search is one transaction, so thousands of hits cost one commit. It is committed whatever happens:
    // the emptied list and the hits stored before a failure stay, as they would without it.
    const bool ownTransaction = !db.inTransaction();
    try {
        if (ownTransaction) {
            db.begin();
        }
        // The list is emptied before the length check, so a too-short text still leaves no hits.
        store_.ClearCollection(store::SearchHit);
        const QString text = searchText(typed);
        // With kMinimumLength 3, "ab" is too short, while "ab" plus an emoji passes because the
        // emoji counts once.
        if (characterCount(text) < kMinimumLength) {
            result.outcome = SearchOutcome::TooShort;
        } else {
            const std::pair<bool, int> kindsInOrder[] = {
                {kinds.single, 1}, {kinds.multiple, 2}, {kinds.caseAnalysis, kCaseAnalysis}};
            for (const auto& [ticked, searchType] : kindsInOrder) {
                if (ticked) {
                    result.stored += storeHits(searchType, text);
                }
            }
        }
    } catch (const std::exception&) {
        result.outcome = SearchOutcome::Failed;
    }
    // This also runs after a failure, so hits stored before it are committed.
    if (ownTransaction && db.inTransaction()) {
        try {
            db.commit();
        } catch (const std::exception&) {
            result.outcome = SearchOutcome::Failed;
            try {
                db.rollback();
            } catch (const std::exception&) {
                // The connection has ended the transaction itself.
            }
        }
    }
    return result;
}

int QuestionSearch::storeHits(int searchType, const QString& text) {
    const Statement s = statement(searchType, text);
    const store::ResultSet rows = dm_.connection().select(s.sql, {s.pattern});
    // A case is stored once however many of its sub-questions match.
    QSet<std::pair<qint64, qint64>> stored;
    for (const auto& row : rows.rows) {
        // Columns follow tablesOf: 0 is level_id, 1 is tree_id, and for cases 2 is upper_level_id.
        qint64 levelId = store::wholeNumber(row.at(0));
        const qint64 treeId = store::wholeNumber(row.at(1));
        if (searchType == kCaseAnalysis) {
            const QString upper = store::decimalId(row.at(2));
            // A sub-question is stored under its case. An empty upper id or "-1" keeps the row's
            // own level id.
            if (!upper.isEmpty() && upper != QLatin1String("-1")) {
                levelId = upper.toLongLong();
            }
        }
        // The set is local to one kind, so a pair found under two kinds leads to one AddSearchHit
        // call for each kind.
        if (stored.contains({levelId, treeId})) {
            continue;
        }
        stored.insert({levelId, treeId});
        store_.AddSearchHit(store::SearchHit, levelId, searchType, treeId);
    }
    // Counts distinct pairs, not rows: three rows with the same level and tree ids count 1.
    return static_cast<int>(stored.size());
}

} // namespace practice
