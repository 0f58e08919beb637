// Holds the single-instance guard for the tests: prints "first" and waits to be killed, or prints "second" and
// exits with 3 when another process holds it.
#include "app/SingleInstance.h"

#include <cstdio>
#include <unistd.h>

int main() {
    if (!app::CheckSingleInstance()) {
        std::puts("second");
        return 3;
    }
    std::puts("first");
    std::fflush(stdout);
    for (;;) {
        pause();
    }
}
