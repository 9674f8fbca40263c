// SPDX-License-Identifier: MIT
// The input form: the program's main screen and command loop. It owns the ten field texts
// and the four buttons for the whole run.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/form_texts.h"
#include "app/form_widgets.h"
#include "app/function_files.h"

namespace app {

struct InputFormRecord {
  std::array<FormField, form::FieldCount> Fields;
  std::array<FormButton, form::ButtonCount> Buttons;
  int CurrentField = 0;
  FunctionFileImage Image;  // exchanged with the function file operations
};
inline InputFormRecord InputForm;

// Sets up fields and buttons, draws the form and runs the key loop until Alt+K. A function
// file named by `open_file` fills the form first, as F3 with that name would.
void RunInputForm(const std::string& open_file = {});
// Paints the whole screen and makes field 0 current.
void DrawInputForm();
// `key` and a blank in red on light grey, `text` and three blanks in black on light grey,
// then the rest of the line in light grey.
void DrawKeyLegend(std::string_view key, std::string_view text);

}  // namespace app
