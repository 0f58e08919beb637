/*
 * Builds the text of a collections page for one tree node. The node's type picks one of four
 * walks. Each walk opens the node's rows of the list shown (collected rows joined with
 * tbl_collect, or the consolidation list table) and hands frames and questions to a QuestionSink.
 * PageWriter is the sink that turns them into page text, counting favourite and note rows per
 * question for the button captions. The walks share the four Query members and choiceSql_: each
 * walk sets choiceSql_ before emitQuestion reads choices with it, and every walk runs inside one
 * PageRead.
 */
#include "collections/CollectionPages.h"

#include "pages/renderers/QuestionMarkup.h"
#include "store/Connection.h"
#include "store/SqlText.h"
#include "store/unt_DmQx.h"
#include "studystats/PracticeHistory.h"

#include <QSet>
#include <optional>

namespace collections {

namespace {

using renderers::ChoiceInput;

// Column names that every walk reads from its question rows.
const QString kLevelId = QStringLiteral("level_id");
const QString kLevelCode = QStringLiteral("level_code");
const QString kLevelValue = QStringLiteral("level_value");
const QString kExplainValue = QStringLiteral("explain_value");
const QString kLevelType = QStringLiteral("level_type");
const QString kUpperLevelId = QStringLiteral("upper_level_id");

// The question columns only (a.*): the collected row's own LEVEL_TYPE and tree_id must not shadow the question's.
QString collectedRows(const QString& table) {
    // Two parameters are bound, in this order: the list code, then the node's tree id (see
    // openRows). The order by config_id, then LEVEL_CODE, is the page's question order.
    return QStringLiteral("select a.* from ") + table +
           QStringLiteral(" a, tbl_collect b where b.FUNCTION_TYPE=? and a.LEVEL_ID=b.LEVEL_ID and a.TREE_ID=? order "
                          "by config_id,LEVEL_CODE");
}

// The questions to consolidate of one node: those answered under the node's type and chapter, as the list was taken
// on entering it.
QString consolidationRows(const QString& table) {
    // Bound parameters are the node's type, then its tree id. c.LEVEL_TYPE is the type the walk
    // passes, e.g. store::CaseAnalysis for case nodes.
    return QStringLiteral("select a.* from ") + table + QStringLiteral(" a, ") +
           QLatin1String(studystats::PracticeHistory::kListTable) +
           QStringLiteral(" c where c.LEVEL_TYPE=? and c.TREE_ID=? and a.TREE_ID=c.TREE_ID and a.LEVEL_ID=c.LEVEL_ID "
                          "order by config_id,LEVEL_CODE");
}

// Statements for cases and exercises: the choices of one question, the parent case's row (for its
// text), and a case's sub-questions by UPPER_LEVEL_ID. Each binds one level id.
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

// An exercise row whose UPPER_LEVEL_ID equals this value is a case itself rather than a question
// of one, and walkExercises then shows all its sub-questions.
constexpr qint64 kStemParent = -1;

// A case sub-question's own kind says how it is answered; an empty kind means several answers.
ChoiceInput caseInput(QString kind) {
    // Examples: "" becomes "1", giving Checkbox; "0" gives Radio; any other kind, e.g. "2", gives
    // ChoiceInput::None.
    if (kind.isEmpty()) {
        kind = QStringLiteral("1");
    }
    return kind == u"0" ? ChoiceInput::Radio : kind == u"1" ? ChoiceInput::Checkbox : ChoiceInput::None;
}

// One read transaction over the page, joining one the caller has open.
class PageRead {
public:
    // When the caller already has a transaction open, none is started and the page's reads join
    // it. Otherwise the Transaction lives in transaction_ for as long as this object, which is the
    // walk's scope.
    explicit PageRead(store::Connection& db) {
        if (!db.inTransaction()) {
            transaction_.emplace(db);
        }
    }

private:
    std::optional<store::Transaction> transaction_;
};

// Writes a node's questions as the collections page shows them, button captions counted per question.
class PageWriter : public QuestionSink {
public:
    // Caption counts go through a CollectionStore on the same data module.
    explicit PageWriter(store::TDm_Sqlite& dm) : collected_(dm) {}

    void openFrame(const std::optional<QString>& caseText) override {
        renderers::appendPlainFrameOpen(out_);
        if (caseText) {
            renderers::appendSharedStem(out_, *caseText, false);
        }
    }
    void question(const CollectedQuestion& q) override {
        // Two count statements run per question: its favourite rows and its note rows under
        // q.captionType.
        const auto captions =
            renderers::Captions::fromCounts(collected_.CountCollected(store::Favourite, q.id, q.captionType),
                                            collected_.CountCollected(store::Note, q.id, q.captionType));
        // Every question gets the plain layout and choices that only mark, whatever list it came
        // from. Only the input kind varies, and the walk chooses it.
        renderers::appendQuestionBody(out_, {renderers::StemLayout::Plain, q.input, renderers::ChoiceAction::MarkOnly},
                                      q.levelId, q.levelCode, q.stem, q.choices, captions, q.explain);
    }
    void closeFrame() override { renderers::appendFrameClose(out_); }

