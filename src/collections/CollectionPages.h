#pragma once

#include "collections/CollectionStore.h"
#include "pages/renderers/QuestionMarkup.h"
#include "store/Query.h"
#include "store/QuestionTypes.h"

#include <QString>
#include <optional>

namespace store {
class TDm_Sqlite;
}

namespace collections {

// One question of a collections node as the walk meets it.
struct CollectedQuestion {
    qint64 id = 0;
    QString levelId;
    QString levelCode;
    QString stem;
    QList<renderers::Choice> choices;
    QString explain;
    renderers::ChoiceInput input = renderers::ChoiceInput::Radio;
    qint64 captionType = 0; // the type the favourite and notes captions are counted under
};

// Receives a node's questions in page order: frames, each with an optional case text and one or more questions.
class QuestionSink {
public:
    virtual ~QuestionSink() = default;
    virtual void openFrame(const std::optional<QString>& caseText) = 0;
    virtual void question(const CollectedQuestion& question) = 0;
    virtual void closeFrame() = 0;
};

// The page of one collections node: every question of one list collected under that node (or, for the questions to
// consolidate, answered under it), with the buttons of a
// practice page (favourite, feedback, notes) but choices that only mark the question in the page. No window here;
// the caller loads the text. Database errors propagate as store::DbError.
class CollectionPages {
public:
    explicit CollectionPages(store::TDm_Sqlite& dm);

    // The page the node's type calls for in list `mode`; a null text for a type without a page.
    QString pageFor(qint64 nodeType, qint64 treeId, store::FunctionType mode);
    // The questions of that page, handed to `sink`; false for a type without a page.
    bool walkNode(qint64 nodeType, qint64 treeId, store::FunctionType mode, QuestionSink& sink);

    // Single (1) or multiple (2) choice node: one question per collected row (a question collected twice is shown
    // twice).
    QString CollectChoicePage(store::LevelType type, qint64 treeId, store::FunctionType mode);
    // Case node of lists 1 to 3: every collected sub-question in a frame of its own, its case's text above it.
    QString CollectCasePage(qint64 treeId, store::FunctionType mode);
    // Case node of the search list: every case found once, all its sub-questions inside the case's frame.
    QString SearchCasePage(qint64 treeId, store::FunctionType mode);
    // Exercise node: choice questions in full; a collected case sub-question with its case's text, a collected
    // case with all its sub-questions. Open-answer and B-type rows are not shown.
    QString CollectExercisePage(qint64 treeId, store::FunctionType mode);

private:
    void walkChoices(store::LevelType type, qint64 treeId, store::FunctionType mode, QuestionSink& sink);
    void walkCases(qint64 treeId, store::FunctionType mode, QuestionSink& sink);
    void walkSearchCases(qint64 treeId, store::FunctionType mode, QuestionSink& sink);
    void walkExercises(qint64 treeId, store::FunctionType mode, QuestionSink& sink);

    // The node's rows of the list shown: the collected ones, or the questions to consolidate.
    void openRows(const QString& table, qint64 nodeType, qint64 treeId, store::FunctionType mode);
    void readChoices(const QString& sql, qint64 levelId);
    void emitQuestion(QuestionSink& sink, const store::Query& row, renderers::ChoiceInput input, qint64 captionType);
    QString caseText(const QString& sql, const store::Query& row);

    store::TDm_Sqlite& dm_;
    store::Query rows_;
    store::Query subs_;
    store::Query choices_;
    store::Query cases_;
    QList<renderers::Choice> choiceRows_;
    QString choiceSql_;
};

} // namespace collections
