/*
 * Shows modal notice and question boxes built from pictures and labels, fading them in when shown
 * and out before they close. InfoDlg and OKCancelDlg each build a box on the stack, record it as
 * the current box and run it. Showing the box calls FormShow, which fills in the text, pictures
 * and button layout for its kind. Every way out (Yes, Cancel, the close button, Enter, a system
 * close) passes through finish, which runs the fade once and then ends exec with the result.
 */
#include "common/uMessageBox.h"

#include "common/FramelessWindow.h"
#include "common/Log.h"
#include "common/PictureButton.h"
#include "common/Program.h"
#include "common/platform/Platform.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPropertyAnimation>
#include <QStyle>
#include <QWindow>
#include <typeinfo>

namespace common {

namespace {

// A guarded pointer: it becomes null once the stack-held box is destroyed, so currentMessageBox
// returns null after the dialog call returns.
QPointer<TFrmMessageBox> g_current;

constexpr int kFadeMs = 300;

// Window opacity needs a compositing platform; headless ones only warn about it.
bool canFade() {
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

void logWrapperError(const std::exception& e, const char* wrapper) {
    WriteLog(QStringLiteral("  ---->  [") + QString::fromLocal8Bit(e.what()) + QStringLiteral("] \"") +
             QString::fromUtf8(wrapper) + QStringLiteral("\" ----> 错误单元： [") + platform::typeName(typeid(e)) +
             QLatin1Char(']'));
}

} // namespace

TFrmMessageBox* currentMessageBox() {
    return g_current.data();
}

TFrmMessageBox::TFrmMessageBox(Kind kind, const QString& text)
    : QDialog(nullptr, Qt::Dialog | Qt::FramelessWindowHint), ViewCaption(text), kind_(kind) {
    setObjectName(QStringLiteral("FrmMessageBox"));
    // The box lives on the stack of InfoDlg or OKCancelDlg, so closing must not delete it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFixedSize(477, 292);
    setModal(true);

    rbg1 = picture(QStringLiteral("rbg1"), {0, 0, 477, 33}, QStringLiteral("MsgTitle.jpg"));
    picture(QStringLiteral("rbg2"), {0, 33, 477, 161}, QStringLiteral("MsgBody.jpg"));
    picture(QStringLiteral("rbg3"), {0, 194, 477, 98}, QStringLiteral("MsgFooter.jpg"));
    // Pressing the title picture moves the window; see eventFilter.
    rbg1->installEventFilter(this);

    imgCapLogo = new QLabel(this);
    imgCapLogo->setObjectName(QStringLiteral("imgCapLogo"));
    imgCapLogo->setGeometry(6, 0, 33, 33);
    imgCapLogo->setScaledContents(true);

    lblCaption = new QLabel(this);
    lblCaption->setObjectName(QStringLiteral("lblCaption"));
    lblCaption->move(45, 4);
    lblCaption->setStyleSheet(QStringLiteral("color:white; font-family:Tahoma; font-weight:bold; font-size:19px;"));

    imgWorkCap = new QLabel(this);
    imgWorkCap->setObjectName(QStringLiteral("imgWorkCap"));
    imgWorkCap->setGeometry(19, 93, 64, 64);
    imgWorkCap->setScaledContents(true);
    // The built-in warning icon stays unless FormShow can read the kind's own pictures.
    imgWorkCap->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(64, 64));

    lblText = new QLabel(this);
    lblText->setObjectName(QStringLiteral("lblText"));
    lblText->setGeometry(97, 33, 375, 204);
    lblText->setWordWrap(true);
    lblText->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lblText->setTextFormat(Qt::PlainText);
    lblText->setStyleSheet(QStringLiteral("color:black; font-family:Tahoma; font-size:19px; background:transparent;"));

