// SPDX-License-Identifier: MIT
// Scaling a picture to the size it is shown at, sharp at every size: each pixel is first
// repeated the largest whole number of times that fits, across and down, and the result
// is then scaled smoothly to the exact size. Every stroke of a letter thus keeps the same
// width wherever it falls, and only its edges are blended, where a plain nearest-neighbour
// scale to a size that is no whole multiple makes some strokes one pixel wide and others
// two, and below twice the size drops whole pixel columns and rows.
#pragma once

#include "platform/display/presenter.h"

namespace pc::display {

// A rectangle in the pixels of a window or a screen.
struct Placement {
  int x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const Placement&, const Placement&) = default;
};

// The largest 4:3 rectangle centred in an area of `width` x `height` pixels: the shape a
// PC monitor shows, with bars left and right or above and below. Empty for an empty area.
Placement FitFourByThree(int width, int height);

// `in` scaled to `width` x `height` (both at least 1) into `out`, as described above. A
// size that is a whole multiple of the picture's gives exactly repeated pixels. Red and blue
// are mixed alike, so `out` is in the PixelOrder of `in`, whichever it is.
void ScaleSharp(const Frame& in, int width, int height, Frame& out);

}  // namespace pc::display
