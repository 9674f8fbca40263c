// SPDX-License-Identifier: MIT
// The window front end's host: an SDL2 window that shows the text screen or the visual
// graphics page as a 4:3 PC monitor would, and turns real key presses into PC keys.
//
// Everything runs on the program's own thread. The window is brought up to date whenever
// the program tests for a key, waits for one or pauses; a page flip that answers a key is
// shown at once, at the next display refresh. Images that come without a key (automatic
// turning) are shown about ten a second, each for long enough to be seen, with the page
// that was on view, and what the program last wrote on it, kept on view in between. A key
// test that finds nothing, with nothing new drawn since the previous test, waits for the
// next event until the picture changes by itself (the cursor's next blink), so that an
// idle program sleeps.
//
// The picture is scaled sharp (display/sharp_scale.h) into the largest 4:3 area of the
// window or the screen, with black bars around it.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/display/presenter.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/sdl/message_line.h"
#include "platform/sdl/typing.h"
#include "platform/text_screen.h"

namespace pc::window {

// EGA/VGA, unless VEKTARIS_ADAPTER=herc asks for the Hercules.
Adapter AdapterFromEnvironment();

// Writes the text screen's rows that are not blank to `out`, trailing blanks cut: after
// the window has closed, a message the program left on the screen is still read.
void EchoTextScreen(const TextScreen& screen, std::FILE* out);

class WindowHost final : public Host {
 public:
  WindowHost() = default;
  ~WindowHost() override;
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;

  // Why the window could not be opened.
  enum class OpenFailure {
    NoDisplay,       // no display to open it on (no DISPLAY or WAYLAND_DISPLAY, no console)
    DisplayRefused,  // a display is named, but it does not answer or refuses the window
  };
  // Opens the window titled "Vektaris". False, with the kind of failure in `failure` and
  // the reason in `error`, when it cannot be opened.
  bool Open(std::string& error, OpenFailure& failure);
  // The machine whose screens the window shows; before the program runs.
  void Attach(Machine& machine);

  void FetchKeys(Keyboard& keyboard, bool wait) override;
  void Delay(int delay_ms) override;
  void DisplayChanged() override;
  void ConsoleText(std::string_view text) override;
  // A notice of the front end's own over the picture, for a few seconds.
  void Notice(std::string_view text);
  void PrintFileWritten(std::string_view name) override;
  void PrintFileNotSaved(std::string_view name) override;
  void LetBeRead(int min_ms) override;

 private:
  // What is on view; the window is drawn again only when this changes.
  struct View {
    display::Shown picture;
    std::string message;
    friend bool operator==(const View&, const View&) = default;
  };

  View CurrentView(std::uint64_t now_ms) const;
  void RenderView(const View& view, bool with_message, display::Frame& frame) const;
  bool PresentIfChanged();
  void Present();
  void PresentView(const View& view);
  void PaceToRefresh();
  // Holds an image that came without a key until its turn; false when a key came first.
  bool PaceUnpromptedImage(int previous_page);

  // Handles every queued event; true when a key went into the keyboard.
  bool PumpEvents(Keyboard& keyboard);
  // Waits up to `timeout_ms` for one event and handles it.
  bool WaitForEvent(int timeout_ms, Keyboard& keyboard);
  bool HandleEvent(const SDL_Event& event, Keyboard& keyboard);
  // Hands the keys typed so far to the program; true when there were any.
  bool Deliver(Keyboard& keyboard);
  // Milliseconds until the view changes by itself (blink, message ending); capped.
  int TimeToNextChange(std::uint64_t now_ms) const;

  void SaveScreen();
  void ToggleFullScreen();
  void LogLatency();
  // A page flip's time in the latency log; `paced` when it waited for its turn.
  void LogFlip(bool paced);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int texture_width_ = 0, texture_height_ = 0;
  bool vsync_ = false;  // reported in the latency log
  int refresh_hz_ = 60;
  std::uint64_t last_flip_counter_ = 0;
  std::uint64_t first_flip_counter_ = 0;
  std::uint64_t flips_ = 0;
  std::uint64_t last_image_ms_ = 0;  // when the last page flip went on view
  int keys_since_flip_ = 0;          // keys handed to the program since that flip

  Machine* machine_ = nullptr;
  display::Frame frame_;
  display::Frame scaled_;  // frame_ at the size it is shown
  View shown_;
  bool shown_valid_ = false;             // false: draw again at the next chance
  std::uint64_t tested_generation_ = 0;  // drawing state at the previous key test
  bool tested_graphics_ = false;
  bool graphics_before_change_ = false;  // to tell page flips from mode switches
  int page_before_change_ = 0;           // the page on view before a flip
  // Full screen where no window manager does it: the window is moved over the screen
  // itself, and this is where it stood.
  bool own_full_screen_ = false;
  SDL_Rect windowed_{};
  MessageLine message_;

  std::FILE* latency_log_ = nullptr;
  std::vector<std::pair<SDL_Keycode, std::uint64_t>> pending_keys_;  // key, counter at read

  Typing typing_;
  std::vector<KeyCode> typed_;                  // keys of the events just read, not yet handed over
  SDL_Keycode last_key_symbol_ = SDLK_UNKNOWN;  // the press they came from, for the log
};

}  // namespace pc::window
