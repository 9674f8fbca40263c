// SPDX-License-Identifier: MIT
// The adapter the program found at start-up. The graphics device keeps the driver it
// loaded; the graph screen asks it here, and hands the monochrome choice on to the drawing
// and printing, which change colours, fill patterns and the ink test on the Hercules.
#pragma once

#include "platform/graphics.h"
#include "platform/machine.h"

namespace model {

// The driver number found at start-up: pc::HerculesDriver (7) or pc::EgaVgaDriver.
inline int GraphDriver() {
  return pc::Gfx().GetDriver();
}

inline bool Monochrome() {
  return GraphDriver() == pc::HerculesDriver;
}

}  // namespace model
