#pragma once

namespace app {

// True when no other instance runs in this user's session. The first instance holds the session lock "QX_MUTEX" for
// the rest of its life (in the user's runtime folder, or without one in the user's cache folder); it goes when the
// process ends, however it ends. When no lock can be made at all the program runs as if alone.
bool CheckSingleInstance();

} // namespace app
