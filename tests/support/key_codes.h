// SPDX-License-Identifier: MIT
// Short names for the PC key codes that the key tests' tables expect: C('a') a character,
// S(72) an extended key (0, then its scan code).
#pragma once

#include <cstdint>

#include "platform/pc_types.h"

namespace vtest {

constexpr pc::KeyCode C(int character) {
  return pc::KeyCode::Char(static_cast<std::uint8_t>(character));
}
constexpr pc::KeyCode S(int scan_code) {
  return pc::KeyCode::Scan(static_cast<std::uint8_t>(scan_code));
}

}  // namespace vtest
