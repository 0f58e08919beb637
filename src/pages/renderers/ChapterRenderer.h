#pragma once

#include "collections/CollectionStore.h"
#include "pages/renderers/QuestionMarkup.h"

#include <QString>

namespace store {
class Query;
class TDm_Sqlite;
} // namespace store

namespace renderers {

// Turns the questions of one practice chapter into page content, one renderer per chapter type. The content goes
// into the page body as it is (no window, no view here); the caller loads it.
//
// Each renderer returns a null QString when the type it is given is not its own (nothing to load) and a non-null
// text otherwise, empty for a chapter without questions. Rows come through the data module's shared query objects:
// Qry_Detail_Content (questions or stems), Qry_Two_Level (sub-questions), Qry_Radio_Answer (choices), Qry_Temp
// (section titles and the two caption counts), all under one read transaction unless the caller has one open.
// Database errors propagate as store::DbError.
class ChapterRenderer {
public:
    explicit ChapterRenderer(store::TDm_Sqlite& dm);

    // Chooses the renderer by the chapter's LEVEL_TYPE; null for types without questions of their own.
    QString renderChapter(qint64 levelType, const QString& treeId);

    // Single (Table_Flag "1") or multiple (Table_Flag "2") choice chapter.
    QString Single_Multi_Problem(const QString& Table_Flag, const QString& in_tree_id);
    // Case-analysis chapter ("3"): stems with their sub-questions.
    QString CaseAnalyse(const QString& Table_Flag, const QString& treeId);
    // B-type chapter ("8"): stems with lettered options, sub-questions pick a letter.
    QString B_Radio(const QString& Table_Flag, const QString& treeId);
    // Open-answer chapter ("6").
    QString Subjective(const QString& Table_Flag, const QString& treeId);
    // Exercise chapter (type 4), rows of mixed kinds with a section title at every change of configuration.
    QString Exercise_Problem(const QString& treeId);

    static QString ProblemButtonBar(const QString& levelId, const QString& favouriteCaption,
                                    const QString& notesCaption) {
        return renderers::ProblemButtonBar(levelId, favouriteCaption, notesCaption);
    }

private:
    QString sectionTitle(const QVariant& configId);
    Captions captions(qint64 levelId, qint64 levelType);
    // Frame, stem, choices, buttons and answer block of the current row of `rows`.
    void appendChoiceQuestion(QString& out, const store::Query& rows, QStringView spanStyle, const QString& choiceSql,
                              ChoiceInput input, qint64 captionType);
    void appendBTypeQuestions(QString& out, const QString& subQuestionSql, qint64 stemId, const QString& options,
                              qint64 captionType);

    store::TDm_Sqlite& dm_;
    collections::CollectionStore collected_;
};

} // namespace renderers
