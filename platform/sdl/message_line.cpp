// SPDX-License-Identifier: MIT
// Collecting the console's lines for the message line.
#include "platform/sdl/message_line.h"

namespace pc::window {

void MessageLine::ConsoleText(std::string_view text, bool graphics_shown, std::uint64_t now_ms) {
  if (!graphics_shown) {
    collecting_.clear();
    return;
  }
  for (char c : text) {
    if (c == '\r' || c == '\n') {
      if (collecting_.find_first_not_of(' ') != std::string::npos) Show(collecting_, now_ms);
      collecting_.clear();
    } else if (c == '\b') {
      if (!collecting_.empty()) collecting_.pop_back();
    } else if (collecting_.size() < MaxLine) {
      collecting_.push_back(c);
    }
  }
}

void MessageLine::Show(std::string_view text, std::uint64_t now_ms) {
  shown_.assign(text);
  until_ms_ = now_ms + MessageShowMs;
}

void MessageLine::Append(std::string_view text, std::uint64_t now_ms) {
  std::string line(Current(now_ms));
  if (!line.empty()) line += "  ";
  line += text;
  Show(line, now_ms);
}

std::string_view MessageLine::Current(std::uint64_t now_ms) const {
  if (now_ms >= until_ms_) return {};
  return shown_;
}

std::uint64_t MessageLine::ExpiresAt(std::uint64_t now_ms) const {
  return now_ms < until_ms_ ? until_ms_ : 0;
}

}  // namespace pc::window
