// SPDX-License-Identifier: MIT
// Internal to the engine: compilation with a report on whether its result fits.
#pragma once

#include <string_view>

#include "formula/formula.h"

namespace formula {

// Compiles `text` (well formed, blanks removed) into `compiled` and tells whether the
// result is usable: every literal in a slot of its own (codes 97 to 255) and a code of at
// most 255 characters.
bool CompileFitsLimits(std::string_view text, CompiledFormula& compiled);

}  // namespace formula
