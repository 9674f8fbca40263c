// SPDX-License-Identifier: MIT
// The text screen is plain memory; only the cursor needs a rule: it always stays on the
// screen, so a front end can draw it without checking.
#include "platform/text_screen.h"

#include <algorithm>

namespace pc {

TextScreen::TextScreen() = default;

void TextScreen::SetCursor(int column, int row) {
  column = std::clamp(column, 1, TextColumns);
  row = std::clamp(row, 1, TextRows);
  if (column == cursor_column_ && row == cursor_row_) return;
  cursor_column_ = column;
  cursor_row_ = row;
  Touch();
}

}  // namespace pc
