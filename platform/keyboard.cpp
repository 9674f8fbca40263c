// SPDX-License-Identifier: MIT
// The keyboard buffer holds codes as the program reads them: an extended key is stored as
// 0 and its scan code, so that two reads take it out.
#include "platform/keyboard.h"

#include "platform/host.h"

namespace pc {

bool Keyboard::KeyPressed() {
  if (codes_.empty()) host_.FetchKeys(*this, false);
  return !codes_.empty();
}

std::uint8_t Keyboard::ReadKey() {
  // The host promises a key (or ends the program) when asked to wait.
  while (codes_.empty()) host_.FetchKeys(*this, true);
  const std::uint8_t code = codes_.front();
  codes_.pop_front();
  return code;
}

void Keyboard::Delay(int delay_ms) {
  host_.Delay(delay_ms);
}

void Keyboard::Push(KeyCode key) {
  if (key.extended) codes_.push_back(0);
  codes_.push_back(key.code);
}

}  // namespace pc
