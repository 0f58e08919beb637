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
const QString kCheckChoices =
    QStringLiteral("select * from ICOM_CHECK_QUESTION_TABLE where LEVEL_ID=? order by QUESTION_CODE");
const QString kCaseChoices =
    QStringLiteral("select * from ICOM_ALL_QUESTION_TABLE where LEVEL_ID=? order by QUESTION_CODE");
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

constexpr qint64 kStemParent = -1;

// A non-null text with room for the chapter: a matching type always yields something to load, even when empty.
QString newContent(const store::Query& rows) {
    QString out;
    out.reserve(std::max<qsizetype>(64, rows.rowCount() * kCharsPerQuestion));
    return out;
}

// One read transaction over the whole page: a page runs about three statements per question, and outside a
// transaction each of them takes and releases the file lock on its own. Joins a transaction the caller has open.
class PageRead {
public:
    explicit PageRead(store::Connection& db) {
        if (!db.inTransaction()) {
            transaction_.emplace(db);
        }
    }

private:
    // Reads only, so the rollback that ends it changes nothing in the file.
    std::optional<store::Transaction> transaction_;
};

// The chapter's TREE_ID as a statement parameter; text that is no number matches no row.
QVariant treeKey(const QString& treeId) {
    return store::decimalId(treeId).isEmpty() ? QVariant() : QVariant(store::wholeNumber(treeId));
}

bool isStem(const store::Query& rows) {
    return !store::decimalId(rows.value(kUpperLevelId)).isEmpty() && rows.number(kUpperLevelId) == kStemParent;
}

void appendStemParagraph(QString& out, const QString& text) {
    out += u"<p>";
    out += text;
    out += u"</p>";
}

} // namespace

ChapterRenderer::ChapterRenderer(store::TDm_Sqlite& dm) : dm_(dm), collected_(dm) {}

QString ChapterRenderer::renderChapter(qint64 levelType, const QString& treeId) {
    const QString flag = QString::number(levelType);
    switch (levelType) {
    case store::SingleChoice:
    case store::MultipleChoice:
        return Single_Multi_Problem(flag, treeId);
    case store::CaseAnalysis:
        return CaseAnalyse(flag, treeId);
    case store::Exercise:
        return Exercise_Problem(treeId);
    case store::Subjective:
        return Subjective(flag, treeId);
    case store::BType:
        return B_Radio(flag, treeId);
    default:
        return {};
    }
}

QString ChapterRenderer::sectionTitle(const QVariant& configId) {
    if (store::decimalId(configId).isEmpty()) {
        return {};
    }
    store::Query& q = dm_.Qry_Temp;
    q.open(kSectionTitle, {store::wholeNumber(configId)});
    return q.eof() ? QString() : q.text(q.columns().value(0));
}

Captions ChapterRenderer::captions(qint64 levelId, qint64 levelType) {
    return Captions::fromCounts(collected_.CountCollected(store::Favourite, levelId, levelType),
                                collected_.CountCollected(store::Note, levelId, levelType));
}

void ChapterRenderer::appendChoiceQuestion(QString& out, const store::Query& rows, QStringView spanStyle,
                                           const QString& choiceSql, ChoiceInput input, qint64 captionType) {
    const QString levelId = rows.idText(kLevelId);
    const qint64 id = levelId.toLongLong();
    const QString code = rows.idText(kLevelCode);
    appendFrameOpen(out, code);
    appendStem(out, spanStyle, levelId, code, rows.text(kLevelValue));

    store::Query& choices = dm_.Qry_Radio_Answer;
    choices.open(choiceSql, {id});
    QString right;
    bool hasRight = false;
    for (choices.first(); !choices.eof(); choices.next()) {
        const QString letter = choices.text(kQuestionCode);
        appendChoice(out, input, code, levelId, choices.idText(kQuestionId), letter, choices.text(kQuestionValue));
        if (choices.number(kIfRight) == 1) {
            right += letter;
            hasRight = true;
        }
    }

    const Captions c = captions(id, captionType);
    appendProblemButtonBar(out, levelId, c.favourite, c.notes);
    if (hasRight) {
        appendAnswerBlock(out, levelId, right, rows.text(kExplainValue));
    }
    appendFrameClose(out);
}

