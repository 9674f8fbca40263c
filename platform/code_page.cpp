// SPDX-License-Identifier: MIT
#include "platform/code_page.h"

namespace pc {

std::optional<std::uint8_t> TypedCodePageByte(char32_t character) {
  if (character >= 0x20 && character < 0x7F) return static_cast<std::uint8_t>(character);
  // The counter is an int because a std::uint8_t would wrap from 0xFF to 0 and the loop would
  // never end.
  for (int byte = 0x80; byte <= 0xFF; ++byte)
    if (CodePage[static_cast<std::size_t>(byte)] == character)
      return static_cast<std::uint8_t>(byte);
  return std::nullopt;
}

}  // namespace pc
