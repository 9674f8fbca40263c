// SPDX-License-Identifier: MIT
// The web page's host: the text screen or the visual graphics page drawn into the page's
// canvas, keys from the page's keyboard events, and waits that give the browser its turn.
//
// The program runs on the page's only thread. Its waits (for a key, a delay, the next
// display refresh) suspend it and return to the browser (Emscripten's Asyncify), so the
// page stays responsive and an idle program uses no processor time. When the canvas shows
// what and how long the program waits is the presentation policy's, the window's own
// (display/presentation.h): the page takes its keys, waits, draws and reads its clock.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "platform/display/presentation.h"
#include "platform/display/presenter.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/machine.h"

namespace pc::web {

class WebHost final : public Host, private display::DisplayPort {
 public:
  WebHost() = default;
  WebHost(const WebHost&) = delete;
  WebHost& operator=(const WebHost&) = delete;

  // The machine whose screens the canvas shows; before the program runs.
  void Attach(Machine& machine);

  // A key event of the page (see dom_keys.h). True when the program takes the key, so
  // that the page keeps it from the browser.
  bool KeyEvent(std::string_view code, std::string_view key, int modifiers);
  // Hands the page the screen as now on view, with blinking things shown, as a PNG to
  // download.
  void Screenshot();
  // Draws the picture on view again at the size the page now shows it (a resize, a zoom).
  void ShowScaled();
  // The characters of the text screen, 25 rows of 80 separated by line ends, for the page's
  // tests to read what the program shows.
  std::string ScreenText() const;

  void FetchKeys(Keyboard& keyboard, bool wait) override;
  void Delay(int delay_ms) override;
  void DisplayChanged() override;
  void ConsoleText(std::string_view text) override;
  bool StoreFiles() override;
  // The print file goes to the page for download, and leaves the browser's storage.
  void PrintFileWritten(std::string_view name) override;
  // A page the program printed on the page's printer: the page offers it as the print file
  // does and opens the browser's print dialog on its picture.
  void PrintByBrowser(std::string_view bytes);

 private:
  // The policy's port.
  bool PumpEvents() override;
  bool WaitForEvent(int timeout_ms, bool for_key) override;
  void Show(const display::View& view) override;
  void WaitForRefresh() override;
  std::uint64_t NowMs() const override;
  void FlipDrawn() override;
  void FlipShown(bool paced) override;
  void ModeSwitched() override;

  void OfferPrint(std::string_view bytes, bool print_dialog);
  Machine* machine_ = nullptr;
  std::optional<display::Presentation> presentation_;  // once attached
  display::Frame frame_;       // the picture on view, in the canvas's order; the page reads it
  display::Frame scaled_;      // frame_ at the canvas's size in device pixels
  std::deque<KeyCode> typed_;  // keys of the page not yet in the keyboard
  std::string console_line_;   // console text collected while graphics is shown
  double resumed_ms_ = 0;      // when the program last got control back
};

}  // namespace pc::web
