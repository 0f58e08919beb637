/*
 * Reports whether this process got the session lock named QX_MUTEX.
 */
#include "app/SingleInstance.h"

#include "common/platform/Platform.h"

namespace app {

bool CheckSingleInstance() {
    return common::platform::holdSessionLock(QStringLiteral("QX_MUTEX"));
}

} // namespace app
