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

// Whether the current question's bar leaves its first line of text clear: the text begins right of the bar's
// inner edge.
inline bool currentBarClearOfText(pages::PageView* view) {
    return pages::EvaluatePageScript(
               view, QStringLiteral(
                         "(function(){var f=document.querySelector('.host-current');if(!f){return false;}"
                         "var w=document.createTreeWalker(f,NodeFilter.SHOW_TEXT,{acceptNode:function(n){"
                         "return /\\S/.test(n.data)?NodeFilter.FILTER_ACCEPT:NodeFilter.FILTER_SKIP;}});"
                         "var t=w.nextNode();if(!t){return false;}var r=document.createRange();r.selectNodeContents(t);"
                         "var s=getComputedStyle(f).boxShadow,x=parseFloat(/(-?[\\d.]+)px/.exec(s)[1]);"
                         "var box=f.getBoundingClientRect();"
                         "var barEnd=s.indexOf('inset')>=0?box.left+f.clientLeft+x:box.left;"
                         "return r.getBoundingClientRect().left>=barEnd;})()"))
        .toBool();
}

} // namespace testsupport
