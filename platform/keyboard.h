// SPDX-License-Identifier: MIT
// The keyboard buffer. A key with a character reads as that character; a key without one
// reads as 0, and its scan code stays in the buffer for the next read.
#pragma once

#include <cstdint>
#include <deque>

#include "platform/pc_types.h"

namespace pc {

class Host;

class Keyboard {
 public:
  explicit Keyboard(Host& host) : host_(host) {}

  // True when a code is in the buffer; does not remove it. With the buffer empty the host
  // is asked first (it may deliver keys, or answer no).
  bool KeyPressed();
  // Waits for a key and returns one code (0 for the first half of an extended key).
  std::uint8_t ReadKey();
  // Waits the given number of milliseconds (the host decides what waiting means).
  void Delay(int delay_ms);

  // For hosts: put a key into the buffer (an extended key as 0 and its scan code).
  void Push(KeyCode key);
  bool Empty() const { return codes_.empty(); }

 private:
  Host& host_;
  std::deque<std::uint8_t> codes_;
};

}  // namespace pc
