// SPDX-License-Identifier: MIT
// The model tests' in-process PC with the screen map that start-up fixes, for the tests of
// the graph screen and its panel.
#pragma once

#include "render/projection.h"
#include "tests/model/model_rig.h"

namespace graphtest {

using modeltest::Settings;
using modeltest::ViewVector;

struct Rig : modeltest::Rig {
  explicit Rig(pc::Adapter adapter = pc::Adapter::EgaVga) : modeltest::Rig(adapter) {
    render::SetScreenWindow(-192, 173, 274, -176);
  }
};

}  // namespace graphtest
