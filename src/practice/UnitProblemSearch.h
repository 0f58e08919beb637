#pragma once

#include "collections/CollectionStore.h"
#include "practice/QuestionSearch.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace store {
class TDm_Sqlite;
}
namespace common {
class DragBar;
class PictureButton;
} // namespace common

namespace practice {

// The search window: a text and the kinds to search. Made once at start-up and hidden when closed, so the ticks stay
// from one search to the next; the text box is emptied at every showing. The window gives no count of its own: the
// hits are browsed in the main window once it is closed.
class TFrm_Problem_Search : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_Problem_Search(store::TDm_Sqlite& dm, QWidget* parent = nullptr);

    // Shows the window modally and returns at once; searchClosed() follows when the user closes it.
    void showSearch();

    void Button1Click();
    void Button3Click();
    void imgCloseClick();

Q_SIGNALS:
    void searchClosed();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    SearchKinds tickedKinds() const;

    collections::CollectionStore store_;
    QuestionSearch search_;

    common::DragBar* rzpnlTop = nullptr;
    QLabel* imgTop = nullptr;
    QLabel* Label2 = nullptr;
    common::PictureButton* imgClose = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QCheckBox* RadioProblem = nullptr;
    QCheckBox* MultiProblem = nullptr;
    QCheckBox* ReadProblem = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button3 = nullptr;
};

} // namespace practice
