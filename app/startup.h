// SPDX-License-Identifier: MIT
// The program itself: start-up, the input form until Alt+K, shutdown.
#pragma once

namespace app {

// Runs Vektaris on the attached machine (platform/machine.h) and returns its exit code:
// 0 after a normal end (and after "Malo pameti"), 1 when graphics cannot be started.
int RunVektaris();

// Detects the adapter and enters graphics with the driver file from the subfolder bgi or
// the current folder; mode 1 unless the adapter is Hercules. Without a usable driver it
// writes its message and ends the program with exit code 1.
void StartGraphics();

}  // namespace app
