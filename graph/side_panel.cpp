// The fixed panel around the graph area and the two legends drawn with every image.
#include "graph/side_panel.h"

#include <array>
#include <string>

#include "app/plot_settings.h"
#include "formula/real.h"
#include "graph/graph_driver.h"
#include "graph/graph_screen.h"
#include "graph/surface_grid.h"
#include "platform/machine.h"
#include "render/projection.h"

namespace {

// Paints the static frame of the graph screen (key help, credits, coordinate ranges, formula line)
// and, separately, the axis triad and the step legend that go with each image. Drawing goes
// through the shared graphics device, whose current colour and pen position carry over from one
// call to the next, so the order of calls matters. The panel picks its palette from the detected
// driver before any label is drawn, and the label helper reads that palette from a file-level
// variable. The panel expects a full-screen viewport, the two legends the graph area's.
struct PanelColours {
  int hot;     // hot letters, key names, arrows
  int credit;  // credit block text
  int coord;   // ranges and the formula line
};

// On the monochrome adapter everything but the background is ink.
PanelColours ColoursFor(int driver) {
  if (driver == HerculesMono) return {0, 0, 0};
  return {pc::Red, pc::Cyan, pc::LightGreen};
}

// Driver 0 is not the Hercules number, so the colour set stands here until DrawSidePanel chooses
// again from the detected driver.
PanelColours Colours = ColoursFor(0);

constexpr std::array<std::string_view, 5> CreditLines = {"Vektaris", "grafy funkci", "z = f(x,y)",
                                                         "verze 1.0", "(c) 2026"};
constexpr std::array<int, 5> CreditRows = {273, 285, 297, 309, 323};
static_assert(CreditLines.size() == CreditRows.size());
// The credit block is 121 pixels wide and the text starts 10 pixels in.
static_assert([] {
  // At 8 pixels a character the limit is 109 pixels: "grafy funkci" takes 96, 13 characters would
  // still fit at 104, and 14 would fail the build at 112.
  for (auto line : CreditLines) {
    if (line.size() * 8 > 121 - 10 - 2) return false;
  }
  return true;
}());

constexpr char Degree = '\xF8';

std::string CoordLine(std::string_view label, Real value) {
  return std::string(label) + FormatReal(value, 10, 3);
}

}  // namespace

// Writes at the current pen position, so the caller does MoveTo first and consecutive calls
// continue one line. It leaves colour 0 set, which callers read back with GetColor for the
// accents.
void DrawHotLabel(std::string_view hot, std::string_view rest) {
  pc::GraphicsDevice& g = pc::Gfx();
  g.SetColor(Colours.hot);
  g.OutText(hot);
  g.SetColor(0);
  g.OutText(rest);
}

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

