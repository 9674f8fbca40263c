// The adapter the program found at start-up. The graph screen, the filled drawing and
// printing change colours, fill patterns and the ink test on the Hercules driver.
#pragma once

#include <cstdint>

inline constexpr std::int16_t HerculesMono = 7;

inline std::int16_t GraphDriver = 0;  // driver number from detection; 7 = Hercules
inline std::int16_t GraphMode = 0;    // mode reported by detection
