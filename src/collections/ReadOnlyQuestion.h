#pragma once

#include "pages/renderers/QuestionMarkup.h"
#include "store/Query.h"

#include <QString>

namespace store {
class TDm_Sqlite;
}

namespace collections {

// One question as the notes editor (and the feedback form) shows it above its own fields: its stem and choices that
// run no script when ticked, with a case's text above a case question and a B-type stem's options above a B-type
// question; no frame, buttons or answer. Nothing shown for a question its type's table lacks.
class ReadOnlyQuestion {
public:
    explicit ReadOnlyQuestion(store::TDm_Sqlite& dm);

    // The page content for question `levelId` of a chapter of type `levelType`. Throws store::DbError.
    QString content(qint64 levelId, qint64 levelType);

private:
    QString choiceQuestion(const QString& table, const QString& choiceTable, qint64 levelId, bool single);
    QString caseQuestion(qint64 levelId);
    QString TrueProblem(qint64 levelId);
    QString subjectiveQuestion(qint64 levelId);
    QString bTypeQuestion(qint64 levelId);
    void appendQuestion(QString& out, const store::Query& row, const QString& choiceTable,
                        renderers::ChoiceInput input);
    bool openRow(store::Query& q, const QString& table, const QVariant& levelId);

    store::Query question_;
    store::Query upper_;
    store::Query choices_;
};

} // namespace collections
