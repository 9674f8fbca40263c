// SPDX-License-Identifier: MIT
// The page's storage, packaged files and calls into the program.
#include "platform/web/web_page.h"

#include <emscripten.h>

#include <fstream>
#include <string>
#include <utility>

#include "platform/display/printed_page.h"

namespace pc::web {

namespace {

WebHost* page_host = nullptr;
FormReader form_reader = nullptr;

EM_ASYNC_JS(int, JsOpenFileStore, (const char* folder),
            { return (await Module.page.openFileStore(UTF8ToString(folder))) ? 1 : 0; });

EM_JS(int, JsHerculesAsked, (), { return Module.page.adapter == 'herc' ? 1 : 0; });

EM_JS(int, JsBrowserPrinting, (), { return Module.page.browserPrinting() ? 1 : 0; });

constexpr std::string_view LineEnd = "\r\n";
// Not busy and selected: a printer that takes the job at once.
constexpr std::uint8_t ReadyStatus = PrinterNotBusy | PrinterSelected;

EM_JS(void, JsProgramEnded, (int exit_code), { Module.page.programEnded(exit_code); });

}  // namespace

bool OpenFileStore() {
  return JsOpenFileStore(FilesFolder) != 0;
}

bool InstallPackagedFile(std::string_view packaged, std::string_view name) {
  std::ifstream in{std::string(packaged), std::ios::binary};
  std::ofstream out{std::string(name), std::ios::binary | std::ios::trunc};
  out << in.rdbuf();
  return in.good() && out.good();
}

Adapter AdapterOfPage() {
  return JsHerculesAsked() != 0 ? Adapter::Hercules : Adapter::EgaVga;
}

void ConnectPage(WebHost* host) {
  page_host = host;
}

std::uint8_t BrowserPrinterPort::Status() {
  return JsBrowserPrinting() != 0 ? ReadyStatus : 0x00;
}

void BrowserPrinterPort::Write(std::string_view bytes) {
  pending_.append(bytes);
  std::string error;
  for (;;) {
    std::size_t length = display::CompletePageLength(pending_, error);
    if (length == 0) return;  // the page goes on (or ends badly: then it goes at Close)
    // The line end after the closing ESC FF belongs to the page.
    const std::string_view after = std::string_view(pending_).substr(length);
    if (after.starts_with(LineEnd)) {
      length += LineEnd.size();
    } else if (after.empty() || after == "\r") {
      return;
    }
    const std::string page = pending_.substr(0, length);
    pending_.erase(0, length);
    host_.PrintByBrowser(page);
  }
}

void BrowserPrinterPort::Close() {
  if (pending_.find_first_not_of(LineEnd) == std::string::npos) {
    pending_.clear();
    return;
  }
  host_.PrintByBrowser(std::exchange(pending_, {}));
}

void SetFormReader(FormReader reader) {
  form_reader = reader;
}

void ProgramEnded(int exit_code) {
  page_host = nullptr;
  JsProgramEnded(exit_code);
}

}  // namespace pc::web

// Called by the page (web/vektaris-*.js).
extern "C" {

// A keydown event: 1 when the program takes the key and the page keeps it from the browser.
EMSCRIPTEN_KEEPALIVE int vektaris_key(const char* code, const char* key, int modifiers) {
  using pc::web::page_host;
  if (page_host == nullptr || code == nullptr || key == nullptr) return 0;
  return page_host->KeyEvent(code, key, modifiers) ? 1 : 0;
}

// What the text screen shows, as plain characters (others as blanks).
EMSCRIPTEN_KEEPALIVE const char* vektaris_screen_text() {
  static std::string text;
  text = pc::web::page_host != nullptr ? pc::web::page_host->ScreenText() : std::string();
  return text.c_str();
}

// The page's canvas changed its size (a resize, a zoom, another screen).
EMSCRIPTEN_KEEPALIVE void vektaris_redraw() {
  if (pc::web::page_host != nullptr) pc::web::page_host->ShowScaled();
}

// Print Screen or the page's button.
EMSCRIPTEN_KEEPALIVE void vektaris_screenshot() {
  if (pc::web::page_host != nullptr) pc::web::page_host->Screenshot();
}

// What the form holds (see SetFormReader); empty before the program runs and after.
EMSCRIPTEN_KEEPALIVE const char* vektaris_form() {
  static std::string text;
  text = pc::web::form_reader != nullptr ? pc::web::form_reader() : std::string();
  return text.c_str();
}
}
