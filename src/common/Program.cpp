#include "common/Program.h"

namespace common {

// Created on first call and shared by every caller after that.
Program& program() {
    static Program instance;
    return instance;
}

} // namespace common
