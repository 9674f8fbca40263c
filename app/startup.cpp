// SPDX-License-Identifier: MIT
#include "app/startup.h"

#include "app/form_texts.h"
#include "app/input_form.h"
#include "formula/engine_state.h"
#include "model/graph_driver.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/machine.h"
#include "platform/os_services.h"
#include "platform/printer.h"
#include "render/projection.h"

namespace app {

namespace {

// Where the driver files are looked for: the subfolder bgi, then the current folder.
constexpr const char* DriverDirs[] = {"bgi\\", ""};
constexpr int SharedPageMode = 1;  // EGA/VGA 640 x 350, 16 colours, two pages

}  // namespace

void StartGraphics() {
  pc::GraphicsDevice& gfx = pc::Gfx();
  int detected_driver = pc::DetectDriver;
  int detected_mode = 0;
  gfx.DetectGraph(detected_driver, detected_mode);

  bool started = false;
  for (const char* dir : DriverDirs) {
    // Each try starts from what detection reported.
    int driver = detected_driver;
    int mode = detected_mode;
    gfx.InitGraph(driver, mode, dir);
    if (gfx.GraphResult() == pc::grOk) {
      started = true;
      break;
    }
  }
  if (!started) {
    pc::Crt().WriteLn(form::GraphicsStartFailed);
    pc::Halt(1);
  }
  // Hercules already has two pages in its default mode.
  if (!model::Monochrome()) gfx.SetGraphMode(SharedPageMode);
}

int RunVektaris() {
  pc::Crt().Start();
  pc::Lpt().Open();
  formula::InitFormulaEngine();
  StartGraphics();
  // The screen map needs the size of the graphics mode, so graphics is on for this.
  render::SetScreenWindow(-192.0, 173.0, 274.0, -176.0);
  pc::Gfx().RestoreCrtMode();

  // The function file named on the command line, if any.
  RunInputForm(pc::Dos().ParamStr(1));

  pc::Gfx().CloseGraph();
  pc::Console& crt = pc::Crt();
  crt.Window(1, 1, pc::TextColumns, pc::TextRows);
  crt.GotoXY(1, pc::TextRows);
  crt.SetTextAttr(0x07);
  crt.WriteLn();
  crt.WriteLn(form::ClosingLine);
  crt.WriteLn();
  pc::Lpt().Close();
  return 0;
}

}  // namespace app
