#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

namespace store {
class TDm_Sqlite;
}

namespace mockexam {
class TFrm_PeopleMachineLogin;
class TFrm_PeopleMachineType;
} // namespace mockexam
namespace practice {
class TFrm_Problem;
class TFrm_Problem_Search;
} // namespace practice

namespace app {

class TFrm_Main;
class TFrm_SetDate;
class TFrm_data_bak;
class TFrm_data_huiF;
class TfrmSplash;

// The start-up's two timers: how long the splash shows and when the main window's update check runs. The program
// runs on the defaults; tests shorten them.
struct Timings {
    int splashMs;
    int updateCheckMs;
};
Timings defaultTimings();

// The program's start-up: with the application object made and the single-instance guard passed, creates the
// long-lived windows and the data module in their fixed order, shows the splash, and when its time is up hands over
// to the main window. When the main window's run ends the windows close and the event loop is asked to end.
class Startup : public QObject {
    Q_OBJECT
public:
    // appPath: the program folder with a trailing '/'.
    explicit Startup(const QString& appPath, Timings timings = defaultTimings());
    ~Startup() override;

    // Creates the singletons and shows the splash; returns at once.
    void start();
    // start() and then the application's event loop until the program ends.
    int run();
    // What ends the process when the main window's run is over (tests replace it).
    void setQuit(std::function<void()> quit) { quit_ = std::move(quit); }

    TfrmSplash* frmSplash() const;
    TFrm_Main* Frm_Main() const;
    TFrm_SetDate* Frm_SetDate() const;
    TFrm_data_bak* Frm_data_bak() const;
    TFrm_data_huiF* Frm_data_huiF() const;
    store::TDm_Sqlite* Dm_Sqlite() const { return Dm_Sqlite_.get(); }
    practice::TFrm_Problem_Search* Frm_Problem_Search() const;
    mockexam::TFrm_PeopleMachineLogin* Frm_PeopleMachineLogin() const;
    mockexam::TFrm_PeopleMachineType* Frm_PeopleMachineType() const;

Q_SIGNALS:
    void ended();

private:
    void splashTimeUp();
    void runMainWindow();
    void end();

    QPointer<TfrmSplash> frmSplash_;
    QPointer<TFrm_Main> Frm_Main_;
    std::unique_ptr<store::TDm_Sqlite> Dm_Sqlite_;
    QPointer<mockexam::TFrm_PeopleMachineType> Frm_PeopleMachineType_;
    QPointer<mockexam::TFrm_PeopleMachineLogin> Frm_PeopleMachineLogin_;
    QPointer<practice::TFrm_Problem_Search> Frm_Problem_Search_;
    QPointer<TFrm_data_bak> Frm_data_bak_;         // owned by the main window
    QPointer<TFrm_data_huiF> Frm_data_huiF_;       // owned by the main window
    QPointer<TFrm_SetDate> Frm_SetDate_;           // owned by the main window
    QPointer<practice::TFrm_Problem> Frm_Problem_; // the first practice window stays hidden
    std::function<void()> quit_;
    Timings timings_;
    bool created_ = false;
    bool handOverDue_ = false; // the splash's time ran out before creation was complete
};

// The program's title in the task list.
inline constexpr const char* kApplicationTitle = "砺学堂";

} // namespace app