    QString text() const { return out_; }

private:
    CollectionStore collected_;
    // Starts as an empty but non-null string, so a node with no rows still yields a non-null page,
    // which the view loads instead of skipping.
    QString out_{QLatin1String("")};
};

} // namespace

// The four queries share one connection but are kept apart because the walks nest them: rows_ is
// iterated while subs_, choices_ and cases_ are reopened for each row.
CollectionPages::CollectionPages(store::TDm_Sqlite& dm)
    : dm_(dm), rows_(dm.connection(), QStringLiteral("collected")), subs_(dm.connection(), QStringLiteral("subs")),
      choices_(dm.connection(), QStringLiteral("choices")), cases_(dm.connection(), QStringLiteral("cases")) {}

bool CollectionPages::walkNode(qint64 nodeType, qint64 treeId, store::FunctionType mode, QuestionSink& sink) {
    // Types other than these four send nothing to the sink and return false. Case nodes of the
    // search list are shown case by case; the other lists show case nodes by collected
    // sub-question.
    switch (nodeType) {
    case store::SingleChoice:
    case store::MultipleChoice:
        // The node type doubles as the LevelType of the choice tables and as the type the captions
        // are counted under.
        walkChoices(static_cast<store::LevelType>(nodeType), treeId, mode, sink);
        return true;
    case store::CaseAnalysis:
        if (mode == store::SearchHit) {
            walkSearchCases(treeId, mode, sink);
        } else {
            walkCases(treeId, mode, sink);
        }
        return true;
    case store::Exercise:
        walkExercises(treeId, mode, sink);
        return true;
    default:
        return false;
    }
}

QString CollectionPages::pageFor(qint64 nodeType, qint64 treeId, store::FunctionType mode) {
    PageWriter page(dm_);
    // The writer's text is returned only when a walk ran; a null QString tells the caller the type
    // has no page.
    return walkNode(nodeType, treeId, mode, page) ? page.text() : QString();
}

QString CollectionPages::CollectChoicePage(store::LevelType type, qint64 treeId, store::FunctionType mode) {
    PageWriter page(dm_);
    walkChoices(type, treeId, mode, page);
    return page.text();
}

QString CollectionPages::CollectCasePage(qint64 treeId, store::FunctionType mode) {
    PageWriter page(dm_);
    walkCases(treeId, mode, page);
    return page.text();
}

QString CollectionPages::SearchCasePage(qint64 treeId, store::FunctionType mode) {
    PageWriter page(dm_);
    walkSearchCases(treeId, mode, page);
    return page.text();
}

QString CollectionPages::CollectExercisePage(qint64 treeId, store::FunctionType mode) {
    PageWriter page(dm_);
    walkExercises(treeId, mode, page);
    return page.text();
}

void CollectionPages::openRows(const QString& table, qint64 nodeType, qint64 treeId, store::FunctionType mode) {
    // Consolidation binds the node's type against the list table's LEVEL_TYPE. Every other list
    // binds its own code against FUNCTION_TYPE, and nodeType then plays no part.
    if (mode == store::Consolidate) {
        rows_.open(consolidationRows(table), {nodeType, treeId});
    } else {
        rows_.open(collectedRows(table), {static_cast<int>(mode), treeId});
    }
}

void CollectionPages::readChoices(const QString& sql, qint64 levelId) {
    choices_.open(sql, {levelId});
    // choiceRows_ is rebuilt for each question; the CollectedQuestion built from it holds its own
    // copy of the list.
    choiceRows_.clear();
    for (choices_.first(); !choices_.eof(); choices_.next()) {
        // A choice is right only when if_right is 1; any other value marks it wrong.
        choiceRows_.append(
            {choices_.idText(QStringLiteral("question_id")), choices_.text(QStringLiteral("question_code")),
             choices_.text(QStringLiteral("question_value")), choices_.number(QStringLiteral("if_right")) == 1});
    }
}

// The current row of `row` with its choices.
void CollectionPages::emitQuestion(QuestionSink& sink, const store::Query& row, ChoiceInput input, qint64 captionType) {
    // The level id is read as a number, for the choice query and the caption counts, and as text
    // for the page.
    const qint64 id = row.number(kLevelId);
    readChoices(choiceSql_, id);
    sink.question({id, row.idText(kLevelId), row.idText(kLevelCode), row.text(kLevelValue), choiceRows_,
                   row.text(kExplainValue), input, captionType});
}

QString CollectionPages::caseText(const QString& sql, const store::Query& row) {
    // A row that names no parent case gets an empty text, which the frame still receives as a
    // present case text.
    if (store::decimalId(row.value(kUpperLevelId)).isEmpty()) {
        return {};
    }
    cases_.open(sql, {row.number(kUpperLevelId)});
    // A parent id with no row also gives an empty text.
    return cases_.eof() ? QString() : cases_.text(kLevelValue);
}

void CollectionPages::walkChoices(store::LevelType type, qint64 treeId, store::FunctionType mode, QuestionSink& sink) {
    // The type also chooses the table pair: the radio tables for single choice, the check tables
    // otherwise.
    const bool single = type == store::SingleChoice;
    PageRead read(dm_.connection());
    openRows(single ? QStringLiteral("ICOM_RADIO_LEVEL_TABLE") : QStringLiteral("ICOM_CHECK_LEVEL_TABLE"), type, treeId,
             mode);
    choiceSql_ =
        single ? QStringLiteral("select * from ICOM_RADIO_QUESTION_TABLE where LEVEL_ID=? order by QUESTION_CODE")
               : QStringLiteral("select * from ICOM_CHECK_QUESTION_TABLE where LEVEL_ID=? order by QUESTION_CODE");
    // Each collected row gets a frame of its own with no case text, so a question collected twice
    // appears twice.
    for (rows_.first(); !rows_.eof(); rows_.next()) {
        sink.openFrame(std::nullopt);
        emitQuestion(sink, rows_, single ? ChoiceInput::Radio : ChoiceInput::Checkbox, type);
        sink.closeFrame();
    }
}

void CollectionPages::walkCases(qint64 treeId, store::FunctionType mode, QuestionSink& sink) {
    PageRead read(dm_.connection());
    // Here each row is a collected sub-question; kCaseRow fetches its parent case's text for the
    // frame.
    openRows(QStringLiteral("ICOM_ALL_LEVEL_TABLE"), store::CaseAnalysis, treeId, mode);
    choiceSql_ = kCaseChoices;
    for (rows_.first(); !rows_.eof(); rows_.next()) {
        sink.openFrame(caseText(kCaseRow, rows_));
        // The sub-question's own LEVEL_TYPE decides radio or checkbox; captions are counted under
        // CaseAnalysis.
        emitQuestion(sink, rows_, caseInput(rows_.text(kLevelType)), store::CaseAnalysis);
        sink.closeFrame();
    }
}

void CollectionPages::walkSearchCases(qint64 treeId, store::FunctionType mode, QuestionSink& sink) {
    PageRead read(dm_.connection());
    openRows(QStringLiteral("ICOM_ALL_LEVEL_TABLE"), store::CaseAnalysis, treeId, mode);
    choiceSql_ = kCaseChoices;
    // A case found through several of its sub-questions is one case on the page.
    QSet<qint64> shown;
    for (rows_.first(); !rows_.eof(); rows_.next()) {
        // In the search list a row's LEVEL_ID is taken as the case's id, and its LEVEL_VALUE as
        // the frame's text. Example: rows for cases 50, 50, 51 give two frames, one for 50 and one
        // for 51.
        const qint64 caseId = rows_.number(kLevelId);
        if (shown.contains(caseId)) {
            continue;
        }
        shown.insert(caseId);
        sink.openFrame(rows_.text(kLevelValue));
        // subs_ is reopened for each case while rows_ keeps its position.
        subs_.open(kCaseSubQuestions, {caseId});
        for (subs_.first(); !subs_.eof(); subs_.next()) {
            emitQuestion(sink, subs_, caseInput(subs_.text(kLevelType)), store::CaseAnalysis);
        }
        // Every sub-question stays inside its case's frame.
        sink.closeFrame();
    }
}

void CollectionPages::walkExercises(qint64 treeId, store::FunctionType mode, QuestionSink& sink) {
    PageRead read(dm_.connection());
    openRows(QStringLiteral("ICOM_EXERCISE_LEVEL_TABLE"), store::Exercise, treeId, mode);
    choiceSql_ = kExerciseChoices;
    for (rows_.first(); !rows_.eof(); rows_.next()) {
        // Exercise kinds are text. "1" and "2" are standalone questions, shown as radio and
        // checkbox. "3" and "7" go with cases, again radio and checkbox. Every other kind is
        // skipped.
        const QString kind = rows_.text(kLevelType);
        if (kind == u"1" || kind == u"2") {
            sink.openFrame(std::nullopt);
            emitQuestion(sink, rows_, kind == u"1" ? ChoiceInput::Radio : ChoiceInput::Checkbox, store::Exercise);
            sink.closeFrame();
            continue;
        }
        // A "3" or "7" row with no parent id is skipped as well.
        if ((kind != u"3" && kind != u"7") || store::decimalId(rows_.value(kUpperLevelId)).isEmpty()) {
            continue;
        }
        const ChoiceInput input = kind == u"3" ? ChoiceInput::Radio : ChoiceInput::Checkbox;
        // For a case row, the input chosen from the case's own kind applies to every one of its
        // sub-questions.
        if (rows_.number(kUpperLevelId) == kStemParent) {
            // A collected case: its text and all its questions.
            sink.openFrame(rows_.text(kLevelValue));
            subs_.open(kExerciseSubQuestions, {rows_.number(kLevelId)});
            for (subs_.first(); !subs_.eof(); subs_.next()) {
                emitQuestion(sink, subs_, input, store::Exercise);
            }
        } else {
            // A collected question of a case (the buttons of exercise pages carry these): the case's text above it.
            sink.openFrame(caseText(kExerciseRow, rows_));
            emitQuestion(sink, rows_, input, store::Exercise);
        }
        sink.closeFrame();
    }
}

} // namespace collections
