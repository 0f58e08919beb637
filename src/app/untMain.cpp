/*
 * The main window is a frameless window with four parts stacked top to bottom: a draggable title
 * bar, a picture navigation bar, a content area with five panels of which one shows at a time, and
 * a status bar. Startup connects it to the data module and the other long-lived windows through
 * the attach methods. The first show reads the subject, the day count and the question total, then
 * starts the delayed update check. Navigation handlers set main_function_type and switch panels,
 * and collection pages follow the steps of their CollectionEntry. Closing emits runEnded exactly
 * once.
 */
#include "app/untMain.h"

#include "app/UnitdataBak.h"
#include "app/UnitdataHuif.h"
#include "app/UntSetDate.h"
#include "collections/CollectionsView.h"
#include "collections/UntNotes.h"
#include "common/ErrorReport.h"
#include "common/FramelessWindow.h"
#include "common/PictureButton.h"
#include "common/Program.h"
#include "common/QueryTreeView.h"
#include "common/WindowBars.h"
#include "common/uMessageBox.h"
#include "feedback/UntErrorProblem.h"
#include "mockexam/untPeopleMachineLogin.h"
#include "practice/QuestionBankView.h"
#include "practice/SyllabusView.h"
#include "practice/UnitProblemSearch.h"
#include "practice/UntProblem.h"
#include "store/QuestionTypes.h"
#include "store/unt_DmQx.h"
#include "studystats/PracticeHistory.h"
#include "studystats/StudyStatsView.h"
#include "update/UpdateCheck.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QUrl>
#include <QVBoxLayout>

namespace app {

using namespace common;

namespace {

constexpr int kWidth = 1033;
constexpr int kHeight = 706;
// The leading spaces are part of the text. The question total is appended directly after the
// colon.
const QString kTotalPrefix = QStringLiteral("                         正式版试题量：");

QString images() {
    // Every picture of this window is loaded from here, for example images/TopBar.jpg under the
    // program folder.
    return program().AppPath + QStringLiteral("images/");
}

// Returns a scaled picture label at a fixed place. A missing file leaves the label empty and
// raises no error.
QLabel* pictureLabel(const char* name, QWidget* parent, const QString& file, const QRect& place) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setScaledContents(true);
    label->setPixmap(QPixmap(images() + file));
    label->setGeometry(place);
    return label;
}

void openWebPage(const QString& address) {
    // An address left empty in the configuration is skipped, so its button does nothing.
    if (!address.isEmpty()) {
        QDesktopServices::openUrl(QUrl(address));
    }
}

} // namespace

TFrm_Main::TFrm_Main(int updateCheckMs) : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("Frm_Main"));
    setWindowTitle(QStringLiteral("明途学典"));
    setFont(QFont(QStringLiteral("Tahoma")));
    resize(kWidth, kHeight);
    // The configuration is loaded before the build steps because the home page and the status bar
    // read its fields.
    config_ = Config::load(program().AppPath);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The four build steps append to the vertical layout in call order, which is their
    // top-to-bottom order on screen.
    buildTitleBar();
    buildNavigationBar();
    buildContentPanels();
    buildStatusBar();

    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setSingleShot(true);
    // The timer is single-shot and started in FormShow, so the update check runs once,
    // updateCheckMs after the first show.
    Timer2->setInterval(updateCheckMs);
    connect(Timer2, &QTimer::timeout, this, &TFrm_Main::Timer2Timer);
    IdHTTP1 = new update::UpdateCheck(this);

    // Creation: only the home page is visible.
    HideAllPanels();
    rzpnlMain_Home->show();
}

