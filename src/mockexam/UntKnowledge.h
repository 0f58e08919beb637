#pragma once

#include <QDialog>

class QTableWidget;
class QPushButton;

namespace store {
class Connection;
} // namespace store
namespace common {
class PictureButton;
} // namespace common

namespace mockexam {

// The score report "考试成绩": the score rows of the latest hand-in in a read-only grid, and the button that turns
// the examination's answer sheet into right and wrong. Shown modally by the hand-in.
class TFrm_Knowledge : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_Knowledge(store::Connection& db, QWidget* parent = nullptr);

    // "查看试卷答题情况": asks for the right/wrong answer sheet and closes the report.
    void SpeedButton1Click();
    // The close image does the same.
    void imgCloseClick();

    QTableWidget* RzDBGrid1;
    QPushButton* SpeedButton1;
    common::PictureButton* imgClose;

Q_SIGNALS:
    void answerSheetReviewRequested();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Reads the score rows again, so the grid shows the rows just written.
    void FormShow();

    store::Connection& db_;
};

} // namespace mockexam
