/*
 * Builds the read-only markup for one question. The chapter type picks the level table that holds
 * the question's row and the question table that holds its choices. All three queries use the same
 * connection: question_ holds the question's row, upper_ the parent row whose text serves as a
 * shared stem, and choices_ the choice rows. Because they are separate, reading the parent or the
 * choices never moves the row being rendered. Each builder opens its row through openRow and
 * returns an empty string when the row is missing; appendQuestion then gathers the choices and
 * hands everything to the renderers.
 */
#include "collections/ReadOnlyQuestion.h"

#include "pages/renderers/QuestionMarkup.h"
#include "store/QuestionTypes.h"
#include "store/SqlText.h"
#include "store/unt_DmQx.h"

namespace collections {

namespace {

using renderers::ChoiceInput;

const QString kLevelId = QStringLiteral("level_id");
const QString kLevelCode = QStringLiteral("level_code");
const QString kLevelValue = QStringLiteral("level_value");
const QString kLevelType = QStringLiteral("level_type");
const QString kUpperLevelId = QStringLiteral("upper_level_id");

} // namespace

ReadOnlyQuestion::ReadOnlyQuestion(store::TDm_Sqlite& dm)
    : question_(dm.connection(), QStringLiteral("Qry_Detail_Content")),
      upper_(dm.connection(), QStringLiteral("Qry_Two_Level")), choices_(dm.connection(), QStringLiteral("choices")) {}

bool ReadOnlyQuestion::openRow(store::Query& q, const QString& table, const QVariant& levelId) {
    // An id with no decimal text runs no query and counts as a missing row.
    if (store::decimalId(levelId).isEmpty()) {
        return false;
    }
    // Table names cannot be bound parameters, so the name is joined into the SQL text. Every
    // caller passes one of this file's fixed names, and the id is bound as a whole number.
    q.open(QStringLiteral("select * from ") + table + QStringLiteral(" where level_id=?"),
           {store::wholeNumber(levelId)});
    return !q.eof();
}

QString ReadOnlyQuestion::content(qint64 levelId, qint64 levelType) {
    switch (levelType) {
    case store::SingleChoice:
        // Single- and multiple-choice chapters differ only in their two tables and in radio versus
        // checkbox inputs.
        return choiceQuestion(QStringLiteral("ICOM_RADIO_LEVEL_TABLE"), QStringLiteral("ICOM_RADIO_QUESTION_TABLE"),
                              levelId, true);
    case store::MultipleChoice:
        return choiceQuestion(QStringLiteral("ICOM_CHECK_LEVEL_TABLE"), QStringLiteral("ICOM_CHECK_QUESTION_TABLE"),
                              levelId, false);
    case store::CaseAnalysis:
        return caseQuestion(levelId);
    case store::Exercise:
        return TrueProblem(levelId);
    case store::Subjective:
        return subjectiveQuestion(levelId);
    case store::BType:
        return bTypeQuestion(levelId);
    // An unknown chapter type gives an empty page, just as a missing row does.
    default:
        return {};
    }
}

void ReadOnlyQuestion::appendQuestion(QString& out, const store::Query& row, const QString& choiceTable,
                                      ChoiceInput input) {
    QList<renderers::Choice> choices;
    // With ChoiceInput::None no choice query runs, so subjective questions can pass an empty
    // choiceTable.
    if (input != ChoiceInput::None) {
        choices_.open(QStringLiteral("select * from ") + choiceTable +
                          QStringLiteral(" where LEVEL_ID=? order by QUESTION_CODE"),
                      {row.number(kLevelId)});
        for (choices_.first(); !choices_.eof(); choices_.next()) {
            choices.append({choices_.idText(QStringLiteral("question_id")),
                            choices_.text(QStringLiteral("question_code")),
                            choices_.text(QStringLiteral("question_value")), false});
        }
    }
    renderers::appendReadOnlyQuestion(out, input, row.idText(kLevelId), row.idText(kLevelCode), row.text(kLevelValue),
                                      choices);
}

QString ReadOnlyQuestion::choiceQuestion(const QString& table, const QString& choiceTable, qint64 levelId,
                                         bool single) {
    QString out;
    if (openRow(question_, table, levelId)) {
        appendQuestion(out, question_, choiceTable, single ? ChoiceInput::Radio : ChoiceInput::Checkbox);
    }
    return out;
}

QString ReadOnlyQuestion::caseQuestion(qint64 levelId) {
    QString out;
    if (!openRow(question_, QStringLiteral("ICOM_ALL_LEVEL_TABLE"), levelId)) {
        return out;
    }
    // The case says how its questions are answered; an empty kind means one answer.
    QString kind = QStringLiteral("0");
    QString caseText;
    // The case text is the parent row in the same table. Without a parent the stem text is empty
    // and the kind stays "0".
    if (openRow(upper_, QStringLiteral("ICOM_ALL_LEVEL_TABLE"), question_.value(kUpperLevelId))) {
        caseText = upper_.text(kLevelValue);
        if (const QString k = upper_.text(kLevelType); !k.isEmpty()) {
            kind = k;
        }
    }
    renderers::appendSharedStem(out, caseText, false);
    // Example: a case whose level_type is "1" gives checkboxes; "0" or an empty type gives radio
    // buttons; any other value, such as "2", shows the question without choices.
    const ChoiceInput input = kind == u"0"   ? ChoiceInput::Radio
                              : kind == u"1" ? ChoiceInput::Checkbox
                                             : ChoiceInput::None;
    appendQuestion(out, question_, QStringLiteral("ICOM_ALL_QUESTION_TABLE"), input);
    return out;
}

QString ReadOnlyQuestion::TrueProblem(qint64 levelId) {
    QString out;
    const QString table = QStringLiteral("ICOM_EXERCISE_LEVEL_TABLE");
    const QString choiceTable = QStringLiteral("ICOM_EXERCISE_QUESTION_TABLE");
    if (!openRow(question_, table, levelId)) {
        return out;
    }
    // The exercise row's own level_type picks the layout. "1" and "2" stand alone as radio or
    // checkbox questions; "3" and "7" first get their parent's text as a shared stem. Any other
    // kind yields an empty page even though the row exists.
    const QString kind = question_.text(kLevelType);
    if (kind == u"1" || kind == u"2") {
        appendQuestion(out, question_, choiceTable, kind == u"1" ? ChoiceInput::Radio : ChoiceInput::Checkbox);
    } else if (kind == u"3" || kind == u"7") {
        renderers::appendSharedStem(
            out, openRow(upper_, table, question_.value(kUpperLevelId)) ? upper_.text(kLevelValue) : QString(), false);
        appendQuestion(out, question_, choiceTable, kind == u"3" ? ChoiceInput::Radio : ChoiceInput::Checkbox);
    }
    return out;
}

QString ReadOnlyQuestion::subjectiveQuestion(qint64 levelId) {
    QString out;
    if (openRow(question_, QStringLiteral("ICOM_MAIN_LEVEL_TABLE"), levelId)) {
        appendQuestion(out, question_, QString(), ChoiceInput::None);
    }
    return out;
}

QString ReadOnlyQuestion::bTypeQuestion(qint64 levelId) {
    QString out;
    const QString table = QStringLiteral("ICOM_B_RADIO_LEVEL_TABLE");
    if (!openRow(question_, table, levelId)) {
        return out;
    }
    // The stem lists the options the question picks from.
    QString options;
    // Without a parent row no stem is drawn, and the letter list gets empty options.
    if (openRow(upper_, table, question_.value(kUpperLevelId))) {
        renderers::appendSharedStem(out, upper_.text(kLevelValue), false);
        options = renderers::bTypeOptions(upper_.number(QStringLiteral("answer_count")));
    }
    // The letter list comes before the question's own stem and uses ChoiceAction::Inert, matching
    // the read-only view.
    renderers::appendBTypeLetterList(out, options, question_.idText(kLevelId), renderers::ChoiceAction::Inert);
    renderers::appendStem(out, renderers::StemLayout::BType, question_.idText(kLevelId), question_.idText(kLevelCode),
                          question_.text(kLevelValue));
    return out;
}

} // namespace collections
