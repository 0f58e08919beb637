#include "common/platform/Platform.h"

#include <QByteArray>
#include <QDir>
#include <QStandardPaths>
#include <cerrno>
#include <cstdlib>
#include <cxxabi.h>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace common::platform {

namespace {

// A folder only this user can write to, so that nobody else can make or hold the lock file first.
bool ownedPrivately(const QString& folder) {
    struct stat info {};
    return ::stat(QFile::encodeName(folder).constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::getuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// The session's runtime folder; without one, the user's own cache folder (never the shared temporary folder).
QString lockFolder() {
    const QString runtime = QFile::decodeName(qgetenv("XDG_RUNTIME_DIR"));
    if (!runtime.isEmpty() && ownedPrivately(runtime)) {
        return runtime;
    }
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty()) {
        return {};
    }
    const QString folder = cache + QStringLiteral("/Vo_Ru");
    if (!QDir().mkpath(folder)) {
        return {};
    }
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    return ownedPrivately(folder) ? folder : QString();
}

} // namespace

bool holdSessionLock(const QString& name) {
    const QString folder = lockFolder();
    if (folder.isEmpty()) {
        return true;
    }
    const QByteArray path = QFile::encodeName(folder + QLatin1Char('/') + name + QStringLiteral(".lock"));
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        return true;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        return true; // held until the process ends; never closed
    }
    const bool heldByOther = errno == EWOULDBLOCK;
    ::close(fd);
    return !heldByOther;
}

bool syncFile(int handle) {
    return ::fsync(handle) == 0;
}

bool syncFolder(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    int result = 0;
    do {
        result = ::fsync(fd);
    } while (result != 0 && errno == EINTR);
    // Some file systems cannot sync a folder; their renames are as lasting as they get.
    const bool synced = result == 0 || errno == EINVAL || errno == ENOTSUP;
    ::close(fd);
    return synced;
}

QString typeName(const std::type_info& type) {
    int status = 0;
    const std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                      std::free);
    return QString::fromLatin1(status == 0 && name ? name.get() : type.name());
}

} // namespace common::platform
