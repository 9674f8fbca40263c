// SPDX-License-Identifier: MIT
#include "app/input_form.h"

#include <algorithm>
#include <cctype>

#include "app/help_viewer.h"
#include "app/validation.h"
#include "formula/engine_state.h"
#include "formula/formula.h"
#include "graph_screen/graph_screen.h"
#include "model/plot_settings.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/machine.h"

namespace app {

namespace {

constexpr std::uint8_t TabKey = 9, EnterKey = 13, ShiftTabKey = 15;
constexpr std::uint8_t LegendKeyAttr = 0x74;  // red on light grey
constexpr std::uint8_t BarAttr = 0x70;        // black on light grey
constexpr int LeaveDelayMs = 500;
constexpr std::uint8_t CommaKey = ',', PointKey = '.';

FormButton& Button(int index) {
  return InputForm.Buttons[index];
}

void SetUpForm() {
  for (int i = 0; i < form::FieldCount; ++i) {
    const form::FieldLayout& f = form::Fields[i];
    InitField(f.label_column, f.label_row, f.label, f.text_column, f.text_row, f.length,
              InputForm.Fields[i]);
  }
  for (int i = 0; i < form::ButtonCount; ++i) {
    const form::ButtonLayout& b = form::Buttons[i];
    InitButton(b.column, b.row, b.caption, InputForm.Buttons[i]);
  }
}

void DrawGraph() {
  ToggleButton(Button(form::GrafButton));
  ValidateInputs();
  if (!formula::ErrorFlag) {
    model::SetPlotZoom(ButtonState(Button(form::ZoomButton)));
    model::SetPlotFormula(formula::RemoveBlanks(FieldText(InputForm.Fields[form::FormulaField])));
    graph::RunGraphScreen(model::PlotSettings.Formula);
  }
  DrawInputForm();
  ToggleButton(Button(form::GrafButton));
}

void SaveFields() {
  DrawInputForm();
  FunctionFileImage& image = InputForm.Image;
  AskFileName(image.name, form::SaveTitle);
  for (int i = 0; i < form::FieldCount; ++i) image.lines[i] = FieldText(InputForm.Fields[i]);
  SaveFunctionFile(image);
  DrawInputForm();
}

// Fills the fields from the function file that `image` names; a file that cannot be read
// leaves them as they are after its message.
void FillFromFunctionFile(FunctionFileImage& image) {
  if (LoadFunctionFile(image)) {
    for (int i = 0; i < form::FieldCount; ++i)
      SetFieldText(formula::RemoveBlanks(image.lines[i]), InputForm.Fields[i]);
  }
}

void LoadFields() {
  DrawInputForm();
  FunctionFileImage& image = InputForm.Image;
  AskFileName(image.name, form::LoadTitle);
  FillFromFunctionFile(image);
  DrawInputForm();
}

// The function file the program was started with, opened as F3 opens the name typed:
// NAME.fce for "NAME.fce" or "NAME", the extension in any case, as a file manager passes
// whatever name the file has.
void OpenStartupFile(const std::string& file) {
  constexpr std::string_view Extension = ".fce";
  FunctionFileImage& image = InputForm.Image;
  image.name = file;
  const auto same_letter = [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
  };
  if (image.name.size() >= Extension.size() &&
      std::equal(Extension.begin(), Extension.end(), image.name.end() - Extension.size(),
                 same_letter)) {
    image.name.resize(image.name.size() - Extension.size());
  }
  FillFromFunctionFile(image);
  DrawInputForm();
}

void RunCommand(std::uint8_t scan_code) {
  switch (scan_code) {
    case pc::scan::AltK:
      ToggleButton(Button(form::KonecButton));
      break;
    case pc::scan::AltG:
      DrawGraph();
      break;
    case pc::scan::AltZ:
      ToggleButton(Button(form::ZoomButton));
      break;
    case pc::scan::AltR:
      ToggleButton(Button(form::RadButton));
      formula::SetDegreeMode(ButtonState(Button(form::RadButton)));
      break;
    case pc::scan::F1:
      ShowHelp();
      DrawInputForm();
      break;
    case pc::scan::F2:
      SaveFields();
      break;
    case pc::scan::F3:
      LoadFields();
      break;
    default:
      break;
  }
}

// Czech writes a decimal comma: in a number field the comma key types the decimal point,
// since the editor refuses a comma and 1,5 would otherwise silently become 15. The formula
// field keeps the comma refused, as a formula has no use for it.
std::uint8_t FieldKey(bool extended, std::uint8_t key, int field) {
  if (!extended && key == CommaKey && field != form::FormulaField) return PointKey;
  return key;
}

// Tab and Enter go forward (Enter stops at the last field), Shift+Tab back; both wrap.
void MoveBetweenFields(std::uint8_t key) {
  int& current = InputForm.CurrentField;
  if (key == TabKey) {
    current = current == form::LastField ? 0 : current + 1;
  } else if (key == ShiftTabKey) {
    current = current == 0 ? form::LastField : current - 1;
  } else if (key == EnterKey) {
    if (current < form::LastField) ++current;
  } else {
    return;
  }
  DrawField(InputForm.Fields[current]);
}

}  // namespace

void DrawKeyLegend(std::string_view key, std::string_view text) {
  pc::Console& crt = pc::Crt();
  crt.SetTextAttr(LegendKeyAttr);
  crt.Write(key);
  crt.Write(' ');
  crt.SetTextAttr(BarAttr);
  crt.Write(text);
  crt.Write("   ");
  crt.ClrEol();
}

void DrawInputForm() {
  pc::Console& crt = pc::Crt();
  crt.Window(1, 1, pc::TextColumns, pc::TextRows);
  crt.SetTextAttr(0x07);
  crt.ClrScr();
  crt.GotoXY(1, 1);
  DrawKeyLegend("", form::Title);
  crt.GotoXY(1, pc::TextRows);
  for (const form::KeyLegend& legend : form::BottomLegends) DrawKeyLegend(legend.key, legend.text);
  crt.GotoXY(6, 3);
  crt.SetTextAttr(BarAttr);
  crt.WriteLn(form::CreditLine);

  crt.Window(5, 5, 75, 22);
  crt.SetTextAttr(BarAttr);
  crt.ClrScr();
  crt.GotoXY(4, 10);
  crt.Write(form::LinesCaption);
  crt.GotoXY(4, 13);
  crt.Write(form::VectorCaption);
  for (const FormButton& button : InputForm.Buttons) DrawButton(button);
  // Backwards, so that the cursor ends in field 0.
  for (int i = form::LastField; i >= 0; --i) DrawField(InputForm.Fields[i]);
  InputForm.CurrentField = 0;
}

void RunInputForm(const std::string& open_file) {
  SetUpForm();
  DrawInputForm();
  if (!open_file.empty()) OpenStartupFile(open_file);
  bool extended = false;
  std::uint8_t last_key = 0;  // a character, or the scan code after a 0
  do {
    extended = false;
    // Polls without pause: the host decides how a wait for the next key is spent.
    if (!pc::Keys().KeyPressed()) continue;
    last_key = pc::Keys().ReadKey();
    if (last_key == 0) {
      last_key = pc::Keys().ReadKey();
      extended = true;
      // A command's scan code has no editing meaning, so what follows leaves the field as
      // it is, also after an error box that the command opened and a key closed.
      RunCommand(last_key);
    }
    EditField(extended, FieldKey(extended, last_key, InputForm.CurrentField),
              InputForm.Fields[InputForm.CurrentField]);
    MoveBetweenFields(last_key);
  } while (!(extended && last_key == pc::scan::AltK));
  pc::Keys().Delay(LeaveDelayMs);
}

}  // namespace app