void TFrm_Main::buildTitleBar() {
    rzpnlTop = new DragBar(QStringLiteral("rzpnlTop"), 34, this);
    auto* background = pictureLabel("Img_Right", rzpnlTop, QStringLiteral("TopBar.jpg"), {0, 0, kWidth, 34});
    // This picture lets mouse events through, so presses reach the drag bar beneath it and
    // dragging works over the picture.
    background->setAttribute(Qt::WA_TransparentForMouseEvents);
    pictureLabel("Image4", rzpnlTop, QStringLiteral("Logo.png"), {15, 5, 100, 24})
        ->setAttribute(Qt::WA_TransparentForMouseEvents);
    Label1 = new QLabel(rzpnlTop);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setTextFormat(Qt::PlainText); // the subject title comes from the bank
    Label1->setGeometry(125, 11, 600, 16);
    Label1->setStyleSheet(QStringLiteral("color:white;font-family:Tahoma;font-weight:bold;font-size:12px;"));
    Label1->setAttribute(Qt::WA_TransparentForMouseEvents);

    // The window buttons keep their distance from the right edge, the bar picture covers the width.
    auto* edges = new RightEdgeLayout(rzpnlTop, kWidth);
    edges->stretch(background);
    // Each window button starts from <name>_1.png and is pinned to the right edge. The close
    // button at x 998 with width 27 ends at 1025, leaving 8 px to the 1033-wide edge.
    auto windowButton = [this, edges](const char* name, int x) {
        auto* button = new PictureButton(QString::fromLatin1(name), rzpnlTop);
        button->setGeometry(x, 6, 27, 22);
        button->setPixmap(QPixmap(images() + QString::fromLatin1(name) + QStringLiteral("_1.png")));
        swapPicturesWithMouse(button, QStringLiteral("_1.png"));
        edges->pin(button);
        return button;
    };
    imgMin = windowButton("imgMin", 934);
    imgMax = windowButton("imgMax", 967);
    imgClose = windowButton("imgClose", 998);
    connect(imgMin, &PictureButton::clicked, this, &TFrm_Main::imgMinClick);
    connect(imgMax, &PictureButton::clicked, this, &TFrm_Main::imgMaxClick);
    connect(imgClose, &PictureButton::clicked, this, &TFrm_Main::imgCloseClick);
    layout()->addWidget(rzpnlTop);
}

void TFrm_Main::buildNavigationBar() {
    auto* pnlTool = new QWidget(this);
    pnlTool->setObjectName(QStringLiteral("pnlTool"));
    pnlTool->setFixedHeight(113);
    // The label is 4000 px wide, so the bar picture still covers the window when it is wider than
    // 1033.
    pictureLabel("Image2", pnlTool, QStringLiteral("NavBar.jpg"), {0, 0, 4000, 113});
    auto* toolBar = new QWidget(pnlTool);
    toolBar->setObjectName(QStringLiteral("ToolBar1"));
    // Eight buttons: the first 110 px wide and seven at 111 px, 887 px in all, matching the widths
    // the loop uses.
    toolBar->setGeometry(0, 0, 110 + 7 * 111, 113);
    struct Nav {
        const char* name;
        void (TFrm_Main::*click)();
    };
    const Nav buttons[] = {{"Img_HomePage", &TFrm_Main::Img_HomePageClick},
                           {"Img_KaoSTK", &TFrm_Main::Img_KaoSTKClick},
                           {"Img_KaoSTG", &TFrm_Main::Img_KaoSTGClick},
                           {"Img_MySC", &TFrm_Main::Img_MySCClick},
                           {"ImgPeopleMachine", &TFrm_Main::ImgPeopleMachineClick},
                           {"Img_ProblemSearch", &TFrm_Main::Img_ProblemSearchClick},
                           {"Img_ErrorProblem", &TFrm_Main::Img_ErrorProblemClick},
                           {"Img_SoftUpdate", &TFrm_Main::Img_SoftUpdateClick}};
    int x = 0;
    for (const Nav& nav : buttons) {
        auto* button = new PictureButton(QString::fromLatin1(nav.name), toolBar);
        // x runs 0, 110, 221, 332 and so on. Each button's resting picture is <name>_1.jpg.
        const int width = x == 0 ? 110 : 111;
        button->setGeometry(x, 0, width, 113);
        button->setPixmap(QPixmap(images() + button->objectName() + QStringLiteral("_1.jpg")));
        swapPicturesWithMouse(button, QStringLiteral("_1.jpg"));
        connect(button, &PictureButton::clicked, this, nav.click);
        x += width;
    }
    // The result is used unchecked, so the name must match an entry of the table above.
    toolBar->findChild<PictureButton*>(QStringLiteral("Img_KaoSTK"))->setToolTip(QStringLiteral("这是我的提示"));
    layout()->addWidget(pnlTool);
}

// Panels are stacked in content_'s vertical layout. HideAllPanels and show leave one visible, and
// that one gets the space.
QWidget* TFrm_Main::panel(const char* name) {
    auto* p = new QWidget(content_);
    p->setObjectName(QString::fromLatin1(name));
    // content_ and its layout must exist before the first call, which buildContentPanels ensures
    // by creating them first.
    content_->layout()->addWidget(p);
    return p;
}

