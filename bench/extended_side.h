// SPDX-License-Identifier: MIT
// One side of the extended bench: the engine and the elementary functions of one extended
// type. bench/extended_side.cpp is compiled once with the hardware type and once with the
// software one (whose formula library is built under the namespace formula_soft), and each
// build fills in its own table, so that both types run in one binary.
#pragma once

#include <cstdint>
#include <vector>

namespace extended_bench {

inline constexpr int GridSide = 61;  // the largest grid: 60 lines each way
inline constexpr int FunctionCount = 5;

// A result as its 10 bytes; a point that faults is all ones with the fault's number.
struct Bits {
  std::uint64_t significand;
  std::uint16_t sign_exponent;
  friend bool operator==(const Bits&, const Bits&) = default;
};

struct Side {
  const char* name;
  // Compiles the formula for the passes that follow, and works out the grid's coordinates.
  void (*Compile)(const char* formula);
  // One pass of the engine over the grid from -3 to 3 each way, as the grid computation
  // makes it (flag cleared and faults trapped around every point); with `out`, the results.
  std::uint64_t (*EngineGrid)(std::vector<Bits>* out);
  // How many values the elementary functions have decided for the engine so far, the
  // estimate in double being unable to.
  std::uint64_t (*Fallbacks)();
  // One elementary function (sin, cos, arctan, exp, ln) over the arguments, given as bits.
  std::uint64_t (*Elementary)(int function, const std::vector<Bits>& arguments,
                              std::vector<Bits>* out);
};

extern const Side Hardware;
extern const Side Software;

}  // namespace extended_bench
