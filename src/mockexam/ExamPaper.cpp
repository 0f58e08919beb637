/*
 * Reads and writes the assembled paper in ICOM_Person_Machine through four reusable queries: one
 * for the page row, one for the stem, one for the choices and one for the row being answered. Page
 * n is fetched as the row at offset n - 1 among rows whose level type is neither 3 nor 7. Its stem
 * and choices are then looked up by id and passed to examPageContent. RecordAnswer writes the
 * judgement and answer back and recounts, while the counting methods run direct selects for the
 * answer sheet and the section rules.
 */
#include "mockexam/ExamPaper.h"

#include "mockexam/ExamPageMarkup.h"
#include "store/Connection.h"
#include "store/SqlText.h"

namespace mockexam {

namespace {

const QString kColumnIfTrue = QStringLiteral("IF_TRUE");

// Only the exact lower-case words count; "Right" or an empty string gives Unanswered.
qint64 stateOfResult(const QString& pageResult) {
    if (pageResult == u"right") {
        return AnswerState::Right;
    }
    if (pageResult == u"error") {
        return AnswerState::Wrong;
    }
    return AnswerState::Unanswered;
}

// Maps a paper type to its slot in SectionCounts; stems and other types give -1, and the caller
// skips them.
int sectionIndex(qint64 paperType) {
    switch (paperType) {
    case PaperType::Single:
        return 0;
    case PaperType::Multiple:
        return 1;
    case PaperType::SharedSub:
        return 2;
    case PaperType::CaseSub:
        return 3;
    default:
        return -1;
    }
}

} // namespace

qint64 paperTypeOfSection(qint64 subjectTypeId) {
    switch (subjectTypeId) {
    case 1:
        return PaperType::Single;
    case 2:
        return PaperType::Multiple;
    case 3:
        return PaperType::SharedSub;
    case 7:
        return PaperType::CaseSub;
    default:
        return 0;
    }
}

ExamPaper::ExamPaper(store::Connection& db)
    : db_(db), page_(db, QStringLiteral("Qry_Single_Edu")), stem_(db, QStringLiteral("Qry_Upper_Level")),
      choices_(db, QStringLiteral("Qry_Radio_Answer")), row_(db, QStringLiteral("Qry_Temp")) {}

// Level types 3 and 7, the stem types, are left out. pageContent appends a limit to this query to
// pick one page, and pageCount counts the same rows.
QString ExamPaper::pageSql() {
    return QStringLiteral("select * from ICOM_Person_Machine where level_type <>3 and level_type <>7 ");
}

QString ExamPaper::pageCountSql() {
    return QStringLiteral("select count(*) from ICOM_Person_Machine where level_type <>3 and level_type <>7 ");
}

qint64 ExamPaper::scalar(const QString& sql) {
    const store::ResultSet r = db_.select(sql);
    // An empty result, or an empty first row, counts as zero.
    return r.rows.empty() || r.rows.front().empty() ? 0 : store::wholeNumber(r.rows.front().front());
}

qint64 ExamPaper::pageCount() {
    return scalar(pageCountSql());
}

std::optional<QString> ExamPaper::pageContent(qint64 page, bool handedIn) {
    if (page < 1) {
        return std::nullopt;
    }
    // Page 5 reads "limit 4,1": skip four rows, take one. Pages below 1 are refused above, since
    // they would give a negative offset.
    page_.open(pageSql() + QStringLiteral(" limit ") + QString::number(page - 1) + QStringLiteral(",1"));
    if (page_.isEmpty()) {
        return std::nullopt;
    }
    ExamPageRow row;
    row.page = page_.number(QStringLiteral("LSID"));
    row.paperType = page_.number(QStringLiteral("LEVEL_TYPE"));
    row.levelCode = page_.idText(QStringLiteral("LEVEL_CODE"));
    row.levelValue = page_.text(QStringLiteral("LEVEL_VALUE"));
    row.explain = page_.text(QStringLiteral("EXPLAIN_VALUE"));
    row.userAnswer = page_.text(QStringLiteral("USER_ANSWER"));
    // The row's LEVEL_ID keys both its choices and, for sub-questions, nothing else; when it is
    // empty, no choices are read.
    const QString levelId = page_.idText(QStringLiteral("LEVEL_ID"));

    std::optional<ExamStem> stem;
    QString choiceSql = QStringLiteral("select * from ICOM_Person_Machine_Answer where LEVEL_ID=");
    if (isSubQuestion(row.paperType)) {
        choiceSql = QStringLiteral("select * from ICOM_Person_Machine_Answer  where LEVEL_ID=");
        const QString upper = page_.idText(QStringLiteral("UPPER_LEVEL_ID"));
        if (!upper.isEmpty()) {
            // Only a stem can head a sub-question, whatever other row shares its LEVEL_ID.
            stem_.open(QStringLiteral("select * from ICOM_Person_Machine where LEVEL_ID=") + upper +
                       QStringLiteral(" and LEVEL_TYPE in (3,7) order by config_id,LEVEL_CODE"));
            if (!stem_.isEmpty()) {
                stem = ExamStem{stem_.idText(QStringLiteral("LEVEL_CODE")), stem_.text(QStringLiteral("LEVEL_VALUE"))};
            }
        }
    }
    QList<ExamChoice> choices;
    if (!levelId.isEmpty()) {
        // Ordering by QUESTION_CODE puts the choices, and so rightCodes, in letter order.
        choices_.open(choiceSql + levelId + QStringLiteral(" order by QUESTION_CODE"));
        for (choices_.first(); !choices_.eof(); choices_.next()) {
            choices.append(
                {choices_.idText(QStringLiteral("QUESTION_ID")), choices_.text(QStringLiteral("QUESTION_CODE")),
                 choices_.text(QStringLiteral("QUESTION_VALUE")), choices_.number(QStringLiteral("IF_RIGHT")) == 1});
        }
    }
    return examPageContent(row, stem, choices, handedIn);
}

std::optional<ExamPaper::Recorded> ExamPaper::RecordAnswer(qint64 page, const QString& answer,
                                                           const QString& pageResult) {
    // The page is found by LSID, not by position. Excluding types 3 and 7 keeps the lookup off
    // stem rows, which can carry the same LSID as a sub-question.
    row_.open(QStringLiteral("select * from ICOM_Person_Machine where LEVEL_TYPE<>3 and LEVEL_TYPE<>7 and LSID=") +
              QString::number(page));
    if (row_.isEmpty()) {
        return std::nullopt;
    }
    Recorded r;
    r.state = stateOfResult(pageResult);
    // The update reaches the table at post, so the count that follows already sees the new state.
    row_.edit();
    row_.setValue(kColumnIfTrue, r.state);
    row_.setValue(QStringLiteral("USER_ANSWER"), answer);
    row_.post();
    r.answered = answeredCount();
    return r;
}

qint64 ExamPaper::answeredCount() {
    // States 1 and 2, right and wrong, count as answered; 0 and NULL do not.
    return scalar(QStringLiteral("select count(*) from ICOM_Person_Machine where IF_TRUE in (1,2)"));
}

SectionCounts ExamPaper::sectionCounts() {
    SectionCounts counts;
    // One grouped query gives, per level type, the row count and the unanswered count. A NULL
    // IF_TRUE is counted in neither the answered nor the unanswered sum.
    const store::ResultSet r = db_.select(QStringLiteral(
        "select LEVEL_TYPE, count(*), sum(case when IF_TRUE = 0 then 1 else 0 end) from ICOM_Person_Machine "
        "group by LEVEL_TYPE"));
    for (const auto& row : r.rows) {
        const int i = sectionIndex(store::wholeNumber(row.at(0)));
        if (i >= 0) {
            // The += adds each type's counts into its section slot; stem groups were dropped by
            // sectionIndex above.
            counts.rows[i] += store::wholeNumber(row.at(1));
            counts.unanswered[i] += store::wholeNumber(row.at(2));
        }
    }
    return counts;
}

QList<SheetRow> ExamPaper::sheetRows() {
    const store::ResultSet r = db_.select(
        QStringLiteral("select LSID, SERINO, LEVEL_TYPE, IF_TRUE from ICOM_Person_Machine where LEVEL_TYPE <>3 and "
                       "level_type<>7"));
    QList<SheetRow> rows;
    rows.reserve(static_cast<qsizetype>(r.rows.size()));
    for (const auto& row : r.rows) {
        rows.append({store::wholeNumber(row.at(0)), row.at(1).toString(), store::wholeNumber(row.at(2)),
                     store::wholeNumber(row.at(3))});
    }
    return rows;
}

QList<SectionTitle> ExamPaper::sectionTitles(PaperLevel level) {
    // A FullSenior paper lists only sections 2 and 7; an AssociateSenior paper lists every
    // configured section.
    const store::ResultSet r =
        db_.select(level == PaperLevel::FullSenior
                       ? QStringLiteral("select SUBJECT_TYPE_ID, SUBJECT_TYPE_TITLE, Real_Type_id from "
                                        "problem_type_config where SUBJECT_TYPE_ID=2 or SUBJECT_TYPE_ID=7")
                       : QStringLiteral("select SUBJECT_TYPE_ID, SUBJECT_TYPE_TITLE, Real_Type_id from "
                                        "problem_type_config"));
    QList<SectionTitle> titles;
    for (const auto& row : r.rows) {
        titles.append({store::wholeNumber(row.at(0)), row.at(1).toString(), store::wholeNumber(row.at(2))});
    }
    return titles;
}

} // namespace mockexam
