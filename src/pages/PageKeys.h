#pragma once

#include <QString>

// Answering with the keyboard in the pages that take commands (practice, collections, examination). The script runs
// in the user-action world, so only real key presses act, and the commands they send are recorded as user actions
// exactly as the matching click would be. Pure text; nothing here needs a view.
//
//   A-L          tick the choice with that letter of the current question (a multiple choice toggles; a B-type
//                list selects it); J and K only when the question has such a choice
//   J, Right     the next question; past the page's last one the page asks its window (next<n>)
//   K, Left      the previous question; before the first one likewise (prev<n>)
//   Enter, Space show or hide the current question's answer, where it has the button
//
// Up, Down, Page Up and Page Down keep scrolling. Keys with Ctrl, Alt, Meta or Shift, keys typed into a text field
// or list and keys during an input method's composition are left alone.
//
// The current question is the one last moved to or clicked; once it leaves the viewport, the first question whose
// frame reaches more than a few lines into the viewport. Its frame carries the class "host-current" and a blue edge
// (a question without a frame of its own: "host-current-item" and an outline), set inline: the heads stay as they
// are.
namespace pages {

// The part of the user-action script that handles keys; runs inside it, where `record(action)` notes an action.
QString pageKeysScript();

} // namespace pages
