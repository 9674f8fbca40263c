// SPDX-License-Identifier: MIT
// The console keeps its cursor relative to the current window and mirrors it into the
// screen's hardware cursor after every operation, so that a front end shows it where the
// next character will appear.
#include "platform/console.h"

#include <algorithm>
#include <string>

#include "platform/host.h"
#include "platform/keyboard.h"

namespace pc {

namespace {

constexpr std::uint8_t BellCode = 7, BackspaceCode = 8, LineFeedCode = 10, ReturnCode = 13,
                       EscapeCode = 27, DeleteCode = 127;

// A field width is a screen-sized thing; a silly one must not allocate gigabytes.
constexpr int MaxFieldWidth = 4096;

}  // namespace

Console::Console(TextScreen& screen, Keyboard& keyboard) : screen_(screen), keyboard_(keyboard) {}

void Console::Start() {
  window_ = TextWindow{};
  column_ = screen_.CursorColumn();
  row_ = screen_.CursorRow();
  const std::uint8_t under_cursor = screen_.At(column_, row_).attribute.value;
  attribute_ = TextAttribute(static_cast<std::uint8_t>(under_cursor & 0x7F));
  SyncCursor();
}

void Console::Window(int left, int top, int right, int bottom) {
  if (left < 1 || top < 1 || right > TextColumns || bottom > TextRows || left > right ||
      top > bottom) {
    return;
  }
  window_ = TextWindow{left, top, right, bottom};
  column_ = 1;
  row_ = 1;
  SyncCursor();
  screen_.Touch();
}

void Console::ClrScr() {
  const ScreenCell blank{' ', attribute_};
  for (int row = 1; row <= Height(); ++row) {
    for (int column = 1; column <= Width(); ++column) CellAt(column, row) = blank;
  }
  column_ = 1;
  row_ = 1;
  SyncCursor();
  screen_.Touch();
}

void Console::ClrEol() {
  const ScreenCell blank{' ', attribute_};
  for (int column = column_; column <= Width(); ++column) CellAt(column, row_) = blank;
  screen_.Touch();
}

void Console::GotoXY(int column, int row) {
  // Callers move the cursor to places that may lie outside a small window and rely on
  // the cursor then staying put.
  if (column < 1 || row < 1 || column > Width() || row > Height()) return;
  column_ = column;
  row_ = row;
  SyncCursor();
}

int Console::WhereX() const {
  return column_;
}
int Console::WhereY() const {
  return row_;
}

void Console::Write(std::string_view text, int width) {
  Emit(text, width);
}

void Console::Write(char character, int width) {
  Emit(std::string_view(&character, 1), width);
}

void Console::Write(long long value, int width) {
  Emit(std::to_string(value), width);
}

void Console::WriteLn(std::string_view text) {
  std::string line(text);
  line += "\r\n";
  Emit(line, 0);
}

void Console::Emit(std::string_view text, int width) {
  const auto field = static_cast<std::size_t>(std::clamp(width, 0, MaxFieldWidth));
  std::string out;
  if (text.size() < field) out.assign(field - text.size(), ' ');
  out += text;
  WriteBytes(out);
  if (host_ != nullptr) host_->ConsoleText(out);
}

void Console::WriteBytes(std::string_view text) {
  for (const char byte : text) {
    const auto c = static_cast<std::uint8_t>(byte);
    switch (c) {
      case ReturnCode:
        column_ = 1;
        break;
      case LineFeedCode:
        LineFeed();
        break;
      case BackspaceCode:
        if (column_ > 1) --column_;
        break;
      case BellCode:
        break;
      default:
        PutCharacter(c);
        break;
    }
  }
  SyncCursor();
  screen_.Touch();
}

void Console::PutCharacter(std::uint8_t c) {
  CellAt(column_, row_) = ScreenCell{c, attribute_};
  if (++column_ > Width()) {
    column_ = 1;
    LineFeed();
  }
}

void Console::LineFeed() {
  if (row_ < Height()) {
    ++row_;
  } else {
    ScrollUp();
  }
}

void Console::ScrollUp() {
  for (int row = 1; row < Height(); ++row) {
    for (int column = 1; column <= Width(); ++column) {
      CellAt(column, row) = CellAt(column, row + 1);
    }
  }
  const ScreenCell blank{' ', attribute_};
  for (int column = 1; column <= Width(); ++column) CellAt(column, Height()) = blank;
}

void Console::SyncCursor() {
  screen_.SetCursor(window_.left + column_ - 1, window_.top + row_ - 1);
}

void Console::EraseBack() {
  // The echo may have wrapped onto the next row; step back over the wrap. The start of
  // the window is as far back as there is anything to erase.
  if (column_ > 1) {
    --column_;
  } else if (row_ > 1) {
    --row_;
    column_ = Width();
  }
  CellAt(column_, row_) = ScreenCell{' ', attribute_};
  SyncCursor();
  screen_.Touch();
}

std::string Console::ReadLn(std::size_t max_length) {
  std::string line;
  for (;;) {
    const std::uint8_t c = keyboard_.ReadKey();
    if (c == 0) {
      keyboard_.ReadKey();  // an extended key means nothing here; drop its scan code
      continue;
    }
    if (c == ReturnCode) {
      WriteBytes("\r\n");
      return line;
    }
    if (c == BackspaceCode) {
      if (!line.empty()) {
        line.pop_back();
        EraseBack();
      }
      continue;
    }
    if (c == EscapeCode) {
      while (!line.empty()) {
        line.pop_back();
        EraseBack();
      }
      continue;
    }
    if (c < 32 || c == DeleteCode || line.size() >= max_length) continue;
    line.push_back(static_cast<char>(c));
    PutCharacter(c);
    SyncCursor();
    screen_.Touch();
  }
}

}  // namespace pc
