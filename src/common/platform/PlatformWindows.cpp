#include "common/platform/Platform.h"

#include <QFileInfo>
#include <io.h>
#include <windows.h>

namespace common::platform {

bool holdSessionLock(const QString& name) {
    // "Local\" keeps the mutex to this logon session; the handle stays open until the process ends.
    const std::wstring mutexName = (QStringLiteral("Local\\") + name).toStdWString();
    const HANDLE mutex = ::CreateMutexW(nullptr, FALSE, mutexName.c_str());
    if (mutex == nullptr) {
        return true;
    }
    if (::GetLastError() == ERROR_ALREADY_EXISTS) {
        ::CloseHandle(mutex);
        return false;
    }
    return true;
}

bool syncFile(int handle) {
    return ::_commit(handle) == 0;
}

// Windows has no call that flushes a folder's entries; this only tells whether the folder is there.
bool syncFolder(const QString& folder) {
    return QFileInfo(folder).isDir();
}

QString typeName(const std::type_info& type) {
    // Visual C++ names read "class common::X" or "struct common::Y".
    QString name = QString::fromLatin1(type.name());
    for (const QLatin1StringView kind : {QLatin1StringView("class "), QLatin1StringView("struct ")}) {
        if (name.startsWith(kind)) {
            return name.mid(kind.size());
        }
    }
    return name;
}

} // namespace common::platform
