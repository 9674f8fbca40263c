// SPDX-License-Identifier: MIT
// vektaris-headless: the program on the in-memory PC, driven by a key script.
#include <csignal>

#include "app/startup.h"
#include "main/headless_driver.h"
#include "model/plot_settings.h"

int main(int argc, char** argv) {
  // Beyond a file-size limit a write is to fail (EFBIG) and take the failure path that
  // reports it and removes what is incomplete, not end the program halfway.
  std::signal(SIGXFSZ, SIG_IGN);
  return headless_driver::HeadlessMain(argc, argv, app::RunVektaris,
                                       [] { return model::PlotSettings.Formula; });
}
