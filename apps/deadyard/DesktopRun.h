// The desktop run: the game in a window (plain 3D, or the simulated AR room with --ar-sim),
// played with mouse and keys. Returns the program's exit status.
#pragma once

#include "apps/deadyard/HeadlessRun.h"

// 0 when the window closed normally (or the screenshot was written); 1 when the window could
// not open (the reason is printed, with the hint to use --headless) or the screenshot could
// not be written.
int RunDesktop(const RunOptions& options);
