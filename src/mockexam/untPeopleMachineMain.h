#pragma once

#include "common/ColourButton.h"
#include "mockexam/ExamPaper.h"
#include "mockexam/PaperCodes.h"
#include "mockexam/ReviewFilter.h"
#include "mockexam/SectionRules.h"

#include <QColor>
#include <QHash>
#include <QLabel>
#include <QPointer>
#include <QWidget>

#include <functional>

class QCheckBox;
class QProgressBar;
class QScrollArea;

namespace store {
class TDm_Sqlite;
} // namespace store
namespace pages {
class PageView;
struct PageCommand;
} // namespace pages
namespace common {
class PictureButton;
} // namespace common

namespace mockexam {

class ExamClock;

// One answer-sheet button: a page of the paper, captioned with its serial number; its colour is the page's state.
class ExamSheetButton : public common::ColourButton {
    Q_OBJECT
public:
    static QColor unansweredColour() { return plainColour(); }
    static QColor answeredColour() { return QColor(0, 128, 0); }
    static QColor currentColour() { return QColor(255, 0, 0); }

    ExamSheetButton(qint64 page, const QString& serial, QWidget* parent);
    qint64 page() const { return page_; }

private:
    qint64 page_;
};

// The examination window: one page of the paper at a time, the answer sheet grouped by section, the moves under the
// section rules, the 120-minute clock and the answer capture. A new window is made for every examination; it frees
// itself when closed. The paper is assembled when the window is first shown (setPaperAssembly), then page 1 shows.
class TFrm_PeopleMachineMain : public QWidget {
    Q_OBJECT
public:
    TFrm_PeopleMachineMain(store::TDm_Sqlite& dm, PaperLevel level, QWidget* parent = nullptr);
    ~TFrm_PeopleMachineMain() override;

    // The newest examination window, if it is still open.
    static TFrm_PeopleMachineMain* current();

    // What fills the paper's working tables first thing at the first showing; a fresh random paper of the level
    // unless set otherwise (tests lay out papers of their own).
    void setPaperAssembly(std::function<void()> assemble) { assemble_ = std::move(assemble); }
    // Told once, before the first question, when the bank could not fill every section.
    static QString paperNotFilledText();

    PaperLevel paperLevel() const { return level_; }
    qint64 currentPage() const { return currentPage_; }
    // Set from the moment the hand-in starts scoring; afterwards the window is a review of the paper (the correct
    // answers shown, answers no longer taken).
    bool handedIn() const { return handedIn_; }
    ExamClock* examClock() const { return clock_; }
    ExamSheetButton* sheetButton(qint64 page) const { return buttons_.value(page); }

    // The moves: one page on, one page back, or to the page of an answer-sheet button. In review with "只看错题" on,
    // they visit only the pages that lost their points.
    void btn_NextClick();
    void btn_PrevClick();
    void sheetButtonClick(qint64 page);
    // Starts the calculator.
    void btn3Click();
    // Hands the paper in: scores it, files the wrong answers and turns the window into its review. A paper already
    // handed in is not handed in again.
    void btn5Click();

    // Enables the move buttons and colours the sheet: answered green, the current page red; after the score report's
    // review, right green and wrong red.
    void PaintAnswerSheet();
    // "只看错题", offered once the paper is handed in.
    void setOnlyWrong(bool on);
    // The score report's review: the sheet turns right/wrong and the legend says so.
    void PaintRightWrong();

    pages::PageView* wb1;
    QLabel* Label9;         // minutes left
    QLabel* Lbl_Curr_Total; // pages answered
    QLabel* Lbl_Total;      // "/" and the number of pages
    QProgressBar* ProgressBar1;
    QLabel* Lbl_right;
    QLabel* Lbl_Error;
    common::PictureButton* btn_Prev;
    common::PictureButton* btn_Next;
    common::PictureButton* btn3;
    common::PictureButton* btn5;
    QCheckBox* chkOnlyWrong;
    QScrollArea* ScrollBox1;

Q_SIGNALS:
    // The paper has been handed in, by the candidate or by the clock.
    void examinationHandedIn();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    enum class MoveKind { Step, Sheet };
    void buildFrame();
    QWidget* buildBottom();
    void FormShow();
    void buildAnswerSheet();
    bool ShowExamPage(qint64 page);
    void step(int direction);
    void moveTo(qint64 target, MoveKind kind);
    void enableMoves(const QList<SheetRow>& pages);
    void refreshMoves();
    bool CheckSectionMove(qint64 from, qint64 to);
    void handleCommand(const pages::PageCommand& command);
    void recordAnswer(qint64 page, const QString& answer, const QString& result);
    void showAnswered(qint64 answered);
    void wb1DocumentComplete();
    void minuteElapsed(int minutesLeft);

    store::TDm_Sqlite& dm_;
    PaperLevel level_;
    ExamPaper paper_;
    SectionRules rules_;
    ReviewFilter review_;
    ExamClock* clock_;
    std::function<void()> assemble_;
    bool shown_ = false;
    QColor sheetColour(qint64 state) const;
    bool handedIn_ = false;
    bool rightWrongShown_ = false;
    qint64 currentPage_ = 1;
    quint64 loadSerial_ = 0; // counts page loads, so an answer read from an older page is dropped
    QWidget* sheet_ = nullptr;
    QHash<qint64, ExamSheetButton*> buttons_;

    static QPointer<TFrm_PeopleMachineMain> current_;
};

} // namespace mockexam
