/*
 * Helpers the frameless windows share: loading pictures from the images folder into picture
 * buttons, wiring hover and press picture swaps, and placing, minimising and moving windows. Every
 * picture load goes through SetButtonPicture. On a missing file it shows the error box and leaves
 * the old picture.
 */
#include "common/FramelessWindow.h"

#include "common/ErrorReport.h"
#include "common/PictureButton.h"
#include "common/Program.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QScreen>
#include <QWindow>

namespace common {

bool SetButtonPicture(const QString& fileName, QLabel* button) {
    const QString path = program().AppPath + QStringLiteral("images/") + fileName;
    const QPixmap picture(path);
    if (picture.isNull()) {
        showErrorBox(QStringLiteral("Cannot open file \"%1\". No such file or directory.")
                         .arg(QFileInfo(path).absoluteFilePath()));
        return false;
    }
    button->setPixmap(picture);
    return true;
}

bool SetRestingPicture(const QString& fileName, PictureButton* button) {
    // The resting name is updated even when the file then fails to load.
    button->setRestingPicture(fileName);
    return SetButtonPicture(fileName, button);
}

void swapPicturesWithMouse(PictureButton* button, const QString& normalSuffix) {
    const QString name = button->objectName();
    // Only the resting name is set here; the first picture still needs its own load.
    button->setRestingPicture(name + normalSuffix);
    QObject::connect(button, &PictureButton::entered, button,
                     [button, name] { SetButtonPicture(name + QStringLiteral("_2.jpg"), button); });
    QObject::connect(button, &PictureButton::pressed, button,
                     [button, name] { SetButtonPicture(name + QStringLiteral("_3.jpg"), button); });
    QObject::connect(button, &PictureButton::left, button,
                     [button] { SetButtonPicture(button->restingPicture(), button); });
}

void minimizeApplication() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible()) {
            w->showMinimized();
        }
    }
}

void centreOnScreen(QWidget* window, int raiseBy) {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // Example: a 997×514 window on a 1920×1080 screen at the origin moves to (461, 283 −
        // raiseBy).
        window->move(area.left() + (area.width() - window->width()) / 2,
                     area.top() + (area.height() - window->height()) / 2 - raiseBy);
    }
}

void startWindowMove(QWidget* window) {
    if (QWindow* handle = window->windowHandle()) {
        handle->startSystemMove();
    }
}

} // namespace common
