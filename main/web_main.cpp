// SPDX-License-Identifier: MIT
// vektaris.js: the program on a web page, in the page's canvas.
#include <string>

#include "app/form_texts.h"
#include "app/input_form.h"
#include "app/startup.h"
#include "platform/graphics.h"
#include "platform/machine.h"
#include "platform/printer.h"
#include "platform/web/web_host.h"
#include "platform/web/web_page.h"

namespace {

pc::Machine* running_machine = nullptr;

// What the form holds, for the page's link to the surface and for what a screen reader
// says (see pc::web::SetFormReader).
std::string FormState() {
  std::string text;
  if (running_machine == nullptr) return text;
  const app::InputFormRecord& form = app::InputForm;
  for (const app::FormField& field : form.Fields) {
    std::string field_text = app::FieldText(field);
    field_text.erase(field_text.find_last_not_of(' ') + 1);
    text += field_text + '\n';
  }
  text += std::to_string(form.CurrentField) + '\n';
  text += app::ButtonState(form.Buttons[app::form::ZoomButton]) ? "1\n" : "0\n";
  text += app::ButtonState(form.Buttons[app::form::RadButton]) ? "1\n" : "0\n";
  text += running_machine->graphics.GraphicsShown() ? "1\n" : "0\n";
  return text;
}

}  // namespace

int main() {
  // Without the browser's storage the program runs all the same; the page says that saves
  // will not be kept, and each save reports that it failed.
  pc::web::OpenFileStore();
  // Without help.txt the help screen says that it is missing, as anywhere else.
  pc::web::InstallPackagedFile(std::string(pc::web::PackageFolder) + "/help.txt", "help.txt");

  pc::web::WebHost host;
  pc::web::BrowserPrinterPort printer(host);
  pc::Machine machine(pc::web::AdapterOfPage(), host, printer);
  machine.graphics.SetFallbackDriverDir(std::string(pc::web::PackageFolder) + "/bgi");
  host.Attach(machine);
  pc::web::ConnectPage(&host);
  running_machine = &machine;
  pc::web::SetFormReader(FormState);

  const int exit_code = pc::RunProgram(machine, app::RunVektaris);
  running_machine = nullptr;
  pc::web::SetFormReader(nullptr);
  pc::web::ProgramEnded(exit_code);
  return exit_code;
}
