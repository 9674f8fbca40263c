// SPDX-License-Identifier: MIT
#include "app/form_widgets.h"

#include <algorithm>

#include "platform/console.h"
#include "platform/machine.h"
#include "platform/text_screen.h"

namespace app {

namespace {

// Keeps the text exactly Length characters long, the shape every edit works on.
void PadText(FormField& field) {
  // Cuts as well as pads: a text longer than Length loses its tail.
  field.Text.resize(field.Length, ' ');
}

// The field's text goes straight into the screen cells: a loaded file may put control
// bytes into a field, and the console would act on them (line end, backspace) instead of
// showing them, which would tear the form apart.
void PutCells(int column, int row, std::string_view text) {
  pc::Console& crt = pc::Crt();
  const pc::TextWindow window = crt.CurrentWindow();
  pc::TextScreen& screen = crt.Screen();
  // Window cells become screen cells: with window.top 5, row 4 is screen row 8. Text outside the
  // window is dropped, not wrapped.
  const int screen_row = window.top + row - 1;
  if (screen_row < window.top || screen_row > window.bottom) return;
  int screen_column = window.left + column - 1;
  for (const char c : text) {
    if (screen_column < window.left || screen_column > window.right) break;
    screen.At(screen_column, screen_row) =
        pc::ScreenCell{static_cast<std::uint8_t>(c), pc::TextAttribute(crt.TextAttr())};
    ++screen_column;
  }
  screen.Touch();
}

}  // namespace

void InitField(int labelColumn, int labelRow, std::string_view label, int textColumn, int textRow,
               int length, FormField& field) {
  // At least 1, so that the cursor range 1..Length is never empty; at most 255, what the byte
  // holds.
  field.Length = static_cast<std::uint8_t>(std::clamp(length, 1, 255));
  field.Text.assign(field.Length, ' ');
  field.Label = std::string(label);
  field.TextColumn = static_cast<std::uint8_t>(textColumn);
  field.TextRow = static_cast<std::uint8_t>(textRow);
  field.LabelColumn = static_cast<std::uint8_t>(labelColumn);
  field.LabelRow = static_cast<std::uint8_t>(labelRow);
  field.Cursor = 1;
}

void DrawField(FormField& field) {
  pc::Console& crt = pc::Crt();
  crt.SetTextAttr(LabelAttr);
  crt.GotoXY(field.LabelColumn, field.LabelRow);
  crt.Write(field.Label);
  crt.SetTextAttr(FieldAttr);
  PadText(field);
  PutCells(field.TextColumn, field.TextRow, field.Text);
  // Comes last because writing the label moved the screen cursor, while PutCells does not place
  // it.
  crt.GotoXY(field.TextColumn + field.Cursor - 1, field.TextRow);
}

bool IsFieldCharacter(std::uint8_t key) {
  // Folds case for the test only; `key` is a copy, so the field stores the letter as typed.
  if (key >= 'a' && key <= 'z') key = static_cast<std::uint8_t>(key - 'a' + 'A');
  if (key >= 'A' && key <= 'Z') return true;
  if (key >= '0' && key <= '9') return true;
  switch (key) {
    case '.':
    case '(':
    case ')':
    case '+':
    case '-':
    case '*':
    case '/':
    case '^':
      return true;
    default:
      return false;
  }
}

void EditField(bool extended, std::uint8_t key, FormField& field) {
  PadText(field);
  // Cursor - 1 indexes the text below, so the cursor must lie within it.
  field.Cursor = std::clamp<std::uint8_t>(field.Cursor, 1, field.Length);
  std::string& text = field.Text;
  if (extended) {
    switch (key) {
      case pc::scan::Left:
        if (field.Cursor > 1) --field.Cursor;
        break;
      case pc::scan::Right:
        if (field.Cursor < field.Length) ++field.Cursor;
        break;
      case pc::scan::Home:
        field.Cursor = 1;
        break;
      case pc::scan::End: {
        // Just after the last non-blank character; cell 1 in a blank field; the last cell
        // when it is filled.
        int cursor = field.Length;
        while (cursor > 0 && text[cursor - 1] == ' ') --cursor;
        // With Length 6, "12" puts the cursor on cell 3, while six filled cells leave it on 6.
        if (cursor < field.Length) ++cursor;
        field.Cursor = static_cast<std::uint8_t>(cursor);
        break;
      }
      case pc::scan::Del:
        text.erase(field.Cursor - 1, 1);
        text.push_back(' ');
        break;
      default:
        return;
    }
    DrawField(field);
    return;
  }
  if (IsFieldCharacter(key)) {
    // Insert mode; the last cell only fills by pushing text into it from the left.
    if (field.Cursor < field.Length) {
      // In "15" with the cursor on 2, a point gives "1.5" and cursor 3; the resize then drops the
      // character pushed past the end.
      text.insert(text.begin() + (field.Cursor - 1), static_cast<char>(key));
      text.resize(field.Length);
      ++field.Cursor;
    }
    DrawField(field);
  } else if (key == 8) {
    if (field.Cursor > 1) {
      // Removes the character left of the cursor: index 1 for cursor 3. The text is now one short
      // until DrawField pads it.
      text.erase(field.Cursor - 2, 1);
      --field.Cursor;
    }
    DrawField(field);
  }
}

const std::string& FieldText(const FormField& field) {
  return field.Text;
}

void SetFieldText(std::string_view text, FormField& field) {
  // A shorter text stays unpadded until the field is next drawn or edited.
  field.Text = std::string(text.substr(0, field.Length));
}

void InitButton(int column, int row, std::string_view caption, FormButton& button) {
  button.Column = static_cast<std::uint8_t>(column);
  button.Row = static_cast<std::uint8_t>(row);
  button.Pressed = false;
  button.Caption = std::string(caption);
}

bool ButtonState(const FormButton& button) {
  return button.Pressed;
}

void ToggleButton(FormButton& button) {
  button.Pressed = !button.Pressed;
  DrawButton(button);
}

void DrawButton(const FormButton& button) {
  pc::Console& crt = pc::Crt();
  const int saved_column = crt.WhereX(), saved_row = crt.WhereY();
  // The face is the caption with two blanks on either side. "Graf" at column 30 gives width 8: the
  // face covers 30-37 when up and 32-39, one row lower, when pressed. The blanks written at 30 and
  // 39 clear the end cells that the shadow blocks do not reach.
  const std::size_t width = button.Caption.size() + 4;
  // The shadow rows also wipe out the face of the other state.
  crt.SetTextAttr(LabelAttr);
  crt.GotoXY(button.Column, button.Row);
  crt.Write(' ');
  crt.Write(std::string(width, static_cast<char>(LowerHalfBlock)));
  crt.GotoXY(button.Column + 1, button.Row + 1);
  crt.Write(std::string(width, static_cast<char>(UpperHalfBlock)));
  crt.Write(' ');

  std::uint8_t face = UpFaceAttr, rest = UpCaptionAttr;
  int column = button.Column, row = button.Row;
  if (button.Pressed) {
    face = DownFaceAttr;
    rest = DownCaptionAttr;
    column += 2;
    row += 1;
  }
  crt.GotoXY(column, row);
  crt.SetTextAttr(face);
  crt.Write("  ");
  if (!button.Caption.empty()) crt.Write(button.Caption[0]);
  crt.SetTextAttr(rest);
  if (button.Caption.size() > 1) crt.Write(std::string_view(button.Caption).substr(1));
  crt.Write("  ");
  // Leaves black on black, so a caller must set an attribute before it writes visible text. The
  // cursor goes back to where it was.
  crt.SetTextAttr(0x00);
  crt.GotoXY(saved_column, saved_row);
}

}  // namespace app
