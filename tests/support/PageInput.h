#pragma once

#include "pages/PageTemplate.h"
#include "pages/PageView.h"

#include <QPoint>
#include <QtTest>

namespace testsupport {

// Where an element of the loaded page is on screen (its centre, after scrolling it into view); null when the page
// has no such element. `selector` is a CSS selector ("#scbt_42", "input[name=answer_42][value=B]").
// Question frames out of sight take their real height only once they come into view, a frame later; the position is
// read again until it holds, so that a click lands where a user would see the element.
inline QPoint elementCentre(pages::PageView* view, const QString& selector) {
    const QString script = QStringLiteral("(function(){var e=document.querySelector(") +
                           pages::jsStringLiteral(selector) +
                           QStringLiteral(");if(!e){return null;}e.scrollIntoView({block:'center'});var r=e."
                                          "getBoundingClientRect();return [Math.round(r.left+r.width/2),"
                                          "Math.round(r.top+r.height/2)];})()");
    auto centre = [&] {
        const QVariantList xy = pages::EvaluatePageScript(view, script).toList();
        return xy.size() == 2 ? QPoint(xy.at(0).toInt(), xy.at(1).toInt()) : QPoint();
    };
    QPoint at = centre();
    for (int i = 0; i < 50 && !at.isNull(); ++i) {
        QTest::qWait(20);
        const QPoint again = centre();
        if (again == at) {
            break;
        }
        at = again;
    }
    return at;
}

// Clicks the element as a user does, with the mouse: page commands are taken only from real user actions, so a
// click made by script (element.click()) sends none.
inline bool userClick(pages::PageView* view, const QString& selector, int times = 1) {
    const QPoint at = elementCentre(view, selector);
    QWidget* target = view->focusProxy();
    if (at.isNull() || !target) {
        return false;
    }
    for (int i = 0; i < times; ++i) {
        QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, at);
    }
    return true;
}

inline bool userClickId(pages::PageView* view, const QString& id, int times = 1) {
    return userClick(view, QLatin1Char('#') + id, times);
}

} // namespace testsupport
