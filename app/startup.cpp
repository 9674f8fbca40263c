#include "app/startup.h"

#include "app/form_texts.h"
#include "app/input_form.h"
#include "formula/engine_state.h"
#include "graph/graph_driver.h"
#include "platform/machine.h"
#include "render/projection.h"

namespace {

// Where the driver files are looked for: the subfolder bgi, then the current folder.
constexpr const char* DriverDirs[] = {"bgi\\", ""};
constexpr int SharedPageMode = 1;  // EGA/VGA 640 x 350, 16 colours, two pages

}  // namespace

void StartGraphics() {
  pc::GraphicsDevice& gfx = pc::Gfx();
  int driver = pc::DetectDriver;
  int mode = 0;
  GraphDriver = static_cast<std::int16_t>(driver);
  gfx.DetectGraph(driver, mode);
  GraphDriver = static_cast<std::int16_t>(driver);
  GraphMode = static_cast<std::int16_t>(mode);

  bool started = false;
  for (const char* dir : DriverDirs) {
    // Each try starts from what detection reported.
    driver = GraphDriver;
    mode = GraphMode;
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
  if (GraphDriver != HerculesMono) gfx.SetGraphMode(SharedPageMode);
}

int RunVektaris() {
  pc::Crt().Start();
  pc::Lpt().Open();
  InitFormulaEngine();
  StartGraphics();
  // The screen map needs the size of the graphics mode, so graphics is on for this.
  SetScreenWindow(-192.0, 173.0, 274.0, -176.0);
  pc::Gfx().RestoreCrtMode();

  RunInputForm();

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
