#pragma once

namespace app {

// True when no other instance runs in this user's session. The first instance holds a lock on a file in the user's
// runtime folder for the rest of its life; the kernel releases it when the process ends, however it ends. When the
// lock file cannot be made at all the program runs as if alone.
bool CheckSingleInstance();

} // namespace app