void DrawSidePanel(std::string_view formula) {
  pc::GraphicsDevice& g = pc::Gfx();
  const int max_x = g.GetMaxX();
  const int max_y = g.GetMaxY();
  const int panel_x = max_x - 129;
  const std::string formula_line = "Z = " + std::string(formula);

  // Must come before the first use of Colours below, DrawHotLabel included, because detection sets
  // GraphDriver only at run time.
  Colours = ColoursFor(GraphDriver);
  g.SetFillStyle(pc::SolidFill, pc::LightGray);
  g.Bar(0, 0, max_x, max_y);

  g.SetColor(0);
  g.OutTextXY(panel_x, 140, "ROTACE:");
  g.OutTextXY(panel_x, 195, std::string("KROK:  <1") + Degree + ",45" + Degree + ">");

  // The arrow keys as a small cross with the page keys beside it.
  g.SetColor(Colours.hot);
  // The leading space in the next two strings puts the up and down arrows in the gap between left
  // and right; rows 152, 160 and 168 are one 8-pixel character apart.
  g.OutTextXY(panel_x, 160, "\x1B \x1A");
  g.OutTextXY(panel_x, 152, " \x18   PgUp");
  g.OutTextXY(panel_x, 168, " \x19   PgDn");
  g.OutTextXY(panel_x + 10, 205, "+ -");

  // The font has no accented letters: carons and acutes are set with single pixels.
  g.MoveTo(panel_x, 230);
  DrawHotLabel("V", "ypln  (");
  // Offset 35 falls in the fifth 8-pixel cell (32 to 39), over the "n" of "Vypln"; rewording a
  // label means recomputing its accent offsets.
  DrawCaron(panel_x + 35, 230, g.GetColor());
  DrawHotLabel("3", ",");
  DrawHotLabel("4", "-edr)");

  g.MoveTo(panel_x, 243);
  DrawHotLabel("R", "amecek (vypln)");
  DrawAcute(panel_x + 11, 243, g.GetColor());
  DrawCaron(panel_x + 35, 243, g.GetColor());
  DrawCaron(panel_x + 107, 243, g.GetColor());

  g.MoveTo(panel_x, 255);
  DrawHotLabel("T", "isk  (soubor)");

  g.MoveTo(panel_x + 90, 160);
  DrawHotLabel("A", "uto");

  g.MoveTo(max_x - 68, max_y - 8);
  DrawHotLabel("ESC", " zpet");
  DrawCaron(max_x - 17, max_y - 8, g.GetColor());

  g.SetColor(0);
  g.OutTextXY(10, max_y - 8, formula_line);

  g.SetColor(0);
  g.OutTextXY(panel_x, 10, "SOURADNICE:");
  DrawCaron(panel_x + 26, 8, g.GetColor());

  g.SetFillStyle(pc::SolidFill, pc::Blue);
  g.Bar(panel_x, 270, max_x - 9, 335);
  g.SetColor(Colours.credit);
  for (std::size_t n = 0; n < CreditLines.size(); ++n) {
    g.OutTextXY(panel_x + 10, CreditRows[n], CreditLines[n]);
  }

  const PlotSettingsRecord& s = PlotSettings;
  // This colour also serves the final copy of the formula line, so nothing in between may change
  // it.
  g.SetColor(Colours.coord);
  g.OutTextXY(panel_x, 30, CoordLine("X1 =", s.X1));
  g.OutTextXY(panel_x, 40, CoordLine("X2 =", s.X2));
  g.OutTextXY(panel_x, 55, CoordLine("Y1 =", s.Y1));
  g.OutTextXY(panel_x, 65, CoordLine("Y2 =", s.Y2));
  // Z1 and Z2 are not form settings but globals, so they must hold the values of the current graph
  // before the panel is drawn.
  g.OutTextXY(panel_x, 80, CoordLine("Z1 =", Z1));
  g.OutTextXY(panel_x, 90, CoordLine("Z2 =", Z2));

  // Over the black copy two pixels to the right: the line gets a shadow.
  g.OutTextXY(8, max_y - 8, formula_line);
}

void DrawAxisTriad() {
  static constexpr std::array<IntPoint, 3> Tips = {
      IntPoint{false, 40, 0, 0}, IntPoint{false, 0, 40, 0}, IntPoint{false, 0, 0, 40}};
  static constexpr std::array<std::string_view, 3> Names = {"X", "Y", "Z"};
  pc::GraphicsDevice& g = pc::Gfx();
  const int origin_x = 60;
  const int origin_y = g.GetMaxY() - 70;
  const int saved_colour = g.GetColor();
  for (int n = 1; n <= 3; ++n) {
    // Gives 15, 14 and 13 for X, Y and Z.
    const int colour = 16 - n;
    g.SetColor(colour);
    const IntPoint p = ProjectToViewPlane(Tips[n - 1]);
    const int px = ProjectH(p) + origin_x;
    // Screen rows grow downwards, so the vertical projection is subtracted.
    const int py = origin_y - ProjectV(p);
    g.Line(px, py, origin_x, origin_y);
    g.SetFillStyle(pc::SolidFill, colour);
    // The 13-pixel box covers the end of the line and backs the letter, so line, box and letter
    // must keep this order.
    g.Bar(px - 6, py - 6, px + 6, py + 6);
    g.SetColor(0);
    g.OutTextXY(px - 3, py - 3, Names[n - 1]);
  }
  // The loop ends with colour 0 set; without this the caller would go on drawing in it.
  g.SetColor(saved_colour);
}

void DrawStepLegend() {
  pc::GraphicsDevice& g = pc::Gfx();
  const int max_y = g.GetMaxY();
  g.SetFillStyle(pc::SolidFill, 0);
  // Text does not erase what lies under it, so the old number is wiped first: three characters
  // take columns 0 to 23. The degree sign and the ratio text are drawn over themselves.
  g.Bar(0, max_y - 20, 24, max_y - 11);
  g.SetColor(pc::White);
  g.OutTextXY(0, max_y - 20, FormatReal(RotationStep, 3, 0) + Degree);
  g.OutTextXY(50, max_y - 20, PlotSettings.Zoom ? "maxX:maxY:maxZ" : "1:1:1");
}
