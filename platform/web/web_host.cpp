// SPDX-License-Identifier: MIT
// The web page's canvas, keys and waits.
#include "platform/web/web_host.h"

#include <emscripten.h>
#include <sys/stat.h>

#include <bit>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>

#include "platform/display/printed_page.h"
#include "platform/display/sharp_scale.h"
#include "platform/graphics.h"
#include "platform/web/dom_keys.h"

namespace pc::web {

namespace {

// Keys typed ahead of the program, beyond which more are dropped (a stuck key).
constexpr std::size_t TypeAhead = 64;
// Print Screen saves the picture the window saves: as a 4:3 monitor shows it, at twice the
// pages' width.
constexpr int ShotWidth = 1280;
constexpr int ShotHeight = 960;

// The canvas takes the bytes red, green, blue and alpha, which an Abgr picture holds in that
// order on a little-endian machine (WebAssembly is one): the page reads the pixels where
// the program drew them.
static_assert(std::endian::native == std::endian::little);
constexpr display::PixelOrder CanvasOrder = display::PixelOrder::Abgr;

const std::uint8_t* Bytes(const display::Frame& frame) {
  return reinterpret_cast<const std::uint8_t*>(frame.pixels.data());
}

// The page's side of the canvas, the waits and the downloads (web/vektaris-*.js). The
// bodies are JavaScript that clang-format reads as C++: they use == rather than === and
// functions rather than arrows, which it would split.

// The picture on view as the program drew it, unscaled. The page is handed a way to read
// it, which it does only when asked (its tests): the picture stays where it is until the
// next one, and the view of the memory is made afresh at each reading, as the memory may
// have grown.
EM_JS(void, JsShowFrame, (const std::uint8_t* rgba, int width, int height), {
  Module.page.showFrame(
      function() { return HEAPU8.subarray(rgba, rgba + width * height * 4); }, width, height);
});

// The picture at the size the page shows it, in the canvas's own device pixels: the canvas
// copies it from the program's memory, with no copy of its own between.
EM_JS(void, JsShowScaled, (const std::uint8_t* rgba, int width, int height), {
  Module.page.showScaled(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4), width,
                         height);
});

EM_JS(int, JsScreenWidth, (), { return Module.page.screenSize()[0]; });
EM_JS(int, JsScreenHeight, (), { return Module.page.screenSize()[1]; });

EM_JS(void, JsLeftGraphics, (), { Module.page.leftGraphics(); });

EM_JS(void, JsDownloadFrame, (const std::uint8_t* rgba, int width, int height), {
  Module.page.downloadScreen(HEAPU8.slice(rgba, rgba + width * height * 4), width, height);
});

EM_JS(void, JsMessage, (const char* text, int length), {
  Module.page.message(String.fromCharCode.apply(null, HEAPU8.subarray(text, text + length)));
});

// `dialog`: the page opens the browser's print dialog on the picture, at `dpi_x` by
// `dpi_y` dots an inch.
EM_JS(void, JsPrintFile,
      (const char* data, int size, const std::uint8_t* dots, int width, int height, int dpi_x,
       int dpi_y, int dialog),
      {
        Module.page.printFile(HEAPU8.slice(data, data + size),
                              dots ? HEAPU8.slice(dots, dots + width * height) : null, width,
                              height, dpi_x, dpi_y, dialog != 0);
      });

EM_JS(void, JsFrameDrawn, (double draw_ms), { Module.page.frameDrawn(draw_ms); });

EM_JS(void, JsImageShown, (), { Module.page.imageShown(); });

// `for_key`: the program waits for input (not a delay), having dealt with every key so far.
EM_ASYNC_JS(void, JsWaitForKey, (int timeout_ms, int for_key),
            { await Module.page.waitForKey(timeout_ms, for_key != 0); });

EM_ASYNC_JS(void, JsNextRefresh, (), { await Module.page.nextRefresh(); });

EM_ASYNC_JS(int, JsStoreFiles, (), { return (await Module.page.storeFiles()) ? 1 : 0; });

}  // namespace

void WebHost::Attach(Machine& machine) {
  machine_ = &machine;
  presentation_.emplace(static_cast<display::DisplayPort&>(*this), machine.screen,
                        machine.graphics);
}

bool WebHost::KeyEvent(std::string_view code, std::string_view key, int modifiers) {
  const std::optional<KeyCode> translated = TranslateDomKey(code, key, modifiers);
  if (!translated) return false;
  if (typed_.size() < TypeAhead) typed_.push_back(*translated);
  return true;
}

// ---- The policy's port ----