    const QString images = program().AppPath + QStringLiteral("Images/");
    auto makeButton = [&](const char* name, const QRect& place, const char* file) {
        auto* button = new PictureButton(QString::fromLatin1(name), this);
        button->setGeometry(place);
        button->setPixmap(QPixmap(images + QString::fromLatin1(file)));
        button->setCursor(Qt::PointingHandCursor);
        return button;
    };
    imgClose = makeButton("imgClose", {449, 0, 27, 22}, "MsgClose.png");
    imgYes = makeButton("imgYes", {0, 222, 120, 35}, "MsgYes.png");
    imgCancel = makeButton("imgCancel", {330, 222, 120, 35}, "MsgCancel.png");
    for (PictureButton* b : {imgClose, imgYes, imgCancel}) {
        makePressable(b);
    }
    connect(imgYes, &PictureButton::clicked, this, [this] { finish(YesReturn); });
    // Cancel and the close button both end the box with 2; Yes ends it with YesReturn, which
    // FormShow sets to 1.
    connect(imgCancel, &PictureButton::clicked, this, [this] { finish(2); });
    connect(imgClose, &PictureButton::clicked, this, [this] { finish(2); });
}

QLabel* TFrmMessageBox::picture(const QString& name, const QRect& place, const QString& file) {
    auto* label = new QLabel(this);
    label->setObjectName(name);
    label->setGeometry(place);
    label->setScaledContents(true);
    label->setPixmap(QPixmap(program().AppPath + QStringLiteral("Images/") + file));
    label->lower();
    return label;
}

void TFrmMessageBox::makePressable(PictureButton* button) {
    // Each button shifts one pixel down and right while held and moves back on release, so it
    // looks pressed.
    connect(button, &PictureButton::pressed, button, [button] { button->move(button->pos() + QPoint(1, 1)); });
    connect(button, &PictureButton::released, button, [button] { button->move(button->pos() - QPoint(1, 1)); });
}

void TFrmMessageBox::FormShow() {
    // Notices separate their lines with a carriage return, which a label would show as a blank.
    QString shown = ViewCaption;
    // Pairs are replaced first so that each \r\n becomes one break: "a\r\nb\rc" gives "a\nb\nc",
    // not a blank line after a.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    lblText->setText(shown);
    YesReturn = 1;
    const bool info = kind_ == Information;
    imgCancel->setVisible(!info);
    const QString base =
        program().AppPath + (info ? QStringLiteral("Images/MInfo") : QStringLiteral("Images/MQuestion"));
    // The small icon first; when it cannot be read the large one is not tried and the built-in pictures stay.
    QPixmap small(base + QStringLiteral(".ico"));
    if (!small.isNull()) {
        imgCapLogo->setPixmap(small);
        QPixmap large(base + QStringLiteral(".png"));
        if (!large.isNull()) {
            imgWorkCap->setPixmap(large);
        }
    }
    // An information box hides Cancel and puts Yes in Cancel's place at x 330; a question shows
    // Yes at 200 beside Cancel at 330.
    imgYes->move(info ? QPoint(330, 222) : QPoint(200, 222));
    imgCancel->move(330, 222);
    lblCaption->setText(info ? QStringLiteral("提示") : QStringLiteral("确认"));
    lblCaption->adjustSize();

    centreOnScreen(this);
}

void TFrmMessageBox::showEvent(QShowEvent* event) {
    // The content is filled in before the dialog is shown, so the first frame already has it.
    FormShow();
    QDialog::showEvent(event);
    if (!canFade()) {
        return;
    }
    // Opacity starts fully transparent and rises to 1 over 300 ms; the animation deletes itself
    // when done.
    setWindowOpacity(0.0);
    auto* fade = new QPropertyAnimation(this, "windowOpacity", this);
    fade->setDuration(kFadeMs);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void TFrmMessageBox::finish(int result) {
    // Only the first request counts, so a second click or key during the fade-out starts no second
    // animation and no second done.
    if (closing_) {
        return;
    }
    closing_ = true;
    if (!canFade()) {
        done(result);
        return;
    }
    auto* fade = new QPropertyAnimation(this, "windowOpacity", this);
    fade->setDuration(kFadeMs);
    // The fade-out starts at whatever opacity the box has at that moment.
    fade->setStartValue(windowOpacity());
    fade->setEndValue(0.0);
    // done ends exec with result only when the fade-out finishes.
    connect(fade, &QPropertyAnimation::finished, this, [this, result] { done(result); });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void TFrmMessageBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        finish(YesReturn);
    }
    // Escape and every other key do nothing.
}

void TFrmMessageBox::closeEvent(QCloseEvent* event) {
    // A close request from the system counts as the close button.
    event->ignore();
    finish(2);
}

bool TFrmMessageBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == rbg1 && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && windowHandle()) {
        windowHandle()->startSystemMove();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void InfoDlg(const QString& text) {
    try {
        TFrmMessageBox box(TFrmMessageBox::Information, text);
        g_current = &box;
        box.exec();
    } catch (const std::exception& e) {
        // An exception from building or running the box is logged and not passed on to the caller.
        logWrapperError(e, "InfoDlg调用错误");
    }
}

int OKCancelDlg(const QString& text) {
    int result = 2;
    try {
        TFrmMessageBox box(TFrmMessageBox::Question, text);
        g_current = &box;
        result = box.exec();
    } catch (const std::exception& e) {
        logWrapperError(e, "OKCancelDlg调用错误");
        result = 2;
    }
    // Any result other than 1 from exec, including the 2 set when an exception is caught, is
    // reported as 2.
    return result == 1 ? 1 : 2;
}

} // namespace common
