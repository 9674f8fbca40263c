// SPDX-License-Identifier: MIT
// The two shared switches of the formula engine. Anyone may read them; only the functions
// below change them, so that every writer can be found by its name.
#pragma once

namespace formula {

namespace engine_switches {
inline bool error_flag = false;
inline bool degree_mode = false;
}  // namespace engine_switches

// Set by every domain error of the engine, by the validation error box and by the grid's
// fault trap; cleared at start-up, by validation and before each grid point. The engine
// itself never clears it.
inline const bool& ErrorFlag = engine_switches::error_flag;
// Angles of the trigonometric functions in degrees (true) or radians (false).
inline const bool& DegreeMode = engine_switches::degree_mode;

inline void SetErrorFlag() {
  engine_switches::error_flag = true;
}
inline void ClearErrorFlag() {
  engine_switches::error_flag = false;
}
inline void SetDegreeMode(bool degrees) {
  engine_switches::degree_mode = degrees;
}

// Start-up initialisation of the engine: both switches cleared.
inline void InitFormulaEngine() {
  ClearErrorFlag();
  SetDegreeMode(false);
}

}  // namespace formula
