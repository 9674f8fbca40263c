// SPDX-License-Identifier: MIT
// The 80 x 25 text screen: a grid of cells and the hardware cursor. Plain memory; the
// console (console.h) writes it and a front end shows it.
#pragma once

#include <array>
#include <cstdint>

#include "platform/pc_types.h"

namespace pc {

class TextScreen {
 public:
  TextScreen();  // blank, attribute 7, cursor at (1, 1)

  // Cells are addressed 1-based, column first, in screen coordinates.
  ScreenCell& At(int column, int row) { return cells_[Index(column, row)]; }
  const ScreenCell& At(int column, int row) const { return cells_[Index(column, row)]; }

  int CursorColumn() const { return cursor_column_; }
  int CursorRow() const { return cursor_row_; }
  void SetCursor(int column, int row);

  // Counts every change, so that a front end can tell whether to show the screen again.
  std::uint64_t Generation() const { return generation_; }
  void Touch() { ++generation_; }

 private:
  static int Index(int column, int row) { return (row - 1) * TextColumns + (column - 1); }
  std::array<ScreenCell, TextColumns * TextRows> cells_{};
  int cursor_column_ = 1;
  int cursor_row_ = 1;
  std::uint64_t generation_ = 0;
};

}  // namespace pc