PictureButton* TFrm_Main::homeButton(const char* name, const QRect& place, const QString& picture) {
    // Home buttons are children of homeRight_, so buildHomePage sets homeRight_ before the first
    // call.
    auto* button = new PictureButton(QString::fromLatin1(name), homeRight_);
    button->setGeometry(place);
    button->setPixmap(QPixmap(images() + picture));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

void TFrm_Main::buildContentPanels() {
    content_ = new QWidget(this);
    content_->setObjectName(QStringLiteral("Content"));
    auto* stack = new QVBoxLayout(content_);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    rzpnlMain_Home = panel("rzpnlMain_Home");
    buildHomePage();

    rzpnlKaoSDG = panel("rzpnlKaoSDG");
    syllabus_ = new practice::SyllabusView(rzpnlKaoSDG);
    (new QVBoxLayout(rzpnlKaoSDG))->addWidget(syllabus_);
    rzpnlKaoSDG->layout()->setContentsMargins(0, 0, 0, 0);

    rzpnlKaoSProblem = panel("rzpnlKaoSProblem");
    questionBank_ = new practice::QuestionBankView(rzpnlKaoSProblem);
    // The view reads panel 0 on demand, so it sees the total that FormShow writes after
    // construction.
    questionBank_->setStatusTextSource([this] { return statusPanelText(0); });
    (new QVBoxLayout(rzpnlKaoSProblem))->addWidget(questionBank_);
    rzpnlKaoSProblem->layout()->setContentsMargins(0, 0, 0, 0);

    rzpnlCommon = panel("rzpnlCommon");
    collections_ = new collections::CollectionsView(rzpnlCommon);
    (new QVBoxLayout(rzpnlCommon))->addWidget(collections_);
    rzpnlCommon->layout()->setContentsMargins(0, 0, 0, 0);

    rzpnlStudyStats = panel("rzpnlStudyStats");
    studyStats_ = new studystats::StudyStatsView(rzpnlStudyStats);
    (new QVBoxLayout(rzpnlStudyStats))->addWidget(studyStats_);
    rzpnlStudyStats->layout()->setContentsMargins(0, 0, 0, 0);
    // The statistics page asks for the consolidation list through this signal, and
    // showToConsolidate opens it as a collection page.
    connect(studyStats_, &studystats::StudyStatsView::consolidateRequested, this, &TFrm_Main::showToConsolidate);

    layout()->addWidget(content_);
    // Stretch factor 1 gives the content all remaining height. The title bar (34) and the
    // navigation bar (113) keep their fixed heights.
    static_cast<QVBoxLayout*>(layout())->setStretchFactor(content_, 1);
}

void TFrm_Main::buildHomePage() {
    auto* right = homeRight_ = new QWidget(rzpnlMain_Home);
    right->setObjectName(QStringLiteral("rzpnlHome_Right"));
    auto* homeLayout = new QVBoxLayout(rzpnlMain_Home);
    homeLayout->setContentsMargins(0, 0, 0, 0);
    homeLayout->addWidget(right);
    auto* background = pictureLabel("Image5", right, QStringLiteral("HomeBack.jpg"), {0, 0, kWidth, 526});
    background->setAttribute(Qt::WA_TransparentForMouseEvents);

    pictureLabel("Image6", right, QStringLiteral("Emblem.png"), {46, 20, 143, 168});
    pictureLabel("imgImg_WenZi", right, QStringLiteral("CountdownText.png"), {244, 62, 145, 23});
    // The day count grows with its text ("-1234" included) and the picture after it moves along.
    auto* countdown = new QWidget(right);
    countdown->setObjectName(QStringLiteral("Countdown"));
    countdown->setGeometry(398, 58, 200, 28);
    auto* countdownRow = new QHBoxLayout(countdown);
    countdownRow->setContentsMargins(0, 0, 0, 0);
    countdownRow->setSpacing(0);
    // Shows 0 until showDayCount or the date dialog's signal sets it.
    lbl_showDate = new QLabel(QStringLiteral("0"), countdown);
    lbl_showDate->setObjectName(QStringLiteral("lbl_showDate"));
    lbl_showDate->setMinimumWidth(28);
    lbl_showDate->setStyleSheet(QStringLiteral("color:#404040;font-family:Tahoma;font-size:19px;"));
    auto* image13 = pictureLabel("Image13", countdown, QStringLiteral("CountdownDay.png"), {});
    image13->setFixedSize(24, 27);
    image13->setContentsMargins(0, 4, 0, 0); // the picture stands 4 px lower than the number's box
    countdownRow->addWidget(lbl_showDate);
    countdownRow->addWidget(image13);
    // The stretch keeps the number and its picture at the left of the 200 px box.
    countdownRow->addStretch();

    auto* label2 = new PictureButton(QStringLiteral("Label2"), right);
    label2->setText(QStringLiteral("在这里设置[考试]天数"));
    label2->setScaledContents(false);
    label2->setStyleSheet(QStringLiteral("font-family:Tahoma;font-size:11px;"));
    label2->move(244, 118);
    // adjustSize sizes the text button to its text at the 11 px font set above.
    label2->adjustSize();
    connect(label2, &PictureButton::clicked, this, &TFrm_Main::Label2Click);

    pictureLabel("Image7", right, QStringLiteral("ShopLine.png"), {231, 185, 399, 26});
    pictureLabel("Image8", right, QStringLiteral("ServiceLine.png"), {231, 225, 100, 26});
    auto* label3 = new QLabel(config_.servicePhone, right);
    label3->setObjectName(QStringLiteral("Label3"));
    label3->move(335, 232);
    // The service phone comes from the configuration as plain text, sized to fit.
    label3->adjustSize();

    auto* image10 = homeButton("Image10", {245, 102, 485, 1}, QStringLiteral("Separator.png"));
    auto* image17 = homeButton("Image17", {245, 148, 485, 1}, QStringLiteral("Separator.png"));
    auto* image14 = homeButton("Image14", {598, 185, 82, 26}, QStringLiteral("Detail.png"));
    auto* image15 = homeButton("Image15", {598, 225, 82, 26}, QStringLiteral("Detail.png"));
    auto* imgMnks = homeButton("Img_Mnks", {319, 329, 261, 68}, QStringLiteral("StartStudy.png"));
    auto* onlineProblem = homeButton("on_line_problem", {752, 49, 206, 35}, QStringLiteral("OnlineBank.png"));
    auto* imgPhone = homeButton("Img_phone", {752, 126, 206, 35}, QStringLiteral("Mobile.png"));
    auto* studyNotes = homeButton("img_study_notes", {752, 204, 206, 35}, QStringLiteral("StudyNotes.png"));
    auto* image1 = homeButton("Image1", {752, 282, 206, 35}, QStringLiteral("Backup.png"));
    auto* image12 = homeButton("Image12", {752, 360, 206, 35}, QStringLiteral("Restore.png"));
    auto* studyStats = homeButton("img_study_stats", {752, 438, 206, 35}, QStringLiteral("StudyStats.png"));
    // The backup picture and both separator lines open the backup window.
    for (PictureButton* backup : {image1, image10, image17}) {
        connect(backup, &PictureButton::clicked, this, &TFrm_Main::runBackupWindow);
    }
    connect(image12, &PictureButton::clicked, this, &TFrm_Main::runRestoreWindow);

    // Image15 and on_line_problem open the same configured address.
    connect(image14, &PictureButton::clicked, this, [this] { openWebPage(config_.mainSite); });
    connect(image15, &PictureButton::clicked, this, [this] { openWebPage(config_.onlineBank); });
    connect(onlineProblem, &PictureButton::clicked, this, [this] { openWebPage(config_.onlineBank); });
    connect(imgPhone, &PictureButton::clicked, this, [this] { openWebPage(config_.mobileSite); });
    connect(imgMnks, &PictureButton::clicked, this, &TFrm_Main::showQuestionBankView);
    connect(studyNotes, &PictureButton::clicked, this, &TFrm_Main::img_study_notesClick);
    connect(studyStats, &PictureButton::clicked, this, &TFrm_Main::img_study_statsClick);
}

void TFrm_Main::buildStatusBar() {
    StatusBar1 = publisherStatusBar(config_, this);
    // This is placeholder text until FormShow writes the prefix with the total.
    StatusBar1->setPanelText(0, QStringLiteral(" 正式版试题量："));
    layout()->addWidget(StatusBar1);
}

void TFrm_Main::attachDateWindow(TFrm_SetDate* window) {
    Frm_SetDate = window;
    // The signal feeds the label's setText directly, so a saved date updates the home page without
    // a new read.
    connect(window, &TFrm_SetDate::dayCountChanged, lbl_showDate, &QLabel::setText);
}

void TFrm_Main::attachFileWindows(TFrm_data_bak* backup, TFrm_data_huiF* restore) {
    Frm_data_bak = backup;
    Frm_data_huiF = restore;
}

void TFrm_Main::runBackupWindow() {
    // The pointer is null until attachFileWindows is called, and until then the click does
    // nothing.
    if (Frm_data_bak) {
        Frm_data_bak->exec();
    }
}

void TFrm_Main::runRestoreWindow() {
    if (!Frm_data_huiF) {
        return;
    }
    Frm_data_huiF->exec();
    // A restore reopens the data module's queries; the trees bound to them show what the file now holds.
    for (QueryTreeView* tree : findChildren<QueryTreeView*>()) {
        if (tree->query() && tree->query()->isOpen()) {
            tree->reload();
        }
    }
}

void TFrm_Main::attachMockExamination(mockexam::TFrm_PeopleMachineLogin* login) {
    Frm_PeopleMachineLogin = login;
}

void TFrm_Main::Label2Click() {
    if (Frm_SetDate) {
        Frm_SetDate->exec();
    }
}

void TFrm_Main::showDayCount() {
    // Without a stored date the examination is "now": the count is 0.
    const QDateTime now = clock_();
    // If there is a stored date three days back and the clock reads 10:00, the gap is 3 days and
    // 10 hours, so the label shows -3.
    lbl_showDate->setText(DayCountText(ExamDateTable(*dm_).read().value_or(now.date()), now));
}

void TFrm_Main::attachData(store::TDm_Sqlite& dm) {
    dm_ = &dm;
    // The background count starts only on an open connection. FormShow takes it if it was started
    // and otherwise counts the bank itself.
    if (dm.connection().isOpen()) {
        // Ready by the first showing, which otherwise would wait for a read of the whole bank.
        total_.start(dm.connection().path(), QByteArray(store::TDm_Sqlite::kEncryptionKey));
    }
    syllabus_->bindData(dm);
    questionBank_->bindData(dm);
    collections_->bindData(dm);
    studyStats_->bindData(dm.connection());
    // The lambda reads clock_ at each call, so the statistics view sees the same clock as the home
    // page.
    studyStats_->setClock([this] { return clock_(); });
    // The notes editor works on the question and context of the window whose page asked for it.
    questionBank_->setEditorOpeners(
        [this](QWidget* opener) {
            // An opener that is not a practice window, or a missing data module, does nothing.
            if (auto* window = qobject_cast<practice::TFrm_Problem*>(opener); window && dm_) {
                const practice::ChapterContext& chapter = window->chapter();
                collections::openNotesEditor(
                    *dm_, {window->Error_Problem_Id.toLongLong(), chapter.levelType, chapter.treeId});
            }
        },
        [this](QWidget* opener) {
            if (auto* window = qobject_cast<practice::TFrm_Problem*>(opener); window && dm_) {
                const practice::ChapterContext& chapter = window->chapter();
                openFeedbackForm({window->Error_Problem_Id.toLongLong(), chapter.levelType, chapter.treeId});
            }
        });
    collections_->setEditorOpeners(
        [this](collections::CollectionsView* view) {
            // The question id is copied into the main window before the editor opens, so it holds
            // the last question an editor was opened for.
            Error_Problem_Id = view->Error_Problem_Id;
            collections::openNotesEditor(*dm_, view->questionContext(Error_Problem_Id.toLongLong()));
        },
        [this](collections::CollectionsView* view) {
            Error_Problem_Id = view->Error_Problem_Id;
            openFeedbackForm(view->questionContext(Error_Problem_Id.toLongLong()));
        });
}

void TFrm_Main::openFeedbackForm(const collections::QuestionContext& question) {
    feedback::ServerAddress server;
    server.host = config_.feedbackHost;
    server.port = config_.feedbackPort;
    // The subject title as the main window first showed it; the chapter last opened from the chapter list.
    feedback::openFeedbackForm(*dm_, question, {server, program().SubjectTitle, program().CurrentChapterTitle});
}

void TFrm_Main::attachSearch(practice::TFrm_Problem_Search* search) {
    Frm_Problem_Search = search;
    // Closing the search window loads the SearchHit tree, provided a data module is attached.
    connect(search, &practice::TFrm_Problem_Search::searchClosed, this, &TFrm_Main::showSearchHits);
}

void TFrm_Main::loadCollectionTree(const collections::CollectionEntry& entry) {
    // The notice shows only when loadTree reports nothing loaded and the entry has notice text.
    if (!collections_->loadTree(entry) && !entry.emptyNotice.isEmpty()) {
        InfoDlg(entry.emptyNotice);
    }
}

void TFrm_Main::showSearchHits() {
    if (dm_) {
        loadCollectionTree(collections::CollectionEntry::of(store::SearchHit));
    }
}

QString TFrm_Main::statusPanelText(int panel) const {
    return StatusBar1->panelText(panel);
}

void TFrm_Main::HideAllPanels() {
    // This covers all five panels. A panel missing from this list would stay visible under any
    // other.
    for (QWidget* p : {rzpnlMain_Home, rzpnlKaoSDG, rzpnlKaoSProblem, rzpnlCommon, rzpnlStudyStats}) {
        p->hide();
    }
}

void TFrm_Main::ClearCollectionPage() {
    collections_->ClearCollectionPage();
}

void TFrm_Main::showCollection(store::FunctionType kind) {
    using Step = collections::CollectionEntry::Step;
    const collections::CollectionEntry& entry = collections::CollectionEntry::of(kind);
    // The steps run in the entry's order. Returning at RunSearch skips the rest of the loop.
    for (const Step step : entry.steps) {
        switch (step) {
        case Step::ClearPage:
            ClearCollectionPage();
            break;
        case Step::SetMode:
            // The kind is stored as a decimal number string, the same form as "9" and "99"
            // elsewhere.
            main_function_type = QString::number(static_cast<int>(entry.kind));
            collections_->setMode(entry.kind);
            break;
        case Step::ShowPanel:
            HideAllPanels();
            rzpnlCommon->show();
            break;
        case Step::RunSearch:
            // The window returns at once; the steps after it run when it closes.
            if (Frm_Problem_Search) {
                Frm_Problem_Search->showSearch();
                return;
            }
            break;
        case Step::LoadTree:
            if (dm_) {
                // The list worked out from the history is taken once here; its tree and pages read that.
                if (kind == store::Consolidate &&
                    !reportErrors([this] { studystats::PracticeHistory(dm_->connection()).takeListSnapshot(); })) {
                    // A failed snapshot skips only the tree load. break leaves the switch, and the
                    // loop goes on to any later steps.
                    break;
                }
                loadCollectionTree(entry);
            }
            break;
        }
    }
}

void TFrm_Main::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only the first show centres the window and reads the data. Later shows, after minimising or
    // hiding, keep the position and content.
    if (firstShowDone_) {
        return;
    }
    firstShowDone_ = true;
    centreOnScreen(this);
    FormShow();
}

