#pragma once

#include "mockexam/HallPlacement.h"

#include <QWidget>

class QLabel;

namespace mockexam {

// A borderless full-screen window in the style of the examination hall: a stretched background picture, and
// controls whose left edges follow half the screen width, placed anew at every showing.
class HallWindow : public QWidget {
    Q_OBJECT
public:
    HallWindow(const QString& objectName, const QSize& designSize, const QString& background, QList<HallPlace> places);

    // Shows the window maximised, its controls placed for the current screen.
    void showInHall();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    // A picture from images/, stretched over its place.
    QLabel* picture(const char* name, const QString& file, const QRect& place);
    // A plain-text caption in the given style.
    QLabel* caption(const char* name, const QString& text, const QPoint& at, const QString& style);

private:
    QLabel* Image1 = nullptr;
    QList<HallPlace> places_;
};

} // namespace mockexam
