#pragma once

#include "practice/PracticeState.h"
#include "studystats/AnswerRecorder.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

class QLabel;
class QScrollArea;

namespace store {
class Query;
class TDm_Sqlite;
} // namespace store
namespace pages {
class PageView;
struct PageCommand;
} // namespace pages
namespace common {
class PictureButton;
class StatusBar;
} // namespace common

namespace practice {

class SheetButton;

// Questions of a long chapter shown before the rest is built: more than the page shows at first, few enough to reach
// the page in one go (the engine passes a page on in 64 KB parts).
inline constexpr int kFirstScreenQuestions = 12;

// The chapter a practice window works on, taken from the chapter list's current row when it is opened.
struct ChapterContext {
    qint64 treeId = 0;
    qint64 levelType = 0;
    qint64 problemCount = 0;
    QString treeTitle;

    static ChapterContext fromChapterRow(const store::Query& chapters);
};

// A practice window: the chapter's page on the left, the answer sheet with its counters on the right. Each window
// keeps its chapter for its life and frees itself when closed.
class TFrm_Problem : public QWidget {
    Q_OBJECT
public:
    TFrm_Problem(store::TDm_Sqlite& dm, ChapterContext chapter, QWidget* parent = nullptr);

    // Opens a window that works on the question in Error_Problem_Id of `opener` and returns when it has closed.
    using EditorOpener = std::function<void(QWidget* opener)>;

    const ChapterContext& chapter() const { return chapter_; }
    // How the notes editor and the error-feedback form are opened from this window's page.
    void setEditorOpeners(EditorOpener notesEditor, EditorOpener feedbackForm);
    void setStatusText(const QString& text);
    QString statusText() const;

    // The answer-sheet update of a "stat" command: records the page's result_<levelId> for question n, then
    // repaints the sheet and the counters, once the page has answered. The answer also goes into the history.
    void updateAnswerSheet(qint64 questionNumber, qint64 levelId);
    void applyResult(qint64 questionNumber, const QString& result);
    const PracticeState& state() const { return state_; }
    // Scrolls the page to question n.
    void BtnOnclick(int questionNumber);
    // Marks question n's sheet button as the one the page's keys act on and scrolls the sheet to it.
    void followQuestion(qint64 questionNumber);
    qint64 followedQuestion() const { return followed_; }
    SheetButton* sheetButton(qint64 n) const;

    QString Error_Problem_Id;

    QLabel* Lbl_Title;
    QLabel* Lbl_Result;
    QLabel* Lbl_Not_Result;
    QLabel* LblTotal;
    pages::PageView* wb1;
    QScrollArea* ScrollBox1;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildFrame();
    void FormShow();
    void generalPanel(qint64 total);
    void showCounters();
    void imgMaxClick();
    void handleCommand(const pages::PageCommand& command);
    void toggleFavourite(qint64 levelId);
    void applyFavouriteToggle(qint64 levelId, const QString& caption);
    void openNotes(qint64 levelId);
    void recordAnswer(qint64 levelId, const pages::PageJudgement& judgement);

    store::TDm_Sqlite& dm_;
    ChapterContext chapter_;
    PracticeState state_;
    studystats::AnswerRecorder history_;
    bool shown_ = false;
    QWidget* sheet_ = nullptr;
    QLabel* sheetBackground_ = nullptr;
    QList<SheetButton*> buttons_;
    qint64 followed_ = 0;
    common::StatusBar* statusBar_ = nullptr;
    common::PictureButton* imgMax_ = nullptr;
    EditorOpener notesEditor_;
    EditorOpener feedbackForm_;
};

} // namespace practice
