#pragma once

#include "collections/CollectionStore.h"
#include "pages/renderers/QuestionMarkup.h"
#include "store/Query.h"
#include "store/QuestionTypes.h"

#include <QString>

namespace store {
class TDm_Sqlite;
} // namespace store

namespace renderers {

// Turns the questions of one practice chapter into page content, one renderer per chapter type. The content goes
// into the page body as it is (no window, no view here); the caller loads it.
//
// Each renderer returns a null QString when the type it is given is not its own (nothing to load) and a non-null
// text otherwise, empty for a chapter without questions. The renderer owns its statements (questions or stems,
// sub-questions, choices, titles); all of a page's reads run under one read transaction unless the caller has one
// open. Database errors propagate as store::DbError.
class ChapterRenderer {
public:
    explicit ChapterRenderer(store::TDm_Sqlite& dm);

    // Chooses the renderer by the chapter's LEVEL_TYPE; null for types without questions of their own.
    // `firstQuestions` >= 0 renders only the chapter's first questions (a shared stem with its sub-questions counts as
    // one): the start of the whole chapter's text, for the first screen. stoppedEarly() tells whether more followed.
    QString renderChapter(qint64 levelType, qint64 treeId, int firstQuestions = -1);
    bool stoppedEarly() const { return stoppedEarly_; }

    // Single (type 1) or multiple (type 2) choice chapter.
    QString Single_Multi_Problem(store::LevelType type, qint64 treeId);
    // Case-analysis chapter (type 3): stems with their sub-questions.
    QString CaseAnalyse(store::LevelType type, qint64 treeId);
    // B-type chapter (type 8): stems with lettered options, sub-questions pick a letter.
    QString B_Radio(store::LevelType type, qint64 treeId);
    // Open-answer chapter (type 6).
    QString Subjective(store::LevelType type, qint64 treeId);
    // Exercise chapter (type 4), rows of mixed kinds with a section title at every change of configuration.
    QString Exercise_Problem(qint64 treeId);

    static QString ProblemButtonBar(const QString& levelId, const QString& favouriteCaption,
                                    const QString& notesCaption) {
        return renderers::ProblemButtonBar(levelId, favouriteCaption, notesCaption);
    }

private:
    QString sectionTitle(const QVariant& configId);
    Captions captions(qint64 levelId, qint64 levelType);
    // Frame, stem, choices, buttons and answer block of the current row of `rows`.
    void appendChoiceQuestion(QString& out, const store::Query& rows, StemLayout layout, const QString& choiceSql,
                              ChoiceInput input, qint64 captionType);
    void appendBTypeQuestions(QString& out, const QString& subQuestionSql, qint64 stemId, const QString& options,
                              qint64 captionType);

    // Counts one more question against the limit; false, and notes it, once the limit is reached.
    bool nextQuestion();
    QString rowLimit() const;

    store::TDm_Sqlite& dm_;
    int questionsLeft_ = -1; // no limit
    bool stoppedEarly_ = false;
    collections::CollectionStore collected_;
    store::Query rows_;    // the chapter's questions or stems
    store::Query subs_;    // sub-questions of a stem
    store::Query choices_; // choices of a question
    store::Query titles_;  // section titles
    QList<Choice> choiceRows_;
};

} // namespace renderers
