#include "app/Startup.h"

#include "app/Splash.h"
#include "app/UnitdataBak.h"
#include "app/UnitdataHuif.h"
#include "app/UntSetDate.h"
#include "app/untMain.h"
#include "common/ErrorReport.h"
#include "common/Program.h"
#include "mockexam/untPeopleMachineLogin.h"
#include "mockexam/untPeopleMachineType.h"
#include "practice/UnitProblemSearch.h"
#include "practice/UntProblem.h"
#include "store/unt_DmQx.h"

#include <QApplication>
#include <QIcon>

namespace app {

using namespace common;

Timings defaultTimings() {
    return {kSplashMs, kUpdateCheckMs};
}

Startup::Startup(const QString& appPath, Timings timings) : quit_([] { QCoreApplication::quit(); }), timings_(timings) {
    QApplication::setApplicationDisplayName(QString::fromUtf8(kApplicationTitle));
    QApplication::setApplicationName(QStringLiteral("Vo_Ru"));
    program() = Program{};
    program().AppPath = appPath;
    QApplication::setWindowIcon(QIcon(appPath + QStringLiteral("Images/AppIcon.png")));
}

Startup::~Startup() {
    delete Frm_Problem_.data();
    delete Frm_Problem_Search_.data();
    delete Frm_PeopleMachineLogin_.data();
    delete Frm_PeopleMachineType_.data();
    delete Frm_Main_.data();
    delete frmSplash_.data();
}

TfrmSplash* Startup::frmSplash() const {
    return frmSplash_.data();
}

TFrm_data_bak* Startup::Frm_data_bak() const {
    return Frm_data_bak_.data();
}

TFrm_data_huiF* Startup::Frm_data_huiF() const {
    return Frm_data_huiF_.data();
}

TFrm_SetDate* Startup::Frm_SetDate() const {
    return Frm_SetDate_.data();
}

TFrm_Main* Startup::Frm_Main() const {
    return Frm_Main_.data();
}

practice::TFrm_Problem_Search* Startup::Frm_Problem_Search() const {
    return Frm_Problem_Search_.data();
}

mockexam::TFrm_PeopleMachineLogin* Startup::Frm_PeopleMachineLogin() const {
    return Frm_PeopleMachineLogin_.data();
}

mockexam::TFrm_PeopleMachineType* Startup::Frm_PeopleMachineType() const {
    return Frm_PeopleMachineType_.data();
}

void Startup::start() {
    // The order of creation is fixed: splash, main window, data module, the other long-lived windows. The splash's
    // time runs from its creation and may run out while a box about the database is open, so its hand-over is heard
    // from the start and carried out once everything exists.
    frmSplash_ = new TfrmSplash(timings_.splashMs);
    connect(frmSplash_, &TfrmSplash::handOver, this, &Startup::splashTimeUp);
    // Making the other windows takes a second or more (their web views start the engine): the splash is up and
    // painted meanwhile instead of an empty screen, and keeps the time it was given.
    frmSplash_->show();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    frmSplash_->repaint();
    Frm_Main_ = new TFrm_Main(timings_.updateCheckMs);
    connect(Frm_Main_, &TFrm_Main::runEnded, this, &Startup::end, Qt::QueuedConnection);
    Dm_Sqlite_ = std::make_unique<store::TDm_Sqlite>();
    reportErrors([this] { Dm_Sqlite_->open(program().AppPath); });
    Frm_Main_->attachData(*Dm_Sqlite_);
    Frm_PeopleMachineLogin_ = new mockexam::TFrm_PeopleMachineLogin;
    Frm_PeopleMachineType_ = new mockexam::TFrm_PeopleMachineType(*Dm_Sqlite_);
    Frm_PeopleMachineLogin_->setPaperChoice(Frm_PeopleMachineType_);
    Frm_PeopleMachineType_->setLoginWindow(Frm_PeopleMachineLogin_);
    Frm_Main_->attachMockExamination(Frm_PeopleMachineLogin_);
    Frm_data_bak_ = new TFrm_data_bak(*Dm_Sqlite_, Frm_Main_);
    Frm_data_huiF_ = new TFrm_data_huiF(*Dm_Sqlite_, Frm_Main_);
    Frm_Main_->attachFileWindows(Frm_data_bak_, Frm_data_huiF_);
    Frm_Problem_Search_ = new practice::TFrm_Problem_Search(*Dm_Sqlite_);
    Frm_Main_->attachSearch(Frm_Problem_Search_);
    Frm_SetDate_ = new TFrm_SetDate(*Dm_Sqlite_, Frm_Main_);
    Frm_Main_->attachDateWindow(Frm_SetDate_);
    Frm_Problem_ = new practice::TFrm_Problem(*Dm_Sqlite_, practice::ChapterContext{});
    created_ = true;

    if (handOverDue_) {
        // Creation outlasted the splash: the main window follows as soon as the event loop runs.
        QMetaObject::invokeMethod(this, &Startup::runMainWindow, Qt::QueuedConnection);
    }
}

void Startup::splashTimeUp() {
    if (created_) {
        runMainWindow();
    } else {
        handOverDue_ = true;
    }
}

int Startup::run() {
    start();
    return QApplication::exec();
}

void Startup::runMainWindow() {
    if (Frm_Main_) {
        Frm_Main_->show();
        Frm_Main_->raise();
        Frm_Main_->activateWindow();
    }
}

void Startup::end() {
    if (Frm_Main_) {
        Frm_Main_->close();
    }
    if (frmSplash_) {
        frmSplash_->close();
    }
    // Practice windows still open end with the program.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible()) {
            w->close();
        }
    }
    Q_EMIT ended();
    quit_();
}

} // namespace app
