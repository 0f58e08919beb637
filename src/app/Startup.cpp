#include "app/Startup.h"

#include "app/Splash.h"
#include "app/untMain.h"
#include "common/ErrorReport.h"
#include "common/Program.h"
#include "practice/UntProblem.h"
#include "store/unt_DmQx.h"

#include <QApplication>

namespace app {

using namespace common;

Startup::Startup(const QString& appPath) : quit_([] { QCoreApplication::quit(); }) {
    QApplication::setApplicationDisplayName(QString::fromUtf8(kApplicationTitle));
    QApplication::setApplicationName(QStringLiteral("Vo_Ru"));
    program() = Program{};
    program().AppPath = appPath;
}

Startup::~Startup() {
    delete Frm_Problem_.data();
    delete Frm_Main_.data();
    delete frmSplash_.data();
}

TfrmSplash* Startup::frmSplash() const {
    return frmSplash_.data();
}

TFrm_Main* Startup::Frm_Main() const {
    return Frm_Main_.data();
}

void Startup::start() {
    // The order of creation is fixed: splash, main window, data module, the other long-lived windows.
    frmSplash_ = new TfrmSplash;
    Frm_Main_ = new TFrm_Main;
    Dm_Sqlite_ = std::make_unique<store::TDm_Sqlite>();
    reportErrors([this] { Dm_Sqlite_->open(program().AppPath); });
    Frm_Main_->attachData(*Dm_Sqlite_);
    Frm_Problem_ = new practice::TFrm_Problem(*Dm_Sqlite_, practice::ChapterContext{});

    connect(frmSplash_, &TfrmSplash::handOver, this, &Startup::runMainWindow);
    connect(Frm_Main_, &TFrm_Main::runEnded, this, &Startup::end, Qt::QueuedConnection);
    frmSplash_->show();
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
