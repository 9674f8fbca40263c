// SPDX-License-Identifier: MIT
// Alt+G on the form: the fields are checked in order and the first bad one is answered
// in the error box; a good form reaches the graph screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/validation.h"

#include "app/form_texts.h"
#include "app/input_form.h"
#include "formula/engine_state.h"
#include "model/plot_settings.h"
#include "model/view_axes.h"
#include "platform/console.h"
#include "tests/app/app_test_support.h"
#include "tests/support/golden.h"

namespace app {

namespace {

using apptest::Snap;
using apptest::Text;

const std::vector<std::string> GoodFields = {"sin(x)cos(y)", "-1", "1", "-2", "2",
                                             "10",           "12", "1", "2",  "3"};

std::vector<std::string> With(std::vector<std::pair<int, std::string>> changes) {
  std::vector<std::string> fields = GoodFields;
  for (auto& [index, text] : changes) fields[index] = text;
  return fields;
}

// Loads the fields from a function file (so that any text can be tried, even one the
// editor would not let through), asks for the graph and leaves with Esc Esc Alt+K: one Esc
// closes the box or starts the graph screen's loop, the other ends it or is ignored.
vtest::Screen AskForGraph(const vtest::ScratchDir& dir, const std::vector<std::string>& fields,
                          std::vector<std::string> args = {}) {
  apptest::WriteLinesCrLf(dir / "case.fce", fields);
  const vtest::RunResult run =
      vtest::RunHeadless(dir.path(), "F3 \"case\" Enter Alt+G snap box Esc Esc Alt+K", args);
  EXPECT_EQ(run.exit_code, 0) << run.out;
  return Snap(dir, "box");
}

std::string MessageOf(const vtest::Screen& box) {
  if (box.mode != "text" || Text(box, 17, 11, 29) != "Vstupni udaje jsou chybne !!!")
    return "<no box>";
  std::string message = Text(box, 17, 13, 44);
  while (!message.empty() && message.back() == ' ') message.pop_back();
  return message;
}

const std::string Syntax = "Spatna syntaxe funkce !";
const std::string X1 = "\"Od X\" neni cislo !", X2 = "\"Do X\" neni cislo !";
const std::string XRange = "\"Od X\" neni mensi nez \"Do X\"";
const std::string Y1 = "\"Od Y\" neni cislo !", Y2 = "\"Do Y\" neni cislo !";
const std::string YRange = "\"Od Y\" neni mensi nez \"Do Y\"";
const std::string NX = "\"Pocet car X\" neni (cele) cislo <1,60>";
const std::string NY = "\"Pocet car Y\" neni (cele) cislo <1,60>";
const std::string Memory = "Neni dostatek pemeti pro tolik car.";
const std::string VX = "\"Vektor..X\" neni cislo !", VY = "\"Vektor..Y\" neni cislo !",
                  VZ = "\"Vektor..Z\" neni cislo !";

TEST(Validation, FirstBadFieldIsReported) {
  struct Case {
    std::vector<std::string> fields;
    std::string message;
  };
  const std::vector<Case> cases = {
      {With({{0, ""}}), Syntax},
      {With({{0, "x+"}, {1, "a"}, {5, "0"}}), Syntax},  // only the first fault
      {With({{0, "2PI"}}), Syntax},
      {With({{1, ""}}), X1},
      {With({{1, "1E"}}), X1},
      {With({{1, "1,5"}}), X1},
      {With({{1, "PI"}}), X1},
      {With({{1, "2*3"}}), X1},
      {With({{1, "1E39"}}), X1},  // beyond the real type
      {With({{1, "-"}}), X1},
      {With({{2, "x"}, {3, "y"}}), X2},
      {With({{1, "1"}, {2, "1"}}), XRange},
      {With({{1, "2"}, {2, "1"}, {3, "q"}}), XRange},
      {With({{3, ""}}), Y1},
      {With({{4, "--1"}}), Y2},
      {With({{3, "2"}, {4, "2"}}), YRange},
      {With({{5, "0"}}), NX},
      {With({{5, "61"}}), NX},
      {With({{5, "-3"}}), NX},
      {With({{5, "2.5"}}), NX},
      {With({{5, ""}}), NX},
      {With({{5, "99999999999"}}), NX},
      {With({{6, "61"}, {7, "z"}}), NY},
      {With({{7, ""}}), VX},
      {With({{8, "1e"}}), VY},
      {With({{9, "."}, {8, "e1"}}), VY},
      {With({{9, "1.2.3"}}), VZ},
  };
  for (const Case& c : cases) {
    vtest::ScratchDir dir;
    const vtest::Screen box = AskForGraph(dir, c.fields);
    std::string shown;
    for (const std::string& f : c.fields) shown += "[" + f + "]";
    EXPECT_EQ(MessageOf(box), c.message) << shown;
  }
}

TEST(Validation, GoodInputsReachTheGraph) {
  const std::vector<std::vector<std::string>> cases = {
      GoodFields,
      With({{5, "1"}, {6, "60"}}),
      With({{1, "-2.5e-1"}, {2, "1E3"}}),
      With({{1, "+.5"}, {2, "5."}, {3, "."}, {4, "1e+2"}}),  // a lone point reads as 0
      With({{7, "0"}, {8, "0"}, {9, "0"}}),
      With({{0, "X^(-2)+PI"}, {5, "+7"}}),
  };
  for (const auto& fields : cases) {
    vtest::ScratchDir dir;
    const vtest::Screen box = AskForGraph(dir, fields);
    std::string shown;
    for (const std::string& f : fields) shown += "[" + f + "]";
    EXPECT_EQ(box.mode, "graphics") << shown << " " << MessageOf(box);
  }
}

TEST(Validation, MemoryTestAtItsBoundary) {
  const std::int32_t needed = 61 * 61 * 19 + 1024;
  static_assert(GridMemoryNeeded(60, 60) == 61 * 61 * 19 + 1024);
  const auto fields = With({{5, "60"}, {6, "60"}});
  {
    vtest::ScratchDir dir;
    const vtest::Screen box = AskForGraph(dir, fields, {"--free-heap", std::to_string(needed)});
    EXPECT_EQ(box.mode, "graphics") << MessageOf(box);
  }
  {
    vtest::ScratchDir dir;
    const vtest::Screen box = AskForGraph(dir, fields, {"--free-heap", std::to_string(needed - 1)});
    EXPECT_EQ(MessageOf(box), Memory);
  }
  {
    // The line counts are checked before the memory, the view vector after it.
    vtest::ScratchDir dir;
    EXPECT_EQ(MessageOf(AskForGraph(dir, With({{6, "0"}}), {"--free-heap", "0"})), NY);
    vtest::ScratchDir dir2;
    EXPECT_EQ(MessageOf(AskForGraph(dir2, With({{7, "x"}}), {"--free-heap", "0"})), Memory);
  }
}

TEST(Validation, ErrorBoxAndTheFormAfterIt) {
  vtest::ScratchDir dir;
  const std::string script = apptest::FillFields({"sin(x)", "1", "2", "3", "4", "0"}) +
                             "snap before Alt+G snap box \"k\" snap after Alt+K";
  ASSERT_EQ(vtest::RunHeadless(dir.path(), script).exit_code, 0);
  const std::string box_file = vtest::ReadFile(dir / "box.screen");
  vtest::ExpectGolden("app/error_box.screen", box_file);
  const vtest::Screen before = Snap(dir, "before"), box = Snap(dir, "box"),
                      after = Snap(dir, "after");
  EXPECT_EQ(MessageOf(box), NX);
  EXPECT_EQ(Text(box, 24, 15, 14), "Press any key.");
  // The box is black on the grey form area; title and key rows stay.
  EXPECT_EQ(box.AttributeAt(15, 10), 0x07);
  EXPECT_EQ(box.AttributeAt(60, 18), 0x07);
  EXPECT_EQ(box.AttributeAt(14, 10), 0x70);
  EXPECT_EQ(box.AttributeAt(61, 18), 0x70);
  EXPECT_EQ(Text(box, 7, 8, 6), "      ") << "fields are gone";
  EXPECT_EQ(box.Row(1), before.Row(1));
  EXPECT_EQ(box.Row(25), before.Row(25));
  // Same texts, Graf up, the cursor in field 0 where that field left it, and the key that
  // closed the box typed nothing.
  EXPECT_EQ(after.rows, before.rows);
  EXPECT_EQ(after.attributes, before.attributes);
  EXPECT_EQ(after.cursor_column, 13);
  EXPECT_EQ(after.cursor_row, 8);
}

TEST(Validation, AngleUnitFollowsTheRadButton) {
  // The side panel shows the computed z range, so the trace of the first image tells
  // radians from degrees: SIN(X) over 0..90 is the same as over 0..1.57 only in degrees.
  auto trace_of = [](const std::string& toggles) {
    vtest::ScratchDir dir;
    const std::string script =
        toggles + apptest::FillFields({"sin(x)", "0", "90", "0", "1", "4", "4", "1", "1", "1"}) +
        "Alt+G Esc Esc Alt+K";
    EXPECT_EQ(vtest::RunHeadless(dir.path(), script, {"--trace", "t.txt"}).exit_code, 0);
    return vtest::ReadFile(dir / "t.txt");
  };
  const std::string radians = trace_of(""), degrees = trace_of("Alt+R "),
                    back = trace_of("Alt+R Alt+R ");
  EXPECT_NE(radians, degrees);
  EXPECT_EQ(radians, back);
}

// What validation leaves in the settings when it stops: every value is stored as soon as it
// is converted, before its own test, and a text that is no number stores 0. Run in-process,
// since the settings are not on any screen.
TEST(Validation, ValuesAreStoredBeforeTheirTest) {
  struct Expected {
    double x1, x2, y1, y2;
    std::int32_t nx, ny;
    double vx, vy, vz;
  };
  struct Case {
    const char* what;
    std::vector<std::string> fields;
    bool error;
    Expected after;
  };
  // Before each run every setting holds 7, so a value that was not reached stays 7.
  const std::vector<Case> cases = {
      {"all good", GoodFields, false, {-1, 1, -2, 2, 10, 12, 1, 2, 3}},
      {"bad syntax stores nothing", With({{0, "x+"}}), true, {7, 7, 7, 7, 7, 7, 7, 7, 7}},
      {"a failed conversion stores 0", With({{2, "abc"}}), true, {-1, 0, 7, 7, 7, 7, 7, 7, 7}},
      {"a bad range is stored", With({{1, "2"}, {2, "1"}}), true, {2, 1, 7, 7, 7, 7, 7, 7, 7}},
      {"a line count out of range is stored",
       With({{5, "61"}}),
       true,
       {-1, 1, -2, 2, 61, 7, 7, 7, 7}},
      {"a line count with a point stores 0",
       With({{6, "2.5"}}),
       true,
       {-1, 1, -2, 2, 10, 0, 7, 7, 7}},
      {"the view vector up to its bad part",
       With({{9, "z"}}),
       true,
       {-1, 1, -2, 2, 10, 12, 1, 2, 0}},
  };
  for (const Case& c : cases) {
    apptest::InProcessMachine pc_machine;
    pc::Crt().Window(5, 5, 75, 22);
    for (int i = 0; i < form::FieldCount; ++i) {
      const form::FieldLayout& f = form::Fields[i];
      InitField(f.label_column, f.label_row, f.label, f.text_column, f.text_row, f.length,
                InputForm.Fields[i]);
      SetFieldText(c.fields[i], InputForm.Fields[i]);
    }
    model::PlotSettingsRecord sevens = model::PlotSettings;
    sevens.X1 = sevens.X2 = sevens.Y1 = sevens.Y2 = 7;
    sevens.NX = sevens.NY = 7;
    model::SetPlotSettings(sevens);
    model::ViewAxes.V.x = model::ViewAxes.V.y = model::ViewAxes.V.z = 7;
    // One key for the error box, if it comes; a second one that must stay unread.
    pc_machine.host.SetKeys({pc::KeyCode::Char('a'), pc::KeyCode::Char('b')});

    ValidateInputs();

    EXPECT_EQ(formula::ErrorFlag, c.error) << c.what;
    EXPECT_EQ(pc_machine.host.StepsLeft(), c.error ? 1u : 2u) << c.what << ": keys read";
    const Expected& e = c.after;
    EXPECT_EQ(static_cast<formula::Extended>(model::PlotSettings.X1), e.x1) << c.what;
    EXPECT_EQ(static_cast<formula::Extended>(model::PlotSettings.X2), e.x2) << c.what;
    EXPECT_EQ(static_cast<formula::Extended>(model::PlotSettings.Y1), e.y1) << c.what;
    EXPECT_EQ(static_cast<formula::Extended>(model::PlotSettings.Y2), e.y2) << c.what;
    EXPECT_EQ(model::PlotSettings.NX, e.nx) << c.what;
    EXPECT_EQ(model::PlotSettings.NY, e.ny) << c.what;
    EXPECT_EQ(static_cast<formula::Extended>(model::ViewAxes.V.x), e.vx) << c.what;
    EXPECT_EQ(static_cast<formula::Extended>(model::ViewAxes.V.y), e.vy) << c.what;
    EXPECT_EQ(static_cast<formula::Extended>(model::ViewAxes.V.z), e.vz) << c.what;
  }
}

TEST(Validation, ZoomIsTakenFromItsButtonAtEachGraph) {
  // The side panel names the scaling: "maxX:maxY:maxZ" with Zoom, "1:1:1" without. The
  // legends of a run, in the order its graphs showed them.
  auto legends_of = [](const std::string& keys) {
    vtest::ScratchDir dir;
    const std::string script = apptest::FillFields(GoodFields) + keys + "Alt+K";
    EXPECT_EQ(vtest::RunHeadless(dir.path(), script, {"--trace", "t.txt"}).exit_code, 0);
    const std::string trace = vtest::ReadFile(dir / "t.txt");
    std::string legends;
    for (std::size_t at = 0; (at = trace.find("OutTextXY", at)) != std::string::npos; ++at) {
      const std::string line = trace.substr(at, trace.find('\n', at) - at);
      std::string legend;
      if (line.find("\"maxX:maxY:maxZ\"") != std::string::npos) legend = "zoom ";
      if (line.find("\"1:1:1\"") != std::string::npos) legend = "plain ";
      // Each graph paints its panel on both pages.
      if (!legend.empty() && !legends.ends_with(legend)) legends += legend;
    }
    return legends;
  };
  EXPECT_EQ(legends_of("Alt+G Esc Esc "), "plain ");
  EXPECT_EQ(legends_of("Alt+Z Alt+G Esc Esc "), "zoom ");
  EXPECT_EQ(legends_of("Alt+Z Alt+Z Alt+G Esc Esc "), "plain ");
  // The button alone changes nothing until the next Alt+G.
  EXPECT_EQ(legends_of("Alt+Z Alt+G Esc Esc Alt+Z Alt+G Esc Esc "), "zoom plain ");
}

}  // namespace

}  // namespace app
