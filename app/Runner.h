#pragma once
// Runs the game from parsed options: sets up the engine and its platform systems, loads the
// first scene, drives frames (real time in a window, fixed steps for --run-seconds), applies
// the script, takes screenshots and writes the dump. Returns the process exit code.
#include "app/CommandLine.h"

namespace app {

enum ExitCode { kExitOk = 0, kExitUsage = 2, kExitContent = 3, kExitFatal = 4 };

int run(const Options& options);

}  // namespace app
