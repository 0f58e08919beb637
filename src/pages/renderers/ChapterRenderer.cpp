/*
 * Builds the page text of one practice chapter from the bank database. renderChapter resets the
 * question budget and picks one of five renderers by chapter type. Each renderer opens its rows in
 * rows_ under a PageRead, adds a section title read through titles_, and walks the rows. Inside
 * that walk it reopens subs_ for sub-questions and choices_ for choices, then passes the texts to
 * the markup functions of the renderers namespace. Separate statements are needed because the
 * loops nest: the rows_ cursor must stay on its row while the others are reopened inside it.
 * nextQuestion and rowLimit together enforce the first-screen budget and record whether rows were
 * left over.
 */
#include "pages/renderers/ChapterRenderer.h"

#include "store/Query.h"
#include "store/SqlText.h"
#include "store/unt_DmQx.h"

#include <algorithm>
#include <optional>

namespace renderers {

namespace {

// Room for one question with five choices and its buttons; the text grows on its own beyond that.
constexpr qsizetype kCharsPerQuestion = 2560;

// Per-question statements take the identifier as a parameter, so each is prepared once per chapter.
const QString kRadioChoices =
    QStringLiteral("select * from ICOM_RADIO_QUESTION_TABLE where LEVEL_ID=? order by QUESTION_CODE");
// Same shape as kRadioChoices; the LEVEL_ID bound is the question's own identifier, taken from its
// level row.
const QString kCheckChoices =
    QStringLiteral("select * from ICOM_CHECK_QUESTION_TABLE where LEVEL_ID=? order by QUESTION_CODE");
const QString kCaseChoices =
    QStringLiteral("select * from ICOM_ALL_QUESTION_TABLE where LEVEL_ID=? order by QUESTION_CODE");
// Bound to a stem's LEVEL_ID, so the rows are that stem's sub-questions in section, then code,
// order.
const QString kCaseSubQuestions =
    QStringLiteral("select * from ICOM_ALL_LEVEL_TABLE where UPPER_LEVEL_ID=? order by config_id,LEVEL_CODE");
const QString kBTypeSubQuestions =
    QStringLiteral("select * from ICOM_B_RADIO_LEVEL_TABLE where UPPER_LEVEL_ID=? order by config_id,LEVEL_CODE");
const QString kExerciseChoices =
    QStringLiteral("select * from ICOM_EXERCISE_QUESTION_TABLE where LEVEL_ID=? order by QUESTION_CODE");
const QString kExerciseSubChoices =
    QStringLiteral("select * from ICOM_EXERCISE_QUESTION_TABLE  where LEVEL_ID=? order by QUESTION_CODE");
const QString kExerciseSubQuestions =
    QStringLiteral("select * from ICOM_EXERCISE_LEVEL_TABLE where UPPER_LEVEL_ID=? order by config_id,LEVEL_CODE");
// Joins the configuration to its subject type to get the section title; only the first column of
// the first row is used.
const QString kSectionTitle = QStringLiteral("select SUBJECT_TYPE_TITLE from ICOM_SUBJECT_TYPE_CONFIG "
                                             "b,ICOM_SUBJECT_TYPE_TABLE c where b.CONFIG_ID=? and  b.SUBJECT_TYPE_ID "
                                             "= c.SUBJECT_TYPE_ID ");

// Column names in lower case: the query objects look names up in lower case, and a name already in lower case
// costs no conversion.
const QString kLevelId = QStringLiteral("level_id");
const QString kLevelCode = QStringLiteral("level_code");
const QString kLevelValue = QStringLiteral("level_value");
const QString kExplainValue = QStringLiteral("explain_value");
const QString kConfigId = QStringLiteral("config_id");
const QString kLevelType = QStringLiteral("level_type");
const QString kUpperLevelId = QStringLiteral("upper_level_id");
const QString kAnswerCount = QStringLiteral("answer_count");
const QString kAnswer = QStringLiteral("answer");
const QString kQuestionId = QStringLiteral("question_id");
const QString kQuestionCode = QStringLiteral("question_code");
const QString kQuestionValue = QStringLiteral("question_value");
const QString kIfRight = QStringLiteral("if_right");

// The UPPER_LEVEL_ID value that marks a row as a stem rather than a sub-question.
constexpr qint64 kStemParent = -1;

// A non-null text with room for the chapter: a matching type always yields something to load, even when empty.
QString newContent(const store::Query& rows, int questionLimit) {
    // With a limit the query returns at most limit + 1 rows, but only limit are rendered. For
    // example, a limit of 10 with 11 rows reserves 10 × 2560 = 25600 characters.
    const qsizetype questions =
        questionLimit < 0 ? rows.rowCount() : std::min<qsizetype>(rows.rowCount(), questionLimit);
    QString out;
    // The floor of 64 gives even an empty chapter an allocation, which is what makes the returned
    // text non-null.
    out.reserve(std::max<qsizetype>(64, questions * kCharsPerQuestion));
    return out;
}

// One read transaction over the whole page: a page runs about three statements per question, and outside a
// transaction each of them takes and releases the file lock on its own. Joins a transaction the caller has open.
class PageRead {
public:
    explicit PageRead(store::Connection& db) {
        // Only the outermost reader opens a transaction. A caller's open transaction is joined,
        // and ending it stays with that caller.
        if (!db.inTransaction()) {
            transaction_.emplace(db);
        }
    }

private:
    // Reads only, so the rollback that ends it changes nothing in the file.
    std::optional<store::Transaction> transaction_;
};

bool isStem(const store::Query& rows) {
    // The first test rejects a missing or non-decimal UPPER_LEVEL_ID before its number is compared
    // with -1.
    return !store::decimalId(rows.value(kUpperLevelId)).isEmpty() && rows.number(kUpperLevelId) == kStemParent;
}

} // namespace

// All four statements share the one connection of `dm`; the names only tell them apart.
ChapterRenderer::ChapterRenderer(store::TDm_Sqlite& dm)
    : dm_(dm), collected_(dm), rows_(dm.connection(), QStringLiteral("rows")),
      subs_(dm.connection(), QStringLiteral("subs")), choices_(dm.connection(), QStringLiteral("choices")),
      titles_(dm.connection(), QStringLiteral("titles")) {}

QString ChapterRenderer::renderChapter(qint64 levelType, qint64 treeId, int firstQuestions) {
    // Reset on every call, so one renderer can serve several chapters without carrying a previous
    // budget or stop flag over.
    questionsLeft_ = firstQuestions;
    stoppedEarly_ = false;
    // The switch tests the raw number, so any value outside the listed types falls to the default
    // and yields a null text.
    const auto type = static_cast<store::LevelType>(levelType);
    switch (levelType) {
    case store::SingleChoice:
    case store::MultipleChoice:
        return Single_Multi_Problem(type, treeId);
    case store::CaseAnalysis:
        return CaseAnalyse(type, treeId);
    case store::Exercise:
        return Exercise_Problem(treeId);
    case store::Subjective:
        return Subjective(type, treeId);
    case store::BType:
        return B_Radio(type, treeId);
    default:
        return {};
    }
}

// The first questions need only their rows, and one more to tell whether more follow. (Exercise chapters list
// sub-questions among their rows and read them all.)
QString ChapterRenderer::rowLimit() const {
    // Asks for one row beyond the budget. For a budget of 5 the suffix is " limit 6"; an empty
    // string leaves the query unlimited.
    return questionsLeft_ < 0 ? QString() : QStringLiteral(" limit %1").arg(questionsLeft_ + 1);
}

bool ChapterRenderer::nextQuestion() {
    // Reaching zero with rows still unread means the budget cut the chapter short. That is the
    // only place stoppedEarly_ is set.
    if (questionsLeft_ == 0) {
        stoppedEarly_ = true;
        return false;
    }
    // A negative count means no limit and is never decremented. For example, a budget of 2 over 3
    // rows lets rows 1 and 2 through (2→1→0) and stops at row 3 with stoppedEarly_ set. Over
    // exactly 2 rows the loop ends at eof and the flag stays false.
    if (questionsLeft_ > 0) {
        --questionsLeft_;
    }
    return true;
}

QString ChapterRenderer::sectionTitle(const QVariant& configId) {
    if (store::decimalId(configId).isEmpty()) {
        return {};
    }
    // Uses titles_, not rows_, so the caller's cursor on its current row is left in place.
    titles_.open(kSectionTitle, {store::wholeNumber(configId)});
    return titles_.eof() ? QString() : titles_.text(titles_.columns().value(0));
}

// Counts of favourites and notes for this level and type; they decide the captions of the
// question's buttons.
Captions ChapterRenderer::captions(qint64 levelId, qint64 levelType) {
    return Captions::fromCounts(collected_.CountCollected(store::Favourite, levelId, levelType),
                                collected_.CountCollected(store::Note, levelId, levelType));
}

void ChapterRenderer::appendChoiceQuestion(QString& out, const store::Query& rows, StemLayout layout,
                                           const QString& choiceSql, ChoiceInput input, qint64 captionType) {
    // The identifier is kept both as text for the markup and as a number for the choice statement
    // and the caption counts.
    const QString levelId = rows.idText(kLevelId);
    const qint64 id = levelId.toLongLong();
    choices_.open(choiceSql, {id});
    // The member list is reused from call to call, so its storage is kept across the questions of
    // a chapter.
    choiceRows_.clear();
    for (choices_.first(); !choices_.eof(); choices_.next()) {
        // A choice counts as right only when IF_RIGHT is exactly 1.
        choiceRows_.append({choices_.idText(kQuestionId), choices_.text(kQuestionCode), choices_.text(kQuestionValue),
                            choices_.number(kIfRight) == 1});
    }
    // Qualified on purpose: inside the class, the unqualified name would find this member again
    // rather than the free function.
    renderers::appendChoiceQuestion(out, layout, input, levelId, rows.idText(kLevelCode), rows.text(kLevelValue),
                                    choiceRows_, captions(id, captionType), rows.text(kExplainValue));
}

void ChapterRenderer::appendBTypeQuestions(QString& out, const QString& subQuestionSql, qint64 stemId,
                                           const QString& options, qint64 captionType) {
    // Every sub-question of the stem receives the same `options` text, built once by the caller.
    subs_.open(subQuestionSql, {stemId});
    for (subs_.first(); !subs_.eof(); subs_.next()) {
        const QString levelId = subs_.idText(kLevelId);
        appendBTypeQuestion(out, options, levelId, subs_.idText(kLevelCode), subs_.text(kLevelValue),
                            captions(levelId.toLongLong(), captionType), subs_.text(kAnswer),
                            subs_.text(kExplainValue));
    }
}

QString ChapterRenderer::Single_Multi_Problem(store::LevelType type, qint64 treeId) {
    const bool single = type == store::SingleChoice;
    if (!single && type != store::MultipleChoice) {
        return {};
    }
    PageRead read(dm_.connection());
    // The table depends on the type; the TREE_ID stays a bound parameter, and only the fixed table
    // name and the limit are pasted into the statement.
    rows_.open(QStringLiteral("select * from ") +
                   (single ? QStringLiteral("ICOM_RADIO_LEVEL_TABLE") : QStringLiteral("ICOM_CHECK_LEVEL_TABLE")) +
                   QStringLiteral(" where TREE_ID=? order by config_id,LEVEL_CODE") + rowLimit(),
               {treeId});
    // Built before the eof test, so a chapter without questions returns an empty but non-null
    // text.
    QString out = newContent(rows_, questionsLeft_);
    if (rows_.eof()) {
        return out;
    }
    // One title for the chapter, from its first question, whatever sections follow.
    if (const QString title = sectionTitle(rows_.value(kConfigId)); !title.isEmpty()) {
        appendSectionTitle(out, title);
    }
    // Only the top-level rows count against the budget; nextQuestion is tested after eof, so
    // running out of rows never marks an early stop.
    for (rows_.first(); !rows_.eof() && nextQuestion(); rows_.next()) {
        appendChoiceQuestion(out, rows_, StemLayout::Choice16, single ? kRadioChoices : kCheckChoices,
                             single ? ChoiceInput::Radio : ChoiceInput::Checkbox, type);
    }
    return out;
}

QString ChapterRenderer::CaseAnalyse(store::LevelType type, qint64 treeId) {
    if (type != store::CaseAnalysis) {
        return {};
    }
    PageRead read(dm_.connection());
    // Selects stems only (UPPER_LEVEL_ID = -1), so a stem with all its sub-questions counts as one
    // question.
    rows_.open(QStringLiteral("select * from ICOM_ALL_LEVEL_TABLE where UPPER_LEVEL_ID = -1 and TREE_ID=? order by "
                              "config_id,LEVEL_CODE") +
                   rowLimit(),
               {treeId});
    QString out = newContent(rows_, questionsLeft_);
    if (rows_.eof()) {
        return out;
    }
    if (const QString title = sectionTitle(rows_.value(kConfigId)); !title.isEmpty()) {
        appendSectionTitle(out, title);
    }
    for (rows_.first(); !rows_.eof() && nextQuestion(); rows_.next()) {
        appendSharedStem(out, rows_.text(kLevelValue), true);
        // The stem says how its sub-questions are answered; an empty kind means several answers.
        QString kind = rows_.text(kLevelType);
        if (kind.isEmpty()) {
            kind = QStringLiteral("1");
        }
        // "0" gives radio buttons, "1" gives checkboxes, and any other kind gives no input at all.
        const ChoiceInput input = kind == u"0"   ? ChoiceInput::Radio
                                  : kind == u"1" ? ChoiceInput::Checkbox
                                                 : ChoiceInput::None;
        // Sub-questions are read through subs_ while rows_ stays on the stem; their choices then
        // go through choices_.
        subs_.open(kCaseSubQuestions, {rows_.number(kLevelId)});
        for (subs_.first(); !subs_.eof(); subs_.next()) {
            appendChoiceQuestion(out, subs_, StemLayout::Choice16, kCaseChoices, input, store::CaseAnalysis);
        }
    }
    return out;
}

QString ChapterRenderer::B_Radio(store::LevelType type, qint64 treeId) {
    if (type != store::BType) {
        return {};
    }
    PageRead read(dm_.connection());
    // Stems only, as for case analysis; the stem's ANSWER_COUNT decides the option letters offered
    // to its sub-questions.
    rows_.open(QStringLiteral("select * from ICOM_B_RADIO_LEVEL_TABLE where UPPER_LEVEL_ID =-1 and TREE_ID=? order "
                              "by config_id,LEVEL_CODE") +
                   rowLimit(),
               {treeId});
    QString out = newContent(rows_, questionsLeft_);
    if (rows_.eof()) {
        return out;
    }
    if (const QString title = sectionTitle(rows_.value(kConfigId)); !title.isEmpty()) {
        appendPlainSectionTitle(out, title);
    }
    for (rows_.first(); !rows_.eof() && nextQuestion(); rows_.next()) {
        appendSharedStem(out, rows_.text(kLevelValue), false);
        // The options are built once per stem and shared by all of its sub-questions.
        appendBTypeQuestions(out, kBTypeSubQuestions, rows_.number(kLevelId), bTypeOptions(rows_.number(kAnswerCount)),
                             store::BType);
    }
    return out;
}

QString ChapterRenderer::Subjective(store::LevelType type, qint64 treeId) {
    if (type != store::Subjective) {
        return {};
    }
    PageRead read(dm_.connection());
    // No stem filter here: every level row of the tree is rendered as one open-answer question.
    rows_.open(QStringLiteral("select * from ICOM_MAIN_LEVEL_TABLE where  TREE_ID=? order by config_id,LEVEL_CODE") +
                   rowLimit(),
               {treeId});
    QString out = newContent(rows_, questionsLeft_);
    if (rows_.eof()) {
        return out;
    }
    if (const QString title = sectionTitle(rows_.value(kConfigId)); !title.isEmpty()) {
        appendPlainSectionTitle(out, title);
    }
    for (rows_.first(); !rows_.eof() && nextQuestion(); rows_.next()) {
        appendSubjectiveQuestion(out, u"40", rows_.idText(kLevelId), rows_.idText(kLevelCode), rows_.text(kLevelValue),
                                 captions(rows_.number(kLevelId), store::Subjective), rows_.text(kExplainValue));
    }
    return out;
}

QString ChapterRenderer::Exercise_Problem(qint64 treeId) {
    PageRead read(dm_.connection());
    // Sorted by level type and not by section, so section titles follow the changes of CONFIG_ID
    // in that order. Without rowLimit every row is read; the budget only stops the loop.
    rows_.open(QStringLiteral("select * from ICOM_EXERCISE_LEVEL_TABLE where TREE_ID=? order by level_type,LEVEL_CODE"),
               {treeId});
    QString out = newContent(rows_, questionsLeft_);
    QString titleConfig;
    for (rows_.first(); !rows_.eof(); rows_.next()) {
        const QString kind = rows_.text(kLevelType);
        // Kinds 1 and 2 are standalone choice questions and are always shown.
        const bool question = kind == u"1" || kind == u"2";
        // Kinds 3, 7, 6 and 8 are shown only on their stem row. Their sub-question rows are
        // skipped here and rendered under the stem through subs_.
        const bool shown =
            question || (isStem(rows_) && (kind == u"3" || kind == u"7" || kind == u"6" || kind == u"8"));
        // The budget is charged before the title, so a cut-off row adds no section title of its
        // own.
        if (shown && !nextQuestion()) {
            break;
        }
        // A title at the start and at every change of section, also on rows that are rendered under their stem.
        const QString config = rows_.idText(kConfigId);
        // The row-0 test forces a title even when the first CONFIG_ID text equals the empty
        // starting value of titleConfig.
        if (rows_.currentRow() == 0 || config != titleConfig) {
            if (const QString title = sectionTitle(rows_.value(kConfigId)); !title.isEmpty()) {
                appendSectionTitle(out, title);
            }
            titleConfig = config;
        }
        if (!shown) {
            continue;
        }
        if (question) {
            appendChoiceQuestion(out, rows_, StemLayout::Choice18, kExerciseChoices,
                                 kind == u"1" ? ChoiceInput::Radio : ChoiceInput::Checkbox, store::Exercise);
            continue;
        }
        // The stem's LEVEL_ID is the UPPER_LEVEL_ID that its sub-questions carry.
        const qint64 stemId = rows_.number(kLevelId);
        // Kind 3 gives its sub-questions radio buttons and kind 7 gives them checkboxes; both use
        // the larger Choice18 layout, as standalone exercise questions do.
        if (kind == u"3" || kind == u"7") {
            appendSharedStem(out, rows_.text(kLevelValue), true, true);
            const ChoiceInput input = kind == u"3" ? ChoiceInput::Radio : ChoiceInput::Checkbox;
            subs_.open(kExerciseSubQuestions, {stemId});
            for (subs_.first(); !subs_.eof(); subs_.next()) {
                appendChoiceQuestion(out, subs_, StemLayout::Choice18, kExerciseSubChoices, input, store::Exercise);
            }
        } else if (kind == u"6") {
            // Kind 6 stems take open-answer sub-questions, with their caption counts looked up
            // under the Exercise type.
            appendSharedStem(out, rows_.text(kLevelValue), false);
            subs_.open(kExerciseSubQuestions, {stemId});
            for (subs_.first(); !subs_.eof(); subs_.next()) {
                appendSubjectiveQuestion(out, u"20", subs_.idText(kLevelId), subs_.idText(kLevelCode),
                                         subs_.text(kLevelValue), captions(subs_.number(kLevelId), store::Exercise),
                                         subs_.text(kExplainValue));
            }
        } else if (kind == u"8") {
            // Kind 8 stems use the B-type layout with options built from their own ANSWER_COUNT.
            appendSharedStem(out, rows_.text(kLevelValue), false);
            appendBTypeQuestions(out, kExerciseSubQuestions, stemId, bTypeOptions(rows_.number(kAnswerCount)),
                                 store::Exercise);
        }
    }
    // Kinds other than those listed are shown neither as questions nor as stems, yet their rows
    // can still set a section title.
    return out;
}

} // namespace renderers
