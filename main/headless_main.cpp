// SPDX-License-Identifier: MIT
// vektaris-headless: the program on the in-memory PC, driven by a key script.
#include "app/startup.h"
#include "main/headless_driver.h"
#include "model/plot_settings.h"

int main(int argc, char** argv) {
  return headless_driver::HeadlessMain(argc, argv, app::RunVektaris,
                                       [] { return model::PlotSettings.Formula; });
}
