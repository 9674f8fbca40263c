// SPDX-License-Identifier: MIT
// The window front end's host: an SDL2 window that shows the text screen or the visual
// graphics page as a 4:3 PC monitor would, and turns real key presses into PC keys.
//
// Everything runs on the program's own thread. When the window shows what and how long the
// program waits is the presentation policy's (display/presentation.h); the window pumps
// SDL's events, waits for them, shows a picture and reads SDL's clock.
//
// The picture is scaled sharp (display/sharp_scale.h) into the largest 4:3 area of the
// window or the screen, with black bars around it.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/presentation.h"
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

class WindowHost final : public Host, private display::DisplayPort {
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
  // The policy's port.
  bool PumpEvents() override;
  bool WaitForEvent(int timeout_ms, bool for_key) override;
  void Show(const display::View& view) override;
  void WaitForRefresh() override;
  std::uint64_t NowMs() const override;
  std::string Overlay(std::uint64_t now_ms) const override;
  std::uint64_t OverlayChangesAt(std::uint64_t now_ms) const override;
  void FlipShown(bool paced) override;
  void ModeSwitched() override;

  bool HandleEvent(const SDL_Event& event);
  // Hands the keys typed so far to the program; true when there were any.
  bool Deliver();
  // The screens, with the message line when `with_message`.
  void RenderView(const display::View& view, bool with_message, display::Frame& frame) const;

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

  Machine* machine_ = nullptr;
  std::optional<display::Presentation> presentation_;  // once attached
  display::Frame frame_;
  display::Frame scaled_;  // frame_ at the size it is shown
  // Full screen where no window manager does it: the window is moved over the screen
  // itself, and this is where it stood.
  bool own_full_screen_ = false;
  SDL_Rect windowed_{};
  MessageLine message_;

  std::FILE* latency_log_ = nullptr;
  std::vector<std::pair<SDL_Keycode, std::uint64_t>> pending_keys_;  // key, counter at read

  bool dropping_keys_ = false;  // while the computing screen is let be read (LetBeRead)
  Typing typing_;
  std::vector<KeyCode> typed_;                  // keys of the events just read, not yet handed over
  SDL_Keycode last_key_symbol_ = SDLK_UNKNOWN;  // the press they came from, for the log
};

}  // namespace pc::window
