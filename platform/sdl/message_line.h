// SPDX-License-Identifier: MIT
// The window's one-line message over the picture: what the program writes to the console
// while the graphics screen hides the text screen (a printer that is not ready), and the
// window's own notices (a saved screenshot). Each message stays for a few seconds.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pc::window {

inline constexpr std::uint64_t MessageShowMs = 4000;
// The line's width in characters on the narrowest page (640 pixels).
inline constexpr std::size_t MessageColumns = 80;
// A notice that the program's next console line follows within this time is kept beside
// that line: the reason the spooler gives for a printer that is not ready comes just
// before the program says so.
inline constexpr std::uint64_t NoteFollowMs = 1000;

// `path` shortened in the middle to at most `columns` characters: its first folder, then
// ".../" and as many of its last components as fit (of the last alone, its end).
std::string ShortenPath(std::string_view path, std::size_t columns);

class MessageLine {
 public:
  // Text as the console writes it. While graphics is on view the text is collected into a
  // line; a line end completes it, and a completed line that is not blank is shown. In
  // text mode the text screen itself shows what was written, so nothing is collected.
  void ConsoleText(std::string_view text, bool graphics_shown, std::uint64_t now_ms);

  // Shows `text` from `now_ms` for MessageShowMs.
  void Show(std::string_view text, std::uint64_t now_ms);

  // Shows `text` after the message on view, if there is one, on the same line, from
  // `now_ms` for MessageShowMs: a notice that follows what the program said.
  void Append(std::string_view text, std::uint64_t now_ms);

  // Shows `text` like Show, and keeps it beside the next console line that comes within
  // NoteFollowMs: "line  text".
  void Note(std::string_view text, std::uint64_t now_ms);

  // Appends `label` and `path`, the path shortened so that the whole line fits
  // MessageColumns.
  void AppendPath(std::string_view label, std::string_view path, std::uint64_t now_ms);

  // The message on view at `now_ms`, empty when there is none.
  std::string_view Current(std::uint64_t now_ms) const;
  // When the message on view goes away (0 when there is none).
  std::uint64_t ExpiresAt(std::uint64_t now_ms) const;

 private:
  static constexpr std::size_t MaxLine = 255;
  std::string collecting_;
  std::string shown_;
  std::uint64_t until_ms_ = 0;
  std::string note_;
  std::uint64_t note_ms_ = 0;
};

}  // namespace pc::window
