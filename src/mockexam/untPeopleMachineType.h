#pragma once

#include "mockexam/HallWindow.h"
#include "mockexam/PaperCodes.h"

#include <QPointer>

class QButtonGroup;
class QGroupBox;

namespace common {
class PictureButton;
}
namespace store {
class TDm_Sqlite;
}

namespace mockexam {

// The candidate card: fixed sample data, the choice of title level that decides the paper, and the start of the
// examination. Made once at start-up, so the choice stays as the candidate left it for the whole run.
class TFrm_PeopleMachineType : public HallWindow {
    Q_OBJECT
public:
    explicit TFrm_PeopleMachineType(store::TDm_Sqlite& dm);

    // The login window that stays behind the card and closes when the examination starts.
    void setLoginWindow(QWidget* login) { Frm_PeopleMachineLogin = login; }

    // Shows the card over the login, modal.
    void showModal();

    // RzRadioGroup1's item index: 0 正高级职称, 1 副高级职称.
    PaperLevel paperLevel() const;
    void setPaperLevel(PaperLevel level);

    void SpeedButton1Click();
    void SpeedButton2Click();

Q_SIGNALS:
    // A new examination window has been opened for this paper level.
    void examinationOpened(mockexam::PaperLevel level);

private:
    // Creates the examination window and shows it.
    void openExamination();

    store::TDm_Sqlite& dm_;
    QPointer<QWidget> Frm_PeopleMachineLogin;
    QGroupBox* RzRadioGroup1 = nullptr;
    QButtonGroup* radioItems_ = nullptr;
    common::PictureButton* SpeedButton1 = nullptr;
    common::PictureButton* SpeedButton2 = nullptr;
};

} // namespace mockexam
