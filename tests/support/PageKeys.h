#pragma once

#include "pages/PageView.h"

#include <QtTest>

namespace testsupport {

// Presses a key in the view as the user does: the view has the keyboard focus and the key goes through the engine's
// own input path, so the page sees a trusted key event.
inline void userKey(pages::PageView* view, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    view->window()->activateWindow();
    view->setFocus();
    QTest::keyClick(view->focusProxy(), key, modifiers);
}

// The id of the question the page's keys act on: its frame's ("point_3") or, for a frame without one, its stem's
// ("problem_2"); empty when none.
inline QString currentQuestionFrame(pages::PageView* view) {
    return pages::EvaluatePageScript(
               view, QStringLiteral("(function(){var e=document.querySelector('.host-current,.host-current-item');"
                                    "if(!e){return '';}var s=e.querySelector('[id^=problem_]');"
                                    "return e.id||(s?s.id:'');})()"))
        .toString();
}

} // namespace testsupport
