#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

namespace store {
class TDm_Sqlite;
}

namespace common {
class QueryTreeView;
}

namespace practice {

class ChapterGrid;
class TFrm_Problem;

// The question bank: sections in a tree on the left, the chapters of the chosen section in a grid on the right.
// Double-clicking a chapter opens it in a new practice window.
class QuestionBankView : public QWidget {
    Q_OBJECT
public:
    explicit QuestionBankView(QWidget* parent = nullptr);

    void bindData(store::TDm_Sqlite& dm);
    // Where a new practice window gets the text of its first status panel from.
    void setStatusTextSource(std::function<QString()> source) { statusText_ = std::move(source); }
    // How practice windows open the notes editor and the error-feedback form for a question of their page.
    void setEditorOpeners(std::function<void(QWidget*)> notesEditor, std::function<void(QWidget*)> feedbackForm) {
        notesEditor_ = std::move(notesEditor);
        feedbackForm_ = std::move(feedbackForm);
    }

    // Opening the view: collapse nodes 0 and 1, select node 1 and list its chapters.
    void enter();
    void dxDBTreeView2Click();
    void CRDBGrid1DblClick();

    common::QueryTreeView* tree() const { return dxDBTreeView2; }
    ChapterGrid* grid() const { return CRDBGrid1; }
    // The practice window opened last, while it is open.
    TFrm_Problem* currentProblemWindow() const;

private:
    store::TDm_Sqlite* dm_ = nullptr;
    common::QueryTreeView* dxDBTreeView2;
    QWidget* pnl3 = nullptr;
    ChapterGrid* CRDBGrid1 = nullptr;
    QPointer<TFrm_Problem> Frm_Problem;
    std::function<QString()> statusText_;
    std::function<void(QWidget*)> notesEditor_;
    std::function<void(QWidget*)> feedbackForm_;
};

} // namespace practice
