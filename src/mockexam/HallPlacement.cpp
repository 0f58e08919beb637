/*
 * Holds the offset tables for the two hall windows and places controls from them. Each named child
 * is moved so that its left edge is half the screen width plus its offset, with its top unchanged.
 */
#include "mockexam/HallPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace mockexam {

const QList<HallPlace>& loginPlaces() {
    // On a 1920-pixel-wide screen the half width is 960, so Label1 goes to 960 - 190 = 770 and
    // RzBitBtn2 to 1066.
    static const QList<HallPlace> places{{QStringLiteral("Label1"), -190}, {QStringLiteral("Image2"), -380},
                                         {QStringLiteral("Image3"), -379}, {QStringLiteral("Image4"), 10},
                                         {QStringLiteral("Label2"), -77},  {QStringLiteral("Edit1"), 0},
                                         {QStringLiteral("RzBitBtn1"), 0}, {QStringLiteral("RzBitBtn2"), 106}};
    return places;
}

const QList<HallPlace>& paperChoicePlaces() {
    // The list is built once, on first use, from eleven labels sharing -86 followed by seven
    // controls with offsets of their own.
    static const QList<HallPlace> places = [] {
        QList<HallPlace> list;
        for (const char* label : {"Label1", "Label3", "Label8", "Label9", "Label10", "Label11", "Label4", "Label2",
                                  "Label5", "Label6", "Label7"}) {
            list.append({QString::fromLatin1(label), -86});
        }
        list.append({{QStringLiteral("Image4"), -106},
                     {QStringLiteral("Image2"), -328},
                     {QStringLiteral("Image3"), -328},
                     {QStringLiteral("Label12"), -328},
                     {QStringLiteral("RzRadioGroup1"), 65},
                     {QStringLiteral("SpeedButton1"), 60},
                     {QStringLiteral("SpeedButton2"), 180}});
        return list;
    }();
    return places;
}

int halfScreenWidth(const QWidget* window) {
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    // With no screen at all the half width is 0, so each control lands at its raw offset, the
    // negative ones off the left edge.
    return screen ? screen->geometry().width() / 2 : 0;
}

void placeAroundCentre(QWidget* window, const QList<HallPlace>& places, int halfWidth) {
    for (const HallPlace& place : places) {
        // A name with no matching child widget is skipped.
        if (auto* child = window->findChild<QWidget*>(place.name)) {
            child->move(halfWidth + place.offset, child->y());
        }
    }
}

} // namespace mockexam