void TFrm_Main::FormShow() {
    // FormShow runs once per window, and installOnce also stops a second filter from being added.
    RightButtonFilter::installOnce();
    // Without a database (already reported when it failed to open) there is nothing to read.
    if (dm_ && dm_->connection().isOpen()) {
        reportErrors([this] {
            store::Query& kemu = dm_->UniQuery1;
            kemu.open(QStringLiteral("select * from kemu "));
            const bool hasRow = !kemu.isEmpty();
            // Built as the configured base, then kemu's mz, then /Predate.ini. Base B and mz M
            // give BM/Predate.ini. Without a row it is the base with /Predate.ini.
            program().UpdateIniUrl = config_.updateBaseUrl + (hasRow ? kemu.text(QStringLiteral("mz")) : QString()) +
                                     QStringLiteral("/Predate.ini");
            Label1->setText(hasRow ? kemu.text(QStringLiteral("ID")) : QString());
        });
        // Three separate reportErrors calls let one failing read leave the other two to run.
        reportErrors([this] { showDayCount(); });
        reportErrors([this] {
            // The count started in attachData is taken when it was started; otherwise the bank is
            // counted here.
            const qint64 total = total_.started() ? total_.take() : store::bankQuestionTotal(dm_->connection());
            StatusBar1->setPanelText(0, kTotalPrefix + QString::number(total));
        });
    }
    // 99 is the home page's function type, the same value Img_HomePageClick sets.
    main_function_type = QStringLiteral("99");
    // The timer starts even without a database, so the update check still runs.
    Timer2->start();
    // The title is recorded after the read. It is empty when there is no database or no kemu row.
    program().SubjectTitle = Label1->text();
}

