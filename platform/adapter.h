// SPDX-License-Identifier: MIT
// The display adapter the machine is built with; the graphics device and the monitor's
// picture both depend on it, and a machine is made for one.
#pragma once

namespace pc {

enum class Adapter { EgaVga, Hercules };

}  // namespace pc
