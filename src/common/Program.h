#pragma once

#include <QString>

namespace common {

// The program-wide values and references that windows share. Start-up fills them once; tests fill them for their
// own program folder before creating windows.
struct Program {
    QString AppPath;             // executable folder with a trailing '/'
    QString SubjectTitle;        // subject title shown in the main window
    QString CurrentChapterTitle; // title of the chapter last opened
    QString UpdateIniUrl;        // address of the published release file
};

Program& program();

} // namespace common
