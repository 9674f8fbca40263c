// SPDX-License-Identifier: MIT
// The text console: a current window, cursor and attribute over the text screen, with the
// classic operations of a PC text-mode program. Positions are 1-based, column first, and
// relative to the current window unless a comment says otherwise.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/pc_types.h"
#include "platform/text_screen.h"

namespace pc {

class Host;
class Keyboard;

struct TextWindow {
  int left = 1, top = 1, right = TextColumns, bottom = TextRows;  // screen cells, inclusive
  friend constexpr bool operator==(TextWindow, TextWindow) = default;
};

class Console {
 public:
  Console(TextScreen& screen, Keyboard& keyboard);

  // The host that hears about every text the program writes (Host::ConsoleText).
  void SetHost(Host* host) { host_ = host; }

  // Start-up: the attribute of the cell under the cursor, without its blink bit, becomes
  // the text attribute. The screen is already in 80 x 25 colour text mode.
  void Start();

  // Sets the window in screen cells; an impossible window is ignored. Cursor to (1, 1).
  void Window(int left, int top, int right, int bottom);
  TextWindow CurrentWindow() const { return window_; }

  void ClrScr();  // window filled with blanks in the text attribute; cursor (1, 1)
  void ClrEol();  // blanks from the cursor to the window's right edge; cursor stays
  // Moves the cursor; a position outside the window is ignored.
  void GotoXY(int column, int row);
  int WhereX() const;
  int WhereY() const;

  void SetTextAttr(std::uint8_t attribute) { attribute_ = TextAttribute(attribute); }
  std::uint8_t TextAttr() const { return attribute_.value; }
  void TextBackground(int colour) { attribute_ = attribute_.WithBackground(colour); }

  // Output at the cursor in the text attribute, right-aligned in `width` (padded with
  // blanks in front when shorter). Output wraps at the window's right edge and scrolls the
  // window up one row at its bottom. CR moves to column 1, LF one row down, BS one left.
  void Write(std::string_view text, int width = 0);
  void Write(char character, int width = 0);
  void Write(long long value, int width = 0);
  // Any other integer type writes as a number (so Write(5) is not ambiguous with char).
  template <std::integral T>
  requires(!std::same_as<T, char> && !std::same_as<T, bool> &&
           !std::same_as<T, long long>) void Write(T value, int width = 0) {
    Write(static_cast<long long>(value), width);
  }
  void WriteLn(std::string_view text = {});  // text, then a line end (CR LF)

  // Reads a line with echo: Backspace removes the last character, Esc the whole line,
  // Enter ends it (and moves to the next line). At most `max_length` characters.
  std::string ReadLn(std::size_t max_length = 126);

  TextScreen& Screen() { return screen_; }

 private:
  int Width() const { return window_.right - window_.left + 1; }
  int Height() const { return window_.bottom - window_.top + 1; }
  ScreenCell& CellAt(int column, int row) {
    return screen_.At(window_.left + column - 1, window_.top + row - 1);
  }
  void WriteBytes(std::string_view text);  // draws and moves the cursor; no host report
  void Emit(std::string_view text, int width);
  void PutCharacter(std::uint8_t c);
  void LineFeed();
  void ScrollUp();
  void SyncCursor();
  void EraseBack();  // ReadLn: one cell back (over a wrap if need be) and blank it

  TextScreen& screen_;
  Keyboard& keyboard_;
  Host* host_ = nullptr;
  TextWindow window_{};
  TextAttribute attribute_{};
  int column_ = 1;  // cursor, window-relative
  int row_ = 1;
};

}  // namespace pc
