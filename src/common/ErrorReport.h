#pragma once

#include <QString>
#include <exception>

namespace common {

// The program's standard error box for failures that no handler takes care of: shows the error's text and lets
// the program carry on. The text is also written to the log.
void showErrorBox(const QString& message);
void showErrorBox(const std::exception& error);

// Runs an action; a database or file error is shown in the standard error box instead of ending the program.
// Returns false when the action failed.
template <class Action> bool reportErrors(Action&& action) {
    try {
        action();
        return true;
    } catch (const std::exception& e) {
        showErrorBox(e);
        return false;
    }
}

} // namespace common
