// SPDX-License-Identifier: MIT
// The graph screen: compute once, then turn and redraw under the keys, every new image
// built on the hidden page and shown when complete.
#include "graph_screen/graph_screen.h"

#include <string>

#include "formula/formula.h"
#include "graph_screen/side_panel.h"
#include "model/graph_driver.h"
#include "model/plot_settings.h"
#include "model/surface_grid.h"
#include "model/view_axes.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/os_services.h"
#include "render/filled_surface.h"
#include "render/printing.h"
#include "render/wire_mesh.h"

namespace graph {

namespace {

constexpr std::uint8_t EscKey = 27;
constexpr int AxisLength = 75;
// How long the computing screen stays when it shows fault lines: long enough to read two.
constexpr int FaultLinesOnViewMs = 1500;

// Everything that lives for one run of the graph screen.
struct GraphRun {
  std::string Formula;
  formula::CompiledFormula Compiled;
  model::SurfaceGrid Grid;
  model::ScaledPointArray Points;
  bool FillMode = false;
  bool TriangleMode = false;  // filled cells as two triangles (key 3) or one polygon (4)
  bool AutoRotate = false;
  bool RedrawPending = false;
  int ShownPage = 0;
  std::uint8_t GraphKey = '!';
};

void FullScreenViewPort() {
  pc::GraphicsDevice& g = pc::Gfx();
  g.SetViewPort(0, 0, g.GetMaxX(), g.GetMaxY(), true);
}

void GraphAreaViewPort() {
  pc::GraphicsDevice& g = pc::Gfx();
  g.SetViewPort(1, 1, g.GetMaxX() - 139, g.GetMaxY() - 11, true);
}

void ShowComputing(const GraphRun& run) {
  pc::Console& crt = pc::Crt();
  crt.ClrScr();
  crt.SetTextAttr(0xF0);
  crt.GotoXY(12, 30);  // outside the form window: the console leaves the cursor at the top
  crt.WriteLn("Pocitam");
  crt.WriteLn(run.Compiled.Code);
}

void PreparePages(const GraphRun& run) {
  pc::GraphicsDevice& g = pc::Gfx();
  for (int page : {1, 0}) {
    g.SetActivePage(page);
    FullScreenViewPort();
    g.SetColor(pc::LightGray);
    g.ClearViewPort();
    DrawSidePanel(run.Formula);
    GraphAreaViewPort();
    g.SetBkColor(0);
    g.ClearViewPort();
  }
}

void DrawSurface(GraphRun& run) {
  if (run.FillMode) {
    const render::FillOptions options{run.TriangleMode, FrameSwitch, model::Monochrome()};
    render::DrawFilledSurface(run.Grid, model::HalfSpan, run.Points, options);
  } else {
    render::DrawWireMesh(run.Grid, run.Points);
  }
  DrawAxisTriad();
  DrawStepLegend();
}

void Redraw(GraphRun& run) {
  pc::GraphicsDevice& g = pc::Gfx();
  const int max_x = g.GetMaxX();
  const int max_y = g.GetMaxY();
  // Said on the page on view, over the old image, while the new one is being built.
  g.SetColor(pc::White);
  g.OutTextXY(max_x - 250, max_y - 25, "Prepocitavam");
  if (run.AutoRotate) g.OutTextXY(max_x - 186, max_y - 35, "Auto");
  run.ShownPage = 1 - run.ShownPage;
  g.SetActivePage(run.ShownPage);
  g.ClearViewPort();
  g.SetColor(pc::LightGray);
  DrawSurface(run);
  run.RedrawPending = false;
  g.SetVisualPage(run.ShownPage);
}

// The step stays within 1..45; the legend on view is rewritten at the limits too.
void ChangeStep(int delta) {
  const int step = RotationStep + delta;
  if (step >= 1 && step <= 45) {
    RotationStep = static_cast<std::uint8_t>(step);
    model::SetRotationStep(RotationStep);
  }
  DrawStepLegend();
}

void PrintImage() {
  pc::GraphicsDevice& g = pc::Gfx();
  FullScreenViewPort();
  render::PrintGraph(0, 0, g.GetMaxX() - 140, g.GetMaxY(), model::Monochrome());
  GraphAreaViewPort();
}

std::uint8_t UpperCaseKey(std::uint8_t key) {
  return key >= 'a' && key <= 'z' ? static_cast<std::uint8_t>(key - 'a' + 'A') : key;
}

// The turning keys: the arrow and page keys arrive as their scan codes, which are also the
// letters K, M, H, P, Q and I, so those letters turn the view as well.
struct TurnKey {
  std::uint8_t key;
  model::ViewAxis* from;  // turned towards `to`
  model::ViewAxis* to;
};
const TurnKey TurnKeys[] = {
    {'K', &model::ViewAxes.V, &model::ViewAxes.H},  // Left
    {'M', &model::ViewAxes.H, &model::ViewAxes.V},  // Right
    {'H', &model::ViewAxes.U, &model::ViewAxes.V},  // Up
    {'P', &model::ViewAxes.V, &model::ViewAxes.U},  // Down
    {'Q', &model::ViewAxes.U, &model::ViewAxes.H},  // PgDn
    {'I', &model::ViewAxes.H, &model::ViewAxes.U},  // PgUp
};

void ActOnKey(GraphRun& run) {
  const std::uint8_t key = UpperCaseKey(run.GraphKey);
  for (const TurnKey& turn : TurnKeys) {
    if (turn.key == key) {
      model::RotateAxisPair(*turn.from, *turn.to);
      run.RedrawPending = true;
      return;
    }
  }
  switch (key) {
    case '+':
      ChangeStep(+1);
      break;
    case '-':
      ChangeStep(-1);
      break;
    case 'V':
      run.FillMode = !run.FillMode;
      run.RedrawPending = true;
      break;
    case 'R':
      FrameSwitch = !FrameSwitch;
      run.RedrawPending = true;
      break;
    case 'T':
      PrintImage();
      break;
    case 'A':
      run.AutoRotate = true;
      break;
    case '3':
    case '4':
      // Only the filled drawing shows the difference.
      run.TriangleMode = key == '3';
      if (run.FillMode) run.RedrawPending = true;
      break;
    default:
      run.AutoRotate = false;
      break;
  }
}

void KeyLoop(GraphRun& run) {
  pc::Keyboard& keys = pc::Keys();
  while (run.GraphKey != EscKey) {
    const bool key_waiting = keys.KeyPressed();
    if (key_waiting || run.AutoRotate) {
      if (key_waiting) {
        run.GraphKey = keys.ReadKey();
        if (run.GraphKey == 0) run.GraphKey = keys.ReadKey();  // the scan code
        run.AutoRotate = false;
      } else {
        run.GraphKey = pc::Dos().Random(2) == 0 ? 'K' : 'H';  // as Left or Up
      }
      ActOnKey(run);
    }
    if (run.RedrawPending) Redraw(run);
  }
}

void RunGraph(GraphRun& run) {
  pc::GraphicsDevice& g = pc::Gfx();
  formula::CompileFormula(run.Formula, run.Compiled);
  model::ClearGrid(run.Grid);
  model::AllocateGrid(model::PlotSettings.NX + 1, model::PlotSettings.NY + 1, run.Grid);
  ShowComputing(run);
  model::ComputeGrid(run.Compiled, run.Grid);
  // Fault lines would be gone with the computing screen before anyone could read them.
  if (model::GridFaults > 0) pc::Pc().host.LetBeRead(FaultLinesOnViewMs);
  model::ScaleGrid(run.Grid, run.Points);

  g.SetGraphMode(g.GetGraphMode());
  // A view vector the real type cannot turn into axes falls back to the default view.
  model::SetUpViewAxes(AxisLength);
  RotationStep = 15;
  model::SetRotationStep(RotationStep);
  run.FillMode = false;
  PreparePages(run);

  // The first image goes straight onto the page on view.
  g.SetColor(pc::LightGray);
  DrawSurface(run);
  pc::Keys().ReadKey();  // of an extended key only the 0: the loop gets its scan code

  run.GraphKey = '!';
  run.RedrawPending = false;
  run.ShownPage = 0;
  FrameSwitch = false;
  run.AutoRotate = false;
  run.TriangleMode = false;
  KeyLoop(run);
}

}  // namespace

void RunGraphScreen(std::string_view formula) {
  GraphRun run;
  run.Formula = std::string(formula.substr(0, 65));
  try {
    RunGraph(run);
  } catch (const formula::ArithmeticFault&) {
    // Every computation that can leave the real range is guarded where it happens; should
    // one still escape, the graph ends as if Esc had been pressed rather than the program.
  }
  pc::Gfx().RestoreCrtMode();
  model::FreeGrid(run.Grid);
}

}  // namespace graph