std::uint64_t WebHost::NowMs() const {
  return static_cast<std::uint64_t>(emscripten_get_now());
}

void WebHost::Show(const display::View& view) {
  display::RenderShown(machine_->screen, machine_->graphics, view.picture, frame_, CanvasOrder);
  JsShowFrame(Bytes(frame_), frame_.width, frame_.height);
  ShowScaled();
}

void WebHost::ShowScaled() {
  if (frame_.width == 0) return;
  const int width = JsScreenWidth(), height = JsScreenHeight();
  if (width <= 0 || height <= 0) return;
  display::ScaleSharp(frame_, width, height, scaled_);
  JsShowScaled(Bytes(scaled_), scaled_.width, scaled_.height);
}

void WebHost::ModeSwitched() {
  if (!machine_->graphics.GraphicsShown()) JsLeftGraphics();
}

bool WebHost::PumpEvents() {
  const bool any = !typed_.empty();
  while (!typed_.empty()) {
    machine_->keyboard.Push(typed_.front());
    typed_.pop_front();
  }
  return any;
}

bool WebHost::WaitForEvent(int timeout_ms, bool for_key) {
  JsWaitForKey(timeout_ms, for_key ? 1 : 0);
  resumed_ms_ = emscripten_get_now();
  return PumpEvents();
}

void WebHost::WaitForRefresh() {
  JsNextRefresh();
  resumed_ms_ = emscripten_get_now();
}

void WebHost::FlipDrawn() {
  JsFrameDrawn(emscripten_get_now() - resumed_ms_);
}

void WebHost::FlipShown(bool /*paced*/) {
  JsImageShown();
}

// ---- Host ----

void WebHost::FetchKeys(Keyboard& keyboard, bool wait) {
  presentation_->FetchKeys(keyboard, wait);
  resumed_ms_ = emscripten_get_now();
}

void WebHost::Delay(int delay_ms) {
  presentation_->Delay(delay_ms);
  resumed_ms_ = emscripten_get_now();
}

void WebHost::DisplayChanged() {
  if (presentation_) presentation_->DisplayChanged();
  resumed_ms_ = emscripten_get_now();
}

void WebHost::PrintFileWritten(std::string_view name) {
  const std::string path(name);
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return;
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  // The page keeps what it offers; the file itself would only fill the browser's storage.
  std::remove(path.c_str());
  OfferPrint(bytes, false);
}

void WebHost::PrintByBrowser(std::string_view bytes) {
  OfferPrint(bytes, true);
}

void WebHost::OfferPrint(std::string_view bytes, bool print_dialog) {
  std::string error;
  const std::optional<display::PrintedPage> page = display::DecodePrintStream(bytes, error);
  JsPrintFile(bytes.data(), static_cast<int>(bytes.size()), page ? page->dots.data() : nullptr,
              page ? page->width : 0, page ? page->height : 0, page ? page->dots_per_inch_x : 0,
              page ? page->dots_per_inch_y : 0, print_dialog ? 1 : 0);
}

void WebHost::ConsoleText(std::string_view text) {
  if (machine_ == nullptr || !machine_->graphics.GraphicsShown()) return;
  // While graphics hides the text screen, what the program says (a printer that is not
  // ready) goes to the page's message line, a line at a time.
  for (const char c : text) {
    if (c == '\n' || c == '\r') {
      if (console_line_.find_first_not_of(' ') != std::string::npos)
        JsMessage(console_line_.data(), static_cast<int>(console_line_.size()));
      console_line_.clear();
    } else if (console_line_.size() < 255) {
      console_line_.push_back(c);
    }
  }
}

bool WebHost::StoreFiles() {
  return JsStoreFiles() != 0;
}

std::string WebHost::ScreenText() const {
  std::string text;
  if (machine_ == nullptr) return text;
  for (int row = 1; row <= TextRows; ++row) {
    for (int column = 1; column <= TextColumns; ++column) {
      const std::uint8_t c = machine_->screen.At(column, row).character;
      text.push_back(c < ' ' || c > '~' ? ' ' : static_cast<char>(c));
    }
    text.push_back('\n');
  }
  return text;
}

void WebHost::Screenshot() {
  if (machine_ == nullptr) return;
  display::View view = presentation_->CurrentView(NowMs());
  view.picture.look = {};
  display::Frame page;
  display::RenderShown(machine_->screen, machine_->graphics, view.picture, page, CanvasOrder);
  display::Frame shot;
  display::ScaleSharp(page, ShotWidth, ShotHeight, shot);
  JsDownloadFrame(Bytes(shot), shot.width, shot.height);
}

}  // namespace pc::web
