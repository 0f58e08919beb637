#pragma once

#include "mockexam/HallWindow.h"

#include <QPointer>

class QLineEdit;
class QPushButton;

namespace mockexam {

class TFrm_PeopleMachineType;

// The entrance of the mock examination, in the style of an examination hall. The admission number is neither checked
// nor kept: any text enters. Made once at start-up.
class TFrm_PeopleMachineLogin : public HallWindow {
    Q_OBJECT
public:
    TFrm_PeopleMachineLogin();

    // The candidate card that 登录考场 shows.
    void setPaperChoice(TFrm_PeopleMachineType* paperChoice);

    // Shows the existing window, modeless.
    void showLogin();

    void RzBitBtn1Click();
    void RzBitBtn2Click();

private:
    QPointer<TFrm_PeopleMachineType> Frm_PeopleMachineType;
    QLineEdit* Edit1 = nullptr;
    QPushButton* RzBitBtn1 = nullptr;
    QPushButton* RzBitBtn2 = nullptr;
};

} // namespace mockexam
