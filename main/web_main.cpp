// SPDX-License-Identifier: MIT
// vektaris.js: the program on a web page, in the page's canvas.
#include <emscripten.h>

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

}  // namespace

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
  running_machine = &machine;

  const int exit_code = pc::RunProgram(machine, app::RunVektaris);
  running_machine = nullptr;
  pc::web::ProgramEnded(exit_code);
  return exit_code;
}

// Called by the page (web/vektaris-page.js).
extern "C" {

// What the form holds, for the page's link to the surface and for what a screen reader
// says; the page only reads it, and changes the form by keys alone. One line each: the ten
// field texts without their trailing blanks, the current field, the Zoom and degree buttons
// (1 pressed), and whether graphics hides the text screen (1).
EMSCRIPTEN_KEEPALIVE const char* vektaris_form() {
  static std::string text;
  text.clear();
  if (running_machine == nullptr) return text.c_str();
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
  return text.c_str();
}
}
