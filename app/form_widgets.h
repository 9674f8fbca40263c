// SPDX-License-Identifier: MIT
// Text-mode widgets of the input form: one-line fields that edit in insert mode and accept
// only what a formula or a number can hold, and toggle buttons with a shadow. Positions
// are cells of the current text window.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace app {

struct FormField {
  std::uint8_t Length = 1;  // characters held and shown
  std::string Text;         // at most Length; padded with blanks once drawn
  std::string Label;
  std::uint8_t TextColumn = 1, TextRow = 1;
  std::uint8_t LabelColumn = 1, LabelRow = 1;
  std::uint8_t Cursor = 1;  // 1..Length: where the next typed character goes
};

struct FormButton {
  std::uint8_t Column = 1, Row = 1;  // top-left corner of the unpressed face
  bool Pressed = false;
  std::string Caption;  // its first letter is the hot key
};

// Text attributes of the widgets.
inline constexpr std::uint8_t LabelAttr = 0x70;      // black on light grey
inline constexpr std::uint8_t FieldAttr = 0x1E;      // yellow on blue
inline constexpr std::uint8_t UpFaceAttr = 0x2F;     // white on green (hot letter)
inline constexpr std::uint8_t UpCaptionAttr = 0x2B;  // light cyan on green
inline constexpr std::uint8_t DownFaceAttr = 0x4F;   // white on red
inline constexpr std::uint8_t DownCaptionAttr = 0x4B;

inline constexpr std::uint8_t LowerHalfBlock = 220, UpperHalfBlock = 223;

// The text becomes `length` blanks and the cursor 1.
void InitField(int labelColumn, int labelRow, std::string_view label, int textColumn, int textRow,
               int length, FormField& field);
// Paints label and text and leaves the screen cursor in the field (attribute 0x1E).
void DrawField(FormField& field);
// One key: `extended` when `key` is the scan code that followed a 0. Keys without an
// editing meaning change nothing and paint nothing.
void EditField(bool extended, std::uint8_t key, FormField& field);
// True for the characters a field takes when typed: letters, digits and . ( ) + - * / ^.
bool IsFieldCharacter(std::uint8_t key);
const std::string& FieldText(const FormField& field);  // trailing blanks included
// Replaces the text, cut to Length; the cursor stays.
void SetFieldText(std::string_view text, FormField& field);

void InitButton(int column, int row, std::string_view caption, FormButton& button);
bool ButtonState(const FormButton& button);
void ToggleButton(FormButton& button);  // inverts Pressed, then paints
void DrawButton(const FormButton& button);

}  // namespace app
