#pragma once

#include <QString>
#include <QWidget>

class QLabel;

namespace common {

class PictureButton;

// What every frameless window of the program does with its picture buttons and its place on the screen.

// Loads AppPath + "images/" + fileName into a picture button. A missing file is reported in the standard error
// box and the button keeps its picture.
bool SetButtonPicture(const QString& fileName, QLabel* button);

// Makes a picture button swap its picture with the mouse: its name + "_2.jpg" under the mouse, + "_3.jpg" while
// pressed, and its resting picture when the mouse leaves. The resting picture starts as name + normalSuffix
// ("_1.jpg" for navigation buttons, "_1.png" for window buttons).
void swapPicturesWithMouse(PictureButton* button, const QString& normalSuffix);

// Shows a picture that stands for the button's state (the maximise button's maximised or restored picture) and keeps
// it as the picture the button returns to when the mouse leaves it.
bool SetRestingPicture(const QString& fileName, PictureButton* button);

// Minimises every window of the program.
void minimizeApplication();

// Starts moving a frameless window with the mouse from a press on its title bar.
void startWindowMove(QWidget* window);

// Places a window in the middle of the screen, `raiseBy` pixels above the vertical centre.
void centreOnScreen(QWidget* window, int raiseBy = 0);

} // namespace common
