#include "app/SingleInstance.h"

#include <QByteArray>
#include <QDir>
#include <QString>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace app {

namespace {

QString lockFolder() {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir(QString::fromLocal8Bit(runtime)).exists()) {
        return QString::fromLocal8Bit(runtime);
    }
    const QString fallback = QDir::tempPath() + QStringLiteral("/QX_MUTEX-%1").arg(getuid());
    QDir().mkpath(fallback);
    return fallback;
}

} // namespace

bool CheckSingleInstance() {
    const QByteArray path = (lockFolder() + QStringLiteral("/QX_MUTEX.lock")).toLocal8Bit();
    // Not inherited by programs we start (the updater), so it lives exactly as long as this process.
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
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

} // namespace app
