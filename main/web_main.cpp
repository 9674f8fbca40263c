// SPDX-License-Identifier: MIT
// vektaris.js: the program on a web page, in the page's canvas.
#include <string>

#include "app/startup.h"
#include "platform/graphics.h"
#include "platform/machine.h"
#include "platform/printer.h"
#include "platform/web/web_host.h"
#include "platform/web/web_page.h"

int main() {
  // Without the browser's storage the program runs all the same; the page says that saves
  // will not be kept, and each save reports that it failed.
  pc::web::OpenFileStore();
  // Without help.txt the help screen says that it is missing, as anywhere else.
  pc::web::InstallPackagedFile(std::string(pc::web::PackageFolder) + "/help.txt", "help.txt");

  pc::web::WebHost host;
  pc::web::NoPrinterPort printer;
  pc::Machine machine(pc::web::AdapterOfPage(), host, printer);
  machine.graphics.SetFallbackDriverDir(std::string(pc::web::PackageFolder) + "/bgi");
  host.Attach(machine);
  pc::web::ConnectPage(&host);

  const int exit_code = pc::RunProgram(machine, app::RunVektaris);
  pc::web::ProgramEnded(exit_code);
  return exit_code;
}
