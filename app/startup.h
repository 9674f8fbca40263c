// The program itself: start-up, the input form until Alt+K, shutdown.
#pragma once

// Runs Vektaris on the attached machine (platform/machine.h) and returns its exit code:
// 0 after a normal end (and after "Malo pameti"), 1 when graphics cannot be started.
int RunVektaris();