void ChapterRenderer::appendBTypeQuestions(QString& out, const QString& subQuestionSql, qint64 stemId,
                                           const QString& options, qint64 captionType) {
    store::Query& subs = dm_.Qry_Two_Level;
    subs.open(subQuestionSql, {stemId});
    for (subs.first(); !subs.eof(); subs.next()) {
        const QString levelId = subs.idText(kLevelId);
        appendBTypeQuestion(out, options, levelId, subs.idText(kLevelCode), subs.text(kLevelValue),
                            captions(levelId.toLongLong(), captionType), subs.text(kAnswer), subs.text(kExplainValue));
    }
}

QString ChapterRenderer::Single_Multi_Problem(const QString& Table_Flag, const QString& in_tree_id) {
    const bool single = Table_Flag == u"1";
    if (!single && Table_Flag != u"2") {
        return {};
    }
    PageRead read(dm_.connection());
    store::Query& rows = dm_.Qry_Detail_Content;
    rows.open(QStringLiteral("select * from ") +
                  (single ? QStringLiteral("ICOM_RADIO_LEVEL_TABLE") : QStringLiteral("ICOM_CHECK_LEVEL_TABLE")) +
                  QStringLiteral(" where TREE_ID=? order by config_id,LEVEL_CODE"),
              {treeKey(in_tree_id)});
    QString out = newContent(rows);
    if (rows.eof()) {
        return out;
    }
    // One title for the chapter, from its first question, whatever sections follow.
    if (const QString title = sectionTitle(rows.value(kConfigId)); !title.isEmpty()) {
        appendSectionTitle(out, title);
    }
    const qint64 type = single ? store::SingleChoice : store::MultipleChoice;
    for (rows.first(); !rows.eof(); rows.next()) {
        appendChoiceQuestion(out, rows, kSpan16, single ? kRadioChoices : kCheckChoices,
                             single ? ChoiceInput::Radio : ChoiceInput::Checkbox, type);
    }
    return out;
}

QString ChapterRenderer::CaseAnalyse(const QString& Table_Flag, const QString& treeId) {
    if (Table_Flag != u"3") {
        return {};
    }
    PageRead read(dm_.connection());
    store::Query& stems = dm_.Qry_Detail_Content;
    stems.open(QStringLiteral("select * from ICOM_ALL_LEVEL_TABLE where UPPER_LEVEL_ID = -1 and TREE_ID=? order by "
                              "config_id,LEVEL_CODE"),
               {treeKey(treeId)});
    QString out = newContent(stems);
    if (stems.eof()) {
        return out;
    }
    if (const QString title = sectionTitle(stems.value(kConfigId)); !title.isEmpty()) {
        appendSectionTitle(out, title);
    }
    store::Query& subs = dm_.Qry_Two_Level;
    for (stems.first(); !stems.eof(); stems.next()) {
        out += u"<div style=\"font-size:18px\">";
        appendStemParagraph(out, stems.text(kLevelValue));
        out += u"</div>";
        // The stem says how its sub-questions are answered; an empty kind means several answers.
        QString kind = stems.text(kLevelType);
        if (kind.isEmpty()) {
            kind = QStringLiteral("1");
        }
        const ChoiceInput input = kind == u"0"   ? ChoiceInput::Radio
                                  : kind == u"1" ? ChoiceInput::Checkbox
                                                 : ChoiceInput::None;
        subs.open(kCaseSubQuestions, {stems.number(kLevelId)});
        for (subs.first(); !subs.eof(); subs.next()) {
            appendChoiceQuestion(out, subs, kSpan16, kCaseChoices, input, store::CaseAnalysis);
        }
    }
    return out;
}

QString ChapterRenderer::B_Radio(const QString& Table_Flag, const QString& treeId) {
    if (Table_Flag != u"8") {
        return {};
    }
    PageRead read(dm_.connection());
    store::Query& stems = dm_.Qry_Detail_Content;
    stems.open(QStringLiteral("select * from ICOM_B_RADIO_LEVEL_TABLE where UPPER_LEVEL_ID =-1 and TREE_ID=? order "
                              "by config_id,LEVEL_CODE"),
               {treeKey(treeId)});
    QString out = newContent(stems);
    if (stems.eof()) {
        return out;
    }
    if (const QString title = sectionTitle(stems.value(kConfigId)); !title.isEmpty()) {
        appendPlainSectionTitle(out, title);
    }
    for (stems.first(); !stems.eof(); stems.next()) {
        appendStemParagraph(out, stems.text(kLevelValue));
        appendBTypeQuestions(out, kBTypeSubQuestions, stems.number(kLevelId), bTypeOptions(stems.number(kAnswerCount)),
                             store::BType);
    }
    return out;
}

