// SPDX-License-Identifier: MIT
// The fixed panel around the graph area and the two legends drawn with every image.
#include "graph_screen/side_panel.h"

#include <array>
#include <string>

#include "formula/real.h"
#include "graph_screen/graph_screen.h"
#include "model/graph_driver.h"
#include "model/plot_settings.h"
#include "model/surface_grid.h"
#include "platform/graphics.h"
#include "platform/machine.h"
#include "platform/pc_types.h"
#include "render/projection.h"

namespace graph {

namespace {

struct PanelColours {
  int hot;     // hot letters, key names, arrows
  int credit;  // credit block text
  int coord;   // ranges and the formula line
};

// On the monochrome adapter everything but the background is ink.
PanelColours ColoursFor(bool monochrome) {
  if (monochrome) return {0, 0, 0};
  return {pc::Red, pc::Cyan, pc::LightGreen};
}

constexpr char Degree = '\xF8';

// The panel's layout. Columns count from the panel's left edge, 129 pixels from the right
// of the screen; a row below zero counts up from the bottom row of the mode, so that the
// panel fits the EGA's 350 rows and the Hercules' 348 alike.
struct PanelText {
  int column;
  int row;
  std::string_view text;
};

// Black headings.
constexpr PanelText Headings[] = {
    {0, 140, "ROTACE:"},
    {0, 195, "KROK:  <1\xF8,45\xF8>"},
};
// The arrow keys as a small cross with the page keys beside it, and the step keys.
constexpr PanelText KeyNames[] = {
    {0, 160, "\x1B \x1A"},
    {0, 152, " \x18   PgUp"},
    {0, 168, " \x19   PgDn"},
    {10, 205, "+ -"},
};

// The font has no accented letters: carons and acutes are set with single pixels, each
// right after the piece of label it belongs to, in the label's black.
enum class Accent { None, Caron, Acute };
struct AccentMark {
  Accent kind = Accent::None;
  int column = 0;
};
struct LabelPiece {
  std::string_view hot;   // the key, in the hot colour
  std::string_view rest;  // the rest of the word, in black
  std::array<AccentMark, 3> accents{};
};
struct HotLabel {
  int column;
  int row;
  std::array<LabelPiece, 3> pieces;
};
constexpr HotLabel HotLabels[] = {
    {0, 230, {{{"V", "ypln  (", {{{Accent::Caron, 35}}}}, {"3", ","}, {"4", "-edr)"}}}},
    {0,
     243,
     {{{"R",
        "amecek (vypln)",
        {{{Accent::Acute, 11}, {Accent::Caron, 35}, {Accent::Caron, 107}}}}}}},
    {0, 255, {{{"T", "isk  (soubor)"}}}},
    {90, 160, {{{"A", "uto"}}}},
    {61, -8, {{{"ESC", " zpet", {{{Accent::Caron, 112}}}}}}},
};

constexpr std::array<std::string_view, 5> CreditLines = {"Vektaris", "grafy funkci", "z = f(x,y)",
                                                         "verze 1.0", "(c) 2026"};
constexpr std::array<int, 5> CreditRows = {273, 285, 297, 309, 323};
static_assert(CreditLines.size() == CreditRows.size());
// The credit block is 121 pixels wide and the text starts 10 pixels in.
static_assert([] {
  for (auto line : CreditLines) {
    if (line.size() * 8 > 121 - 10 - 2) return false;
  }
  return true;
}());

// Where a layout position lies on the screen of the mode in use.
struct PanelFrame {
  int left;   // the panel's left edge
  int max_y;  // the mode's bottom row