void TFrm_Main::Timer2Timer() {
    Timer2->stop();
    IdHTTP1->StartupCheck();
}

void TFrm_Main::showPanel(QWidget* panel, const QString& functionType) {
    // An empty type leaves main_function_type as it was.
    if (!functionType.isEmpty()) {
        main_function_type = functionType;
    }
    HideAllPanels();
    panel->show();
}

void TFrm_Main::Img_HomePageClick() {
    // The home page is never shown maximised, matching imgMaxClick's refusal to maximise it.
    if (isMaximized()) {
        showNormal();
    }
    showPanel(rzpnlMain_Home, QStringLiteral("99"));
}

void TFrm_Main::showQuestionBankView() {
    ClearCollectionPage();
    showPanel(rzpnlKaoSProblem, QStringLiteral("9"));
    questionBank_->enter();
}

void TFrm_Main::Img_KaoSTKClick() {
    showQuestionBankView();
}

void TFrm_Main::Img_KaoSTGClick() {
    ClearCollectionPage();
    showPanel(rzpnlKaoSDG, QString()); // the syllabus leaves the function type alone
    syllabus_->enter();
}

void TFrm_Main::Img_MySCClick() {
    showCollection(store::Favourite);
}

void TFrm_Main::ImgPeopleMachineClick() {
    // The panel stays as it is; the login window shows over everything.
    if (Frm_PeopleMachineLogin) {
        // The current panel is not hidden before the login window shows.
        Frm_PeopleMachineLogin->showLogin();
    }
}

