/*
 * Function-local static: one Program per process, built on first call.
 */
#include "Program.h"

namespace app {

Program& program() {
    static Program instance;
    return instance;
}

} // namespace app
