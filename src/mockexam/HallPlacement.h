#pragma once

#include <QList>
#include <QString>

class QWidget;

namespace mockexam {

// A control of a full-screen hall window and its left edge relative to half the screen width.
struct HallPlace {
    QString name;
    int offset;
};

// The left edges of both hall windows' controls: X + offset, X being half the screen width.
const QList<HallPlace>& loginPlaces();
const QList<HallPlace>& paperChoicePlaces();

// Half the width of the screen the window is on (or of the primary screen), whole pixels.
int halfScreenWidth(const QWidget* window);

// Moves each named child of window to X + offset; its top stays as designed.
void placeAroundCentre(QWidget* window, const QList<HallPlace>& places, int halfWidth);

} // namespace mockexam
