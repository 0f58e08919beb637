#include "collections/CollectionPages.h"

#include "pages/renderers/QuestionMarkup.h"
#include "store/Connection.h"
#include "store/SqlText.h"
#include "store/unt_DmQx.h"

#include <QSet>
#include <optional>

namespace collections {

namespace {

using renderers::ChoiceInput;

const QString kLevelId = QStringLiteral("level_id");
const QString kLevelCode = QStringLiteral("level_code");
const QString kLevelValue = QStringLiteral("level_value");
const QString kExplainValue = QStringLiteral("explain_value");
const QString kLevelType = QStringLiteral("level_type");
const QString kUpperLevelId = QStringLiteral("upper_level_id");

// The question columns only (a.*): the collected row's own LEVEL_TYPE and tree_id must not shadow the question's.
QString collectedRows(const QString& table) {
    return QStringLiteral("select a.* from ") + table +
           QStringLiteral(" a, tbl_collect b where b.FUNCTION_TYPE=? and a.LEVEL_ID=b.LEVEL_ID and a.TREE_ID=? order "
                          "by config_id,LEVEL_CODE");
}

const QString kCaseChoices =
    QStringLiteral("select * from ICOM_ALL_QUESTION_TABLE where LEVEL_ID=? order by QUESTION_CODE");
const QString kCaseRow = QStringLiteral("select * from ICOM_ALL_LEVEL_TABLE where LEVEL_ID=?");
const QString kCaseSubQuestions =
    QStringLiteral("select * from ICOM_ALL_LEVEL_TABLE where UPPER_LEVEL_ID=? order by config_id,LEVEL_CODE");
const QString kExerciseChoices =
    QStringLiteral("select * from ICOM_EXERCISE_QUESTION_TABLE where LEVEL_ID=? order by QUESTION_CODE");
const QString kExerciseRow = QStringLiteral("select * from ICOM_EXERCISE_LEVEL_TABLE where LEVEL_ID=?");
const QString kExerciseSubQuestions =
    QStringLiteral("select * from ICOM_EXERCISE_LEVEL_TABLE where UPPER_LEVEL_ID=? order by config_id,LEVEL_CODE");

constexpr qint64 kStemParent = -1;

// A case sub-question's own kind says how it is answered; an empty kind means several answers.
ChoiceInput caseInput(QString kind) {
    if (kind.isEmpty()) {
        kind = QStringLiteral("1");
    }
    return kind == u"0" ? ChoiceInput::Radio : kind == u"1" ? ChoiceInput::Checkbox : ChoiceInput::None;
}

// One read transaction over the page, joining one the caller has open.
class PageRead {
public:
    explicit PageRead(store::Connection& db) {
        if (!db.inTransaction()) {
            transaction_.emplace(db);
        }
    }

private:
    std::optional<store::Transaction> transaction_;
};

} // namespace

CollectionPages::CollectionPages(store::TDm_Sqlite& dm)
    : dm_(dm), collected_(dm), rows_(dm.connection(), QStringLiteral("collected")),
      subs_(dm.connection(), QStringLiteral("subs")), choices_(dm.connection(), QStringLiteral("choices")),
      cases_(dm.connection(), QStringLiteral("cases")) {}

QString CollectionPages::pageFor(qint64 nodeType, qint64 treeId, store::FunctionType mode) {
    switch (nodeType) {
    case store::SingleChoice:
    case store::MultipleChoice:
        return CollectChoicePage(static_cast<store::LevelType>(nodeType), treeId, mode);
    case store::CaseAnalysis:
        return mode == store::SearchHit ? SearchCasePage(treeId, mode) : CollectCasePage(treeId, mode);
    case store::Exercise:
        return CollectExercisePage(treeId, mode);
    default:
        return {};
    }
}

void CollectionPages::readChoices(const QString& sql, qint64 levelId) {
    choices_.open(sql, {levelId});
    choiceRows_.clear();
    for (choices_.first(); !choices_.eof(); choices_.next()) {
        choiceRows_.append(
            {choices_.idText(QStringLiteral("question_id")), choices_.text(QStringLiteral("question_code")),
             choices_.text(QStringLiteral("question_value")), choices_.number(QStringLiteral("if_right")) == 1});
    }
}

// Rows 2 to 7 of the current row of `row`: stem, choices, buttons with the counts under `captionType`, answer.
void CollectionPages::appendQuestion(QString& out, const store::Query& row, ChoiceInput input, qint64 captionType) {
    const qint64 id = row.number(kLevelId);
    readChoices(choiceSql_, id);
    const auto captions = renderers::Captions::fromCounts(collected_.CountCollected(store::Favourite, id, captionType),
                                                          collected_.CountCollected(store::Note, id, captionType));
    renderers::appendQuestionBody(out, {renderers::StemLayout::Plain, input, renderers::ChoiceAction::MarkOnly},
                                  row.idText(kLevelId), row.idText(kLevelCode), row.text(kLevelValue), choiceRows_,
                                  captions, row.text(kExplainValue));
}

QString CollectionPages::caseText(const QString& sql, const store::Query& row) {
    if (store::decimalId(row.value(kUpperLevelId)).isEmpty()) {
        return {};
    }
    cases_.open(sql, {row.number(kUpperLevelId)});
    return cases_.eof() ? QString() : cases_.text(kLevelValue);
}

QString CollectionPages::CollectChoicePage(store::LevelType type, qint64 treeId, store::FunctionType mode) {
    const bool single = type == store::SingleChoice;
    PageRead read(dm_.connection());
    rows_.open(
        collectedRows(single ? QStringLiteral("ICOM_RADIO_LEVEL_TABLE") : QStringLiteral("ICOM_CHECK_LEVEL_TABLE")),
        {static_cast<int>(mode), treeId});
    choiceSql_ =
        single ? QStringLiteral("select * from ICOM_RADIO_QUESTION_TABLE where LEVEL_ID=? order by QUESTION_CODE")
               : QStringLiteral("select * from ICOM_CHECK_QUESTION_TABLE where LEVEL_ID=? order by QUESTION_CODE");
    QString out(QLatin1String(""));
    for (rows_.first(); !rows_.eof(); rows_.next()) {
        renderers::appendPlainFrameOpen(out);
        appendQuestion(out, rows_, single ? ChoiceInput::Radio : ChoiceInput::Checkbox, type);
        renderers::appendFrameClose(out);
    }
    return out;
}

QString CollectionPages::CollectCasePage(qint64 treeId, store::FunctionType mode) {
    PageRead read(dm_.connection());
    rows_.open(collectedRows(QStringLiteral("ICOM_ALL_LEVEL_TABLE")), {static_cast<int>(mode), treeId});
    choiceSql_ = kCaseChoices;
    QString out(QLatin1String(""));
    for (rows_.first(); !rows_.eof(); rows_.next()) {
        renderers::appendPlainFrameOpen(out);
        renderers::appendSharedStem(out, caseText(kCaseRow, rows_), false);
        appendQuestion(out, rows_, caseInput(rows_.text(kLevelType)), store::CaseAnalysis);
        renderers::appendFrameClose(out);
    }
    return out;
}

QString CollectionPages::SearchCasePage(qint64 treeId, store::FunctionType mode) {
    PageRead read(dm_.connection());
    rows_.open(collectedRows(QStringLiteral("ICOM_ALL_LEVEL_TABLE")), {static_cast<int>(mode), treeId});
    choiceSql_ = kCaseChoices;
    QString out(QLatin1String(""));
    // A case found through several of its sub-questions is one case on the page.
    QSet<qint64> shown;
    for (rows_.first(); !rows_.eof(); rows_.next()) {
        const qint64 caseId = rows_.number(kLevelId);
        if (shown.contains(caseId)) {
            continue;
        }
        shown.insert(caseId);
        renderers::appendPlainFrameOpen(out);
        renderers::appendSharedStem(out, rows_.text(kLevelValue), false);
        subs_.open(kCaseSubQuestions, {caseId});
        for (subs_.first(); !subs_.eof(); subs_.next()) {
            appendQuestion(out, subs_, caseInput(subs_.text(kLevelType)), store::CaseAnalysis);
        }
        // Every sub-question stays inside its case's frame.
        renderers::appendFrameClose(out);
    }
    return out;
}

QString CollectionPages::CollectExercisePage(qint64 treeId, store::FunctionType mode) {
    PageRead read(dm_.connection());
    rows_.open(collectedRows(QStringLiteral("ICOM_EXERCISE_LEVEL_TABLE")), {static_cast<int>(mode), treeId});
    choiceSql_ = kExerciseChoices;
    QString out(QLatin1String(""));
    for (rows_.first(); !rows_.eof(); rows_.next()) {
        const QString kind = rows_.text(kLevelType);
        if (kind == u"1" || kind == u"2") {
            renderers::appendPlainFrameOpen(out);
            appendQuestion(out, rows_, kind == u"1" ? ChoiceInput::Radio : ChoiceInput::Checkbox, store::Exercise);
            renderers::appendFrameClose(out);
            continue;
        }
        if ((kind != u"3" && kind != u"7") || store::decimalId(rows_.value(kUpperLevelId)).isEmpty()) {
            continue;
        }
        const ChoiceInput input = kind == u"3" ? ChoiceInput::Radio : ChoiceInput::Checkbox;
        renderers::appendPlainFrameOpen(out);
        if (rows_.number(kUpperLevelId) == kStemParent) {
            // A collected case: its text and all its questions.
            renderers::appendSharedStem(out, rows_.text(kLevelValue), false);
            subs_.open(kExerciseSubQuestions, {rows_.number(kLevelId)});
            for (subs_.first(); !subs_.eof(); subs_.next()) {
                appendQuestion(out, subs_, input, store::Exercise);
            }
        } else {
            // A collected question of a case (the buttons of exercise pages carry these): the case's text above it.
            renderers::appendSharedStem(out, caseText(kExerciseRow, rows_), false);
            appendQuestion(out, rows_, input, store::Exercise);
        }
        renderers::appendFrameClose(out);
    }
    return out;
}

} // namespace collections
