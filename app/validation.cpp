// SPDX-License-Identifier: MIT
#include "app/validation.h"

#include <utility>

#include "app/input_form.h"
#include "formula/engine_state.h"
#include "formula/formula.h"
#include "model/plot_settings.h"
#include "model/view_axes.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/os_services.h"

namespace app {

namespace {

constexpr std::int32_t MinLines = 1, MaxLines = 60;

std::string FieldNumberText(int index) {
  return formula::RemoveBlanks(FieldText(InputForm.Fields[index]));
}

// The value is stored before it is tested; a failed conversion stores 0.
bool ReadRealField(int index, formula::Real& target) {
  formula::Real value;
  const bool ok = formula::ParseReal(FieldNumberText(index), value);
  target = ok ? value : formula::Real();
  return ok;
}

bool ReadLinesField(int index, std::int32_t& target) {
  std::int32_t value = 0;
  const bool ok = formula::ParseInteger(FieldNumberText(index), value);
  target = ok ? value : 0;
  // An out-of-range count is already stored when this test fails: 61 stays in target although the
  // result is false.
  return ok && target >= MinLines && target <= MaxLines;
}

bool Fail(std::string_view message) {
  ShowInputError(message);
  return false;
}

// Field order; the first bad field ends the check, and what was read until then is kept.
bool Validate(model::PlotSettingsRecord& s) {
  if (!formula::CheckFormulaSyntax(FieldText(InputForm.Fields[form::FormulaField])))
    return Fail(form::BadSyntax);
  if (!ReadRealField(1, s.X1)) return Fail(form::BadX1);
  if (!ReadRealField(2, s.X2)) return Fail(form::BadX2);
  if (!(s.X1 < s.X2)) return Fail(form::BadXRange);
  if (!ReadRealField(3, s.Y1)) return Fail(form::BadY1);
  if (!ReadRealField(4, s.Y2)) return Fail(form::BadY2);
  if (!(s.Y1 < s.Y2)) return Fail(form::BadYRange);
  if (!ReadLinesField(5, s.NX)) return Fail(form::BadNX);
  if (!ReadLinesField(6, s.NY)) return Fail(form::BadNY);
  if (pc::Dos().MaxAvail() < GridMemoryNeeded(s.NX, s.NY)) return Fail(form::LowMemory);
  if (!ReadRealField(7, model::ViewAxes.V.x)) return Fail(form::BadVectorX);
  if (!ReadRealField(8, model::ViewAxes.V.y)) return Fail(form::BadVectorY);
  if (!ReadRealField(9, model::ViewAxes.V.z)) return Fail(form::BadVectorZ);
  return true;
}

}  // namespace

void ValidateInputs() {
  formula::ClearErrorFlag();
  model::PlotSettingsRecord settings = model::PlotSettings;
  Validate(settings);
  model::SetPlotSettings(std::move(settings));
}

void ShowInputError(std::string_view message) {
  pc::Console& crt = pc::Crt();
  formula::SetErrorFlag();
  // The form window loses its fields and buttons; title and key rows stay.
  crt.SetTextAttr(0x70);
  crt.ClrScr();
  crt.Window(15, 10, 60, 18);
  crt.SetTextAttr(0x07);
  crt.ClrScr();
  crt.GotoXY(3, 2);
  crt.Write(form::InputErrorTitle);
  crt.GotoXY(3, 4);
  crt.Write(message);
  crt.GotoXY(10, 6);
  crt.Write(form::PressAnyKey);
  pc::Keys().ReadKey();  // closes the box; the form never sees it
}

}  // namespace app