void TFrm_Main::Img_ProblemSearchClick() {
    showCollection(store::SearchHit);
}

void TFrm_Main::Img_ErrorProblemClick() {
    showCollection(store::WrongAnswer);
}

void TFrm_Main::Img_SoftUpdateClick() {
    IdHTTP1->OnDemandCheck();
}

void TFrm_Main::img_study_notesClick() {
    showCollection(store::Note);
}

void TFrm_Main::img_study_statsClick() {
    showPanel(rzpnlStudyStats, QString());
    studyStats_->refresh();
}

void TFrm_Main::showToConsolidate() {
    showCollection(store::Consolidate);
}

void TFrm_Main::imgMinClick() {
    minimizeApplication();
}

void TFrm_Main::imgMaxClick() {
    if (rzpnlMain_Home->isVisible()) {
        InfoDlg(QStringLiteral("首页不允许最大化！"));
        return;
    }
    if (isMaximized()) {
        // The resting picture follows the state: max2.png while maximised, max1.png when normal.
        showNormal();
        SetRestingPicture(QStringLiteral("max1.png"), imgMax);
    } else {
        showMaximized();
        SetRestingPicture(QStringLiteral("max2.png"), imgMax);
    }
}

void TFrm_Main::imgCloseClick() {
    // Only a result of 1 ends the run. The window is hidden first, and Startup::end follows
    // through its queued connection.
    if (OKCancelDlg(QStringLiteral("确定退出系统？")) == 1) {
        hide();
        endRun();
    }
}

void TFrm_Main::closeEvent(QCloseEvent* event) {
    // Startup::end closes this window again, which comes back here. runEnded_ holds the signal to
    // one emission.
    QWidget::closeEvent(event);
    endRun();
}

void TFrm_Main::endRun() {
    if (!runEnded_) {
        runEnded_ = true;
        Q_EMIT runEnded();
    }
}

void RightButtonFilter::installOnce() {
    // This looks among qApp's direct children for a filter already installed. The new filter is
    // parented to qApp and lives as long as qApp does.
    if (qApp->findChild<RightButtonFilter*>(QString(), Qt::FindDirectChildrenOnly)) {
        return;
    }
    qApp->installEventFilter(new RightButtonFilter(qApp));
}

bool RightButtonFilter::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        // Right presses, releases and double clicks are swallowed for every object in the
        // application. Other buttons pass on.
        if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
            return true;
        }
        break;
    case QEvent::ContextMenu:
        // Context menu events are dropped as well, so no context menu opens, including one asked
        // for from the keyboard.
        return true;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace app
