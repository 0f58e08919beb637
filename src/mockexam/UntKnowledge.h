#pragma once

#include <QDialog>

class QTableWidget;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QChartView;

namespace store {
class Connection;
} // namespace store
namespace common {
class PictureButton;
} // namespace common

namespace mockexam {

// The score report "考试成绩": the score rows of the latest hand-in in a read-only grid, and the button that turns
// the examination's answer sheet into right and wrong. Shown modally by the hand-in. A second tab, "历史成绩", lists
// every examination handed in so far and draws the trend of their totals.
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
    // The two tabs: this examination's grid, then the history.
    QTabBar* tabReport;
    QStackedWidget* pagesReport;
    QTableWidget* grdHistory; // newest first
    QChartView* chtHistory;   // one line of totals per paper level, oldest on the left

Q_SIGNALS:
    void answerSheetReviewRequested();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildHistoryPage();
    // Reads the score rows again, so the grid shows the rows just written, and the history with them.
    void FormShow();
    void showScores();
    void showHistory();

    store::Connection& db_;
};

} // namespace mockexam
