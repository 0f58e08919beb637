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

// The id of the element the page's keys act on ("point_3"), empty when none.
inline QString currentQuestionFrame(pages::PageView* view) {
    return pages::EvaluatePageScript(
               view, QStringLiteral("(function(){var e=document.querySelector('.host-current,.host-current-item');"
                                    "return e?e.id:'';})()"))
        .toString();
}

} // namespace testsupport
