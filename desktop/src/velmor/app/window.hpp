#pragma once

#include "velmor/app/entry.hpp"

namespace app {

// Opens the one window and runs its event loop on the calling (main) thread until the
// window closes. Returns the process exit code: 0 after a normal close, 1 when the
// window cannot be opened (after writing the reason to standard error).
int run_window(const CommandLine& command);

}  // namespace app
