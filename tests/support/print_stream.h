// SPDX-License-Identifier: MIT
// Hand-made print streams, as printing the graph writes them: the reset and line spacing
// of the header, 8-dot bit-image lines, and the closing form feed.
#pragma once

#include <cstddef>
#include <string>

namespace vtest {

inline const std::string PrintHeader(
    "\x1B@\r\n\x1B"
    "A\x08\r\n");
inline const std::string PrintTrailer("\x1B\x0C\r\n");

// One bit-image line of `data`, a byte a column of 8 dots.
inline std::string ImageLine(const std::string& data) {
  const std::size_t n = data.size();
  return std::string("\x1B*\x05") + static_cast<char>(n % 256) + static_cast<char>(n / 256) + data +
         "\r\n";
}

}  // namespace vtest
