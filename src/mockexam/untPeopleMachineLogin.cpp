/*
 * Builds the entrance window in the examination-hall style: three pictures, two captions, an
 * admission-number field and two buttons, all placed on the HallWindow base built with this
 * window's name, size, background image and loginPlaces(). 登录考场 opens the paper-choice window
 * given through setPaperChoice as a modal; 退出考场 closes this window. setPaperChoice must be called
 * before entering does anything, since the pointer starts null.
 */
#include "mockexam/untPeopleMachineLogin.h"

#include "mockexam/untPeopleMachineType.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace mockexam {

TFrm_PeopleMachineLogin::TFrm_PeopleMachineLogin()
    : HallWindow(QStringLiteral("Frm_PeopleMachineLogin"), {1080, 740}, QStringLiteral("ExamLoginBack.jpg"),
                 loginPlaces()) {
    setWindowTitle(QStringLiteral("人机对话"));
    picture("Image2", QStringLiteral("ExamHall.png"), {0, 46, 771, 338});
    picture("Image3", QStringLiteral("ExamHallLeft.png"), {0, 388, 379, 333});
    picture("Image4", QStringLiteral("ExamHallRight.png"), {0, 390, 379, 333});
    caption("Label1", QStringLiteral("卫生专业技术资格考试"), {0, 92},
            QStringLiteral("color:white; font-weight:bold; font-size:32px; background:transparent;"));
    caption("Label2", QStringLiteral("准考证号："), {0, 218},
            QStringLiteral("color:white; font-size:16px; background:transparent;"));

    Edit1 = new QLineEdit(QStringLiteral("00000000001"), this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setFrame(false);
    Edit1->setGeometry(0, 216, 121, 24);
    Edit1->setStyleSheet(QStringLiteral("font-size:16px;"));
    Edit1->setContextMenuPolicy(Qt::NoContextMenu);

    // Both buttons share one geometry and font; auto-default is off so neither takes the
    // default-button role that Enter would press while the field has focus.
    auto button = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(0, 263, 94, 30);
        b->setStyleSheet(QStringLiteral("font-size:16px;"));
        b->setAutoDefault(false);
        return b;
    };
    RzBitBtn1 = button("RzBitBtn1", QStringLiteral("登录考场"));
    RzBitBtn2 = button("RzBitBtn2", QStringLiteral("退出考场"));
    connect(RzBitBtn1, &QPushButton::clicked, this, &TFrm_PeopleMachineLogin::RzBitBtn1Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &TFrm_PeopleMachineLogin::RzBitBtn2Click);
}

void TFrm_PeopleMachineLogin::setPaperChoice(TFrm_PeopleMachineType* paperChoice) {
    Frm_PeopleMachineType = paperChoice;
}

void TFrm_PeopleMachineLogin::showLogin() {
    showInHall();
}

void TFrm_PeopleMachineLogin::RzBitBtn1Click() {
    // The admission number is not read: every candidate enters.
    if (Frm_PeopleMachineType) {
        Frm_PeopleMachineType->showModal();
    }
}

// Only this window closes; the paper-choice window is not touched.
void TFrm_PeopleMachineLogin::RzBitBtn2Click() {
    close();
}

} // namespace mockexam
