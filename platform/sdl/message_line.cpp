// SPDX-License-Identifier: MIT
// Collecting the console's lines for the message line.
#include "platform/sdl/message_line.h"

#include <algorithm>

namespace pc::window {

namespace {

// The shortest room a path is given, however long the line before it: below this a path
// says too little to be worth shortening further, and the line runs over the edge.
constexpr std::size_t MinPathColumns = 24;
constexpr std::string_view Elided = ".../";

}  // namespace

std::string ShortenPath(std::string_view path, std::size_t columns) {
  if (path.size() <= columns) return std::string(path);
  // The head: the first folder with its slashes ("/home/"), when there is room for it.
  std::string head;
  if (const std::size_t first = path.find('/', path.starts_with('/') ? 1 : 0);
      first != std::string_view::npos && first + 1 + Elided.size() < columns)
    head = std::string(path.substr(0, first + 1));
  // The last component whole comes before the head.
  const std::size_t last = path.size() - (path.rfind('/') + 1);
  if (head.size() + Elided.size() + last > columns) head.clear();
  const std::size_t room = columns - std::min(columns, head.size() + Elided.size());
  // The tail: the last components that fit whole, else the end of the last.
  std::string_view tail = path.substr(path.size() - std::min(room, path.size()));
  if (const std::size_t slash = tail.find('/'); slash != std::string_view::npos)
    tail.remove_prefix(slash + 1);
  return head + std::string(Elided) + std::string(tail);
}

void MessageLine::ConsoleText(std::string_view text, bool graphics_shown, std::uint64_t now_ms) {
  if (!graphics_shown) {
    collecting_.clear();
    return;
  }
  for (char c : text) {
    if (c == '\r' || c == '\n') {
      if (collecting_.find_first_not_of(' ') != std::string::npos) {
        if (!note_.empty() && now_ms - note_ms_ < NoteFollowMs) {
          Show(collecting_ + "  " + note_, now_ms);
        } else {
          Show(collecting_, now_ms);
        }
        note_.clear();
      }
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
  // A copy, since Current returns a view into shown_, which Show overwrites.
  std::string line(Current(now_ms));
  if (!line.empty()) line += "  ";
  line += text;
  Show(line, now_ms);
}

void MessageLine::Note(std::string_view text, std::uint64_t now_ms) {
  Show(text, now_ms);
  note_.assign(text);
  note_ms_ = now_ms;
}

void MessageLine::AppendPath(std::string_view label, std::string_view path, std::uint64_t now_ms) {
  std::size_t used = Current(now_ms).size();
  if (used > 0) used += 2;
  used += label.size();
  const std::size_t room =
      std::max(MinPathColumns, MessageColumns - std::min(MessageColumns, used));
  Append(std::string(label) + ShortenPath(path, room), now_ms);
}

std::string_view MessageLine::Current(std::uint64_t now_ms) const {
  // The end is exclusive: shown at 1000, a message is last seen at 4999. The old text stays in
  // shown_.
  if (now_ms >= until_ms_) return {};
  return shown_;
}

std::uint64_t MessageLine::ExpiresAt(std::uint64_t now_ms) const {
  return now_ms < until_ms_ ? until_ms_ : 0;
}

}  // namespace pc::window