QString ChapterRenderer::Subjective(const QString& Table_Flag, const QString& treeId) {
    if (Table_Flag != u"6") {
        return {};
    }
    PageRead read(dm_.connection());
    store::Query& rows = dm_.Qry_Detail_Content;
    rows.open(QStringLiteral("select * from ICOM_MAIN_LEVEL_TABLE where  TREE_ID=? order by config_id,LEVEL_CODE"),
              {treeKey(treeId)});
    QString out = newContent(rows);
    if (rows.eof()) {
        return out;
    }
    if (const QString title = sectionTitle(rows.value(kConfigId)); !title.isEmpty()) {
        appendPlainSectionTitle(out, title);
    }
    for (rows.first(); !rows.eof(); rows.next()) {
        appendSubjectiveQuestion(out, u"40", rows.idText(kLevelId), rows.idText(kLevelCode), rows.text(kLevelValue),
                                 captions(rows.number(kLevelId), store::Subjective), rows.text(kExplainValue));
    }
    return out;
}

QString ChapterRenderer::Exercise_Problem(const QString& treeId) {
    PageRead read(dm_.connection());
    store::Query& rows = dm_.Qry_Detail_Content;
    rows.open(QStringLiteral("select * from ICOM_EXERCISE_LEVEL_TABLE where TREE_ID=? order by level_type,LEVEL_CODE"),
              {treeKey(treeId)});
    QString out = newContent(rows);
    store::Query& subs = dm_.Qry_Two_Level;
    QString titleConfig;
    for (rows.first(); !rows.eof(); rows.next()) {
        // A title at the start and at every change of section, also on rows that are rendered under their stem.
        const QString config = rows.idText(kConfigId);
        if (rows.currentRow() == 0 || config != titleConfig) {
            if (const QString title = sectionTitle(rows.value(kConfigId)); !title.isEmpty()) {
                appendSectionTitle(out, title);
            }
            titleConfig = config;
        }

        const QString kind = rows.text(kLevelType);
        if (kind == u"1" || kind == u"2") {
            appendChoiceQuestion(out, rows, kSpan18, kExerciseChoices,
                                 kind == u"1" ? ChoiceInput::Radio : ChoiceInput::Checkbox, store::Exercise);
            continue;
        }
        if (!isStem(rows)) {
            continue;
        }
        const qint64 stemId = rows.number(kLevelId);
        if (kind == u"3" || kind == u"7") {
            out += u"<div style=\"font-size:18px\"><p><b> ";
            out += rows.text(kLevelValue);
            out += u"</b></p></div>";
            const ChoiceInput input = kind == u"3" ? ChoiceInput::Radio : ChoiceInput::Checkbox;
            subs.open(kExerciseSubQuestions, {stemId});
            for (subs.first(); !subs.eof(); subs.next()) {
                appendChoiceQuestion(out, subs, kSpan18, kExerciseSubChoices, input, store::Exercise);
            }
        } else if (kind == u"6") {
            appendStemParagraph(out, rows.text(kLevelValue));
            subs.open(kExerciseSubQuestions, {stemId});
            for (subs.first(); !subs.eof(); subs.next()) {
                appendSubjectiveQuestion(out, u"20", subs.idText(kLevelId), subs.idText(kLevelCode),
                                         subs.text(kLevelValue), captions(subs.number(kLevelId), store::Exercise),
                                         subs.text(kExplainValue));
            }
        } else if (kind == u"8") {
            appendStemParagraph(out, rows.text(kLevelValue));
            appendBTypeQuestions(out, kExerciseSubQuestions, stemId, bTypeOptions(rows.number(kAnswerCount)),
                                 store::Exercise);
        }
    }
    return out;
}

} // namespace renderers
