#pragma once

#include "app/ExamDate.h"
#include "common/Config.h"
#include "store/BackgroundTotal.h"
#include "store/QuestionTypes.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

class QLabel;

namespace store {
class TDm_Sqlite;
}
namespace mockexam {
class TFrm_PeopleMachineLogin;
}
namespace collections {
class CollectionsView;
struct CollectionEntry;
struct QuestionContext;
} // namespace collections
namespace practice {
class QuestionBankView;
class SyllabusView;
class TFrm_Problem_Search;
} // namespace practice
namespace common {
class DragBar;
class PictureButton;
class StatusBar;
} // namespace common

namespace update {
class UpdateCheck;
}
namespace studystats {
class StudyStatsView;
}

namespace app {

class TFrm_SetDate;
class TFrm_data_bak;
class TFrm_data_huiF;

// How long after its first show the main window checks for an update.
inline constexpr int kUpdateCheckMs = 1000;

// The window the user works in: its own title bar, the navigation bar, the content panels of which one is visible
// (the four of the study views and the practice statistics), and the status bar.
class TFrm_Main : public QWidget {
    Q_OBJECT
public:
    explicit TFrm_Main(int updateCheckMs = kUpdateCheckMs);

    // Binds the trees and the grid to the data module once it exists.
    void attachData(store::TDm_Sqlite& dm);
    // The search window that 试题查询 shows; its hits are loaded when it closes.
    void attachSearch(practice::TFrm_Problem_Search* search);
    // The examination-date dialog that Label2 opens; its saved dates update the day count.
    void attachDateWindow(TFrm_SetDate* window);
    // The mock examination's login window that 人机对话 shows.
    void attachMockExamination(mockexam::TFrm_PeopleMachineLogin* login);
    void setClock(Clock clock) { clock_ = std::move(clock); }
    // The backup and restore windows that the home page's buttons open.
    void attachFileWindows(TFrm_data_bak* backup, TFrm_data_huiF* restore);

    // Which function is active: "99" home, "9" question bank, "1".."4" the collection lists, "5" the questions to
    // consolidate.
    QString main_function_type;
    // LEVEL_ID of the question whose notes or feedback the collections page opened last.
    QString Error_Problem_Id;

    void HideAllPanels();
    void ClearCollectionPage();

    // Enters one of the four lists (favourites, notes, wrong answers, search hits) as its image does: the list's
    // steps in their order, the tree and, for an empty list, its notice. The search hits run the search window
    // first: the hits are read when it closes (showSearchHits); without a search window at once.
    void showCollection(store::FunctionType kind);
    QString statusPanelText(int panel) const;

    void Label2Click();
    void Img_HomePageClick();
    void Img_KaoSTKClick();
    void Img_KaoSTGClick();
    void Img_MySCClick();
    void ImgPeopleMachineClick();
    void Img_ProblemSearchClick();
    void Img_ErrorProblemClick();
    void Img_SoftUpdateClick();
    void img_study_notesClick();
    // The practice statistics (home page); the function type stays as it is, as for the syllabus.
    void img_study_statsClick();
    // The questions to consolidate, from the statistics, in the collections view.
    void showToConsolidate();
    void imgMinClick();
    void imgMaxClick();
    void imgCloseClick();

    practice::SyllabusView* syllabusView() const { return syllabus_; }
    practice::QuestionBankView* questionBankView() const { return questionBank_; }
    collections::CollectionsView* collectionsView() const { return collections_; }
    studystats::StudyStatsView* studyStatsView() const { return studyStats_; }

Q_SIGNALS:
    // The window's run is over (closed by its close button after confirmation, or by any other close request).
    void runEnded();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildTitleBar();
    void buildNavigationBar();
    void buildHomePage();
    void buildContentPanels();
    void buildStatusBar();
    QWidget* panel(const char* name);
    common::PictureButton* homeButton(const char* name, const QRect& place, const QString& picture);
    void FormShow();
    void showQuestionBankView();
    // Shows one content panel; an empty function type leaves main_function_type as it is.
    void showPanel(QWidget* panel, const QString& functionType);
    void showDayCount();
    void runBackupWindow();
    void runRestoreWindow();
    void Timer2Timer();
    // Loads the search hits (list 4) into the collections tree, with the notice when there are none.
    void showSearchHits();
    // The tree step of entering a list: the list's nodes, the tree enabled when it has some, else the notice.
    void loadCollectionTree(const collections::CollectionEntry& entry);
    // The error feedback form for a question of a practice window or of the collections view.
    void openFeedbackForm(const collections::QuestionContext& question);
    void endRun();

    store::TDm_Sqlite* dm_ = nullptr;
    store::BackgroundTotal total_; // the status bar's question total, counted from attachData on
    common::Config config_;
    Clock clock_ = systemClock();
    TFrm_SetDate* Frm_SetDate = nullptr;
    TFrm_data_bak* Frm_data_bak = nullptr;
    TFrm_data_huiF* Frm_data_huiF = nullptr;
    bool firstShowDone_ = false;
    bool runEnded_ = false;

    common::DragBar* rzpnlTop = nullptr;
    QLabel* Label1 = nullptr;
    common::PictureButton* imgMin = nullptr;
    common::PictureButton* imgMax = nullptr;
    common::PictureButton* imgClose = nullptr;
    QWidget* content_ = nullptr;
    QWidget* rzpnlMain_Home = nullptr;
    QWidget* homeRight_ = nullptr; // rzpnlHome_Right, where the home page's pictures stand
    QWidget* rzpnlKaoSDG = nullptr;
    QWidget* rzpnlKaoSProblem = nullptr;
    QWidget* rzpnlCommon = nullptr;
    QWidget* rzpnlStudyStats = nullptr;
    QLabel* lbl_showDate = nullptr;
    common::StatusBar* StatusBar1 = nullptr;
    practice::SyllabusView* syllabus_ = nullptr;
    practice::QuestionBankView* questionBank_ = nullptr;
    collections::CollectionsView* collections_ = nullptr; // dxDBTreeView3, Splitter2 and wb2
    studystats::StudyStatsView* studyStats_ = nullptr;
    QPointer<practice::TFrm_Problem_Search> Frm_Problem_Search;
    QPointer<mockexam::TFrm_PeopleMachineLogin> Frm_PeopleMachineLogin;
    QTimer* Timer2 = nullptr;
    update::UpdateCheck* IdHTTP1 = nullptr;
};

// Discards every right-button press, release and double click of the program, and context-menu requests, so no
// context menu ever shows.
class RightButtonFilter : public QObject {
    Q_OBJECT
public:
    // Installs the filter on the application once; later calls do nothing.
    static void installOnce();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};

} // namespace app