  int X(int column) const { return left + column; }
  int Y(int row) const { return row < 0 ? max_y + row : row; }
};

void DrawCaron(int x, int y, int colour) {
  pc::GraphicsDevice& g = pc::Gfx();
  g.PutPixel(x, y, colour);
  g.PutPixel(x + 1, y - 1, colour);
  g.PutPixel(x - 1, y - 1, colour);
}

void DrawAcute(int x, int y, int colour) {
  pc::GraphicsDevice& g = pc::Gfx();
  g.PutPixel(x, y, colour);
  g.PutPixel(x + 1, y - 1, colour);
}

void DrawTexts(const PanelFrame& frame, int colour, const auto& texts) {
  pc::GraphicsDevice& g = pc::Gfx();
  g.SetColor(colour);
  for (const PanelText& t : texts) g.OutTextXY(frame.X(t.column), frame.Y(t.row), t.text);
}

void DrawHotLabel(const PanelFrame& frame, const HotLabel& label, int hot_colour) {
  pc::GraphicsDevice& g = pc::Gfx();
  const int y = frame.Y(label.row);
  g.MoveTo(frame.X(label.column), y);
  for (const LabelPiece& piece : label.pieces) {
    if (piece.hot.empty()) break;
    g.SetColor(hot_colour);
    g.OutText(piece.hot);
    g.SetColor(0);
    g.OutText(piece.rest);
    for (const AccentMark& accent : piece.accents) {
      if (accent.kind == Accent::Caron) DrawCaron(frame.X(accent.column), y, g.GetColor());
      if (accent.kind == Accent::Acute) DrawAcute(frame.X(accent.column), y, g.GetColor());
    }
  }
}

void DrawCreditBlock(const PanelFrame& frame, int colour) {
  pc::GraphicsDevice& g = pc::Gfx();
  g.SetFillStyle(pc::SolidFill, pc::Blue);
  g.Bar(frame.left, 270, g.GetMaxX() - 9, 335);
  g.SetColor(colour);
  for (std::size_t n = 0; n < CreditLines.size(); ++n) {
    g.OutTextXY(frame.X(10), CreditRows[n], CreditLines[n]);
  }
}

std::string CoordLine(std::string_view label, formula::Real value) {
  return std::string(label) + formula::FormatReal(value, 10, 3);
}

// The ranges of x and y as set on the form, and the z range the grid came out with.
void DrawCoordinates(const PanelFrame& frame, int colour) {
  pc::GraphicsDevice& g = pc::Gfx();
  const model::PlotSettingsRecord& s = model::PlotSettings;
  g.SetColor(colour);
  g.OutTextXY(frame.left, 30, CoordLine("X1 =", s.X1));
  g.OutTextXY(frame.left, 40, CoordLine("X2 =", s.X2));
  g.OutTextXY(frame.left, 55, CoordLine("Y1 =", s.Y1));
  g.OutTextXY(frame.left, 65, CoordLine("Y2 =", s.Y2));
  g.OutTextXY(frame.left, 80, CoordLine("Z1 =", model::Z1));
  g.OutTextXY(frame.left, 90, CoordLine("Z2 =", model::Z2));
}

}  // namespace

void DrawSidePanel(std::string_view formula) {
  pc::GraphicsDevice& g = pc::Gfx();
  const PanelFrame frame{g.GetMaxX() - 129, g.GetMaxY()};
  const PanelColours colours = ColoursFor(model::Monochrome());
  const std::string formula_line = "Z = " + std::string(formula);

  g.SetFillStyle(pc::SolidFill, pc::LightGray);
  g.Bar(0, 0, g.GetMaxX(), frame.max_y);
  DrawTexts(frame, 0, Headings);
  DrawTexts(frame, colours.hot, KeyNames);
  for (const HotLabel& label : HotLabels) DrawHotLabel(frame, label, colours.hot);

  g.SetColor(0);
  g.OutTextXY(10, frame.max_y - 8, formula_line);
  g.SetColor(0);
  g.OutTextXY(frame.left, 10, "SOURADNICE:");
  DrawCaron(frame.X(26), 8, g.GetColor());

  DrawCreditBlock(frame, colours.credit);
  DrawCoordinates(frame, colours.coord);
  // Over the black copy two pixels to the right: the line gets a shadow.
  g.OutTextXY(8, frame.max_y - 8, formula_line);
}

void DrawAxisTriad() {
  static constexpr std::array<model::IntPoint, 3> Tips = {model::IntPoint{false, 40, 0, 0},
                                                          model::IntPoint{false, 0, 40, 0},
                                                          model::IntPoint{false, 0, 0, 40}};
  static constexpr std::array<std::string_view, 3> Names = {"X", "Y", "Z"};
  pc::GraphicsDevice& g = pc::Gfx();
  const int origin_x = 60;
  const int origin_y = g.GetMaxY() - 70;
  const int saved_colour = g.GetColor();
  for (int n = 1; n <= 3; ++n) {
    const int colour = 16 - n;
    g.SetColor(colour);
    const model::IntPoint p = render::ProjectToViewPlane(Tips[n - 1]);
    const int px = render::ProjectH(p) + origin_x;
    const int py = origin_y - render::ProjectV(p);
    g.Line(px, py, origin_x, origin_y);
    g.SetFillStyle(pc::SolidFill, colour);
    g.Bar(px - 6, py - 6, px + 6, py + 6);
    g.SetColor(0);
    g.OutTextXY(px - 3, py - 3, Names[n - 1]);
  }
  g.SetColor(saved_colour);
}

void DrawStepLegend() {
  pc::GraphicsDevice& g = pc::Gfx();
  const int max_y = g.GetMaxY();
  g.SetFillStyle(pc::SolidFill, 0);
  g.Bar(0, max_y - 20, 24, max_y - 11);
  g.SetColor(pc::White);
  g.OutTextXY(0, max_y - 20, formula::FormatReal(RotationStep, 3, 0) + Degree);
  g.OutTextXY(50, max_y - 20, model::PlotSettings.Zoom ? "maxX:maxY:maxZ" : "1:1:1");
}

}  // namespace graph
