// The two shared switches of the formula engine.
#pragma once

namespace formula {

// Set by every domain error of the engine, by the validation error box and by the grid's
// fault trap; cleared at start-up, by validation and before each grid point. The engine
// itself never clears it.
inline bool ErrorFlag = false;
// Angles of the trigonometric functions in degrees (true) or radians (false).
inline bool DegreeMode = false;

// Start-up initialisation of the engine: both switches cleared.
inline void InitFormulaEngine() {
  ErrorFlag = false;
  DegreeMode = false;
}

}  // namespace formula
