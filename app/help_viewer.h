// SPDX-License-Identifier: MIT
// F1 on the form: help.txt of the current folder, or else the one installed with the
// program, 20 lines a page in a cyan window.
#pragma once

namespace app {

// Returns after the last key press; the caller paints the form again.
void ShowHelp();

}  // namespace app
