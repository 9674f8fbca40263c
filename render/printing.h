// SPDX-License-Identifier: MIT
#pragma once

namespace render {

// True when the printer's status byte is exactly 90h; otherwise one line saying why on the
// console.
bool PrinterReady();
// The screen area (x1, y1)..(x2, y2) as ESC/P 8-dot bit-image bands to the printer, or to
// "Vektaris.PRN" when the printer is not ready. Supports x1 = 0, y1 = 0, y2 = GetMaxY.
// On the monochrome adapter every lit pixel prints; on the colour adapters only the
// colours that carry the lines do.
void PrintGraph(int x1, int y1, int x2, int y2, bool monochrome);

}  // namespace render
