// SPDX-License-Identifier: MIT
// The SDL2 window: opening it, showing the screens, reading the keys.
#include "platform/sdl/window_host.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "platform/display/screenshot.h"
#include "platform/display/sharp_scale.h"
#include "platform/graphics.h"
#include "platform/sdl/full_screen.h"
#include "platform/sdl/window_identity.h"

namespace pc::window {

namespace {

// The window's size is reckoned in a 4:3 PC monitor's 640 x 480.
constexpr int MonitorWidth = 640;
constexpr int MonitorHeight = 480;
// Print Screen saves the picture as a 4:3 monitor shows it, at twice the pages' width.
constexpr int ShotWidth = 1280;
constexpr int ShotHeight = 960;

// The display that was asked for, as the user named it, for the error message.
std::string DisplayName() {
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const char* x11 = std::getenv("DISPLAY");
  if (x11 != nullptr) return x11;
  if (wayland != nullptr) return std::string("wayland:") + wayland;
  return "(chosen by SDL_VIDEODRIVER)";
}

}  // namespace

Adapter AdapterFromEnvironment() {
  const char* value = std::getenv("VEKTARIS_ADAPTER");
  return value != nullptr && std::string_view(value) == "herc" ? Adapter::Hercules
                                                               : Adapter::EgaVga;
}

void EchoTextScreen(const TextScreen& screen, std::FILE* out) {
  for (int row = 1; row <= TextRows; ++row) {
    std::string line;
    for (int column = 1; column <= TextColumns; ++column)
      line.push_back(static_cast<char>(screen.At(column, row).character));
    const std::size_t end = line.find_last_not_of(" \0", std::string::npos, 2);
    if (end == std::string::npos) continue;
    line.resize(end + 1);
    std::fprintf(out, "%s\n", line.c_str());
  }
  std::fflush(out);
}

WindowHost::~WindowHost() {
  if (latency_log_ != nullptr) {
    if (flips_ > 1) {
      const double seconds = static_cast<double>(last_flip_counter_ - first_flip_counter_) /
                             static_cast<double>(SDL_GetPerformanceFrequency());
      std::fprintf(latency_log_, "# %llu page flips in %.2f s\n",
                   static_cast<unsigned long long>(flips_), seconds);
    }
    std::fclose(latency_log_);
  }
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  SDL_Quit();
}

bool WindowHost::Open(std::string& error, OpenFailure& failure) {
  // Without a desktop session only the console's own display can show a window; the
  // drivers that draw into memory are for tests and are used only when asked for.
  const bool driver_chosen = std::getenv("SDL_VIDEODRIVER") != nullptr;
  const bool desktop =
      std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
  if (!driver_chosen && !desktop) SDL_SetHint(SDL_HINT_VIDEODRIVER, "KMSDRM");
  NameTheProgram();
  // From here on a failure is the named display's (or the chosen driver's) refusal.
  failure = desktop || driver_chosen ? OpenFailure::DisplayRefused : OpenFailure::NoDisplay;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    error = failure == OpenFailure::DisplayRefused
                ? "cannot open the display " + DisplayName() + ": " + SDL_GetError()
                : std::string(
                      "no display: DISPLAY and WAYLAND_DISPLAY are not set, and the "
                      "console has none (") +
                      SDL_GetError() + ")";
    return false;
  }
  const char* current = SDL_GetCurrentVideoDriver();
  const std::string_view driver = current != nullptr ? current : "";
  if (!driver_chosen && (driver == "offscreen" || driver == "dummy" || driver == "evdev")) {
    error = desktop ? "the display " + DisplayName() + " does not answer"
                    : std::string("no display to open the window on");
    return false;
  }
  // The picture is scaled by ourselves and copied pixel for pixel.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");

  // One and a half times 640 x 480 when the desktop has room for it.
  int width = MonitorWidth * 3 / 2, height = MonitorHeight * 3 / 2;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && (usable.w < width || usable.h < height)) {
    width = MonitorWidth;
    height = MonitorHeight;
  }
  window_ = SDL_CreateWindow("Vektaris", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                             height, SDL_WINDOW_RESIZABLE);
  if (window_ == nullptr) {
    error = std::string("cannot open the window: ") + SDL_GetError();
    return false;
  }
  SDL_SetWindowMinimumSize(window_, MonitorWidth / 2, MonitorHeight / 2);
  SetWindowIcon(window_);
  // The picture is scaled by ourselves, so the window only needs its pixels copied: the
  // software renderer into the window's own framebuffer does that without a GL context,
  // whose driver threads (a software GL wakes a pool of them at every present) would cost
  // more while idle than the copy does.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (renderer_ == nullptr) {
    error = std::string("cannot draw in the window: ") + SDL_GetError();
    return false;
  }
  SDL_RendererInfo info;
  vsync_ =
      SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  SDL_DisplayMode mode;
  if (SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0)
    refresh_hz_ = mode.refresh_rate;
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderPresent(renderer_);
  // What a press types comes from text input, which follows the keyboard layout.
  SDL_StartTextInput();

  if (const char* log = std::getenv("VEKTARIS_LATENCY_LOG"); log != nullptr && *log != '\0')
    latency_log_ = std::fopen(log, "w");
  if (latency_log_ != nullptr)
    std::fprintf(latency_log_, "# renderer %s, vsync %s, refresh %d Hz\n", info.name,
                 vsync_ ? "on" : "off", refresh_hz_);
  return true;
}

void WindowHost::Attach(Machine& machine) {
  machine_ = &machine;
  presentation_.emplace(static_cast<display::DisplayPort&>(*this), machine.screen,
                        machine.graphics);
}

// ---- What is on view ----

std::uint64_t WindowHost::NowMs() const {
  return SDL_GetTicks64();
}

std::string WindowHost::Overlay(std::uint64_t now_ms) const {
  return std::string(message_.Current(now_ms));
}

std::uint64_t WindowHost::OverlayChangesAt(std::uint64_t now_ms) const {
  return message_.ExpiresAt(now_ms);
}

void WindowHost::RenderView(const display::View& view, bool with_message,
                            display::Frame& frame) const {
  display::RenderShown(machine_->screen, machine_->graphics, view.picture, frame);
  if (with_message && !view.overlay.empty())
    display::DrawOverlayLine(view.overlay, machine_->graphics.GetAdapter(), frame);
}

void WindowHost::Show(const display::View& view) {
  RenderView(view, true, frame_);

  int out_width = 0, out_height = 0;
  if (SDL_GetRendererOutputSize(renderer_, &out_width, &out_height) != 0)
    SDL_GetWindowSize(window_, &out_width, &out_height);
  const display::Placement place = display::FitFourByThree(out_width, out_height);
  SDL_RenderClear(renderer_);
  if (place.width > 0) {
    display::ScaleSharp(frame_, place.width, place.height, scaled_);
    if (texture_ == nullptr || texture_width_ != scaled_.width ||
        texture_height_ != scaled_.height) {
      if (texture_ != nullptr) SDL_DestroyTexture(texture_);
      texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                   scaled_.width, scaled_.height);
      texture_width_ = scaled_.width;
      texture_height_ = scaled_.height;
    }
    if (texture_ != nullptr) {
      SDL_UpdateTexture(texture_, nullptr, scaled_.pixels.data(),
                        scaled_.width * static_cast<int>(sizeof(std::uint32_t)));
      const SDL_Rect target{place.x, place.y, place.width, place.height};
      SDL_RenderCopy(renderer_, texture_, nullptr, &target);
    }
  }
  SDL_RenderPresent(renderer_);
}

// Page flips are held to the monitor's refresh rate, so that automatic turning runs at the
// same pace on every machine, also where the driver does not wait for the display refresh
// (or claims to and does not). With a real vsync the present itself waits longer than
// this, which is why the interval is a little shorter than one refresh.
void WindowHost::WaitForRefresh() {
  const std::uint64_t frequency = SDL_GetPerformanceFrequency();
  const std::uint64_t period = frequency * 9 / 10 / static_cast<std::uint64_t>(refresh_hz_);
  const std::uint64_t now = SDL_GetPerformanceCounter();
  const std::uint64_t due = last_flip_counter_ + period;
  if (last_flip_counter_ != 0 && now < due)
    SDL_Delay(static_cast<Uint32>((due - now) * 1000 / frequency));
  last_flip_counter_ = SDL_GetPerformanceCounter();
  if (first_flip_counter_ == 0) first_flip_counter_ = last_flip_counter_;
  ++flips_;
}

void WindowHost::FlipShown(bool paced) {
  LogFlip(paced);
  LogLatency();
}

void WindowHost::ModeSwitched() {
  pending_keys_.clear();
}

// ---- Host ----

void WindowHost::FetchKeys(Keyboard& keyboard, bool wait) {
  presentation_->FetchKeys(keyboard, wait);
}

void WindowHost::Delay(int delay_ms) {
  presentation_->Delay(delay_ms);
}

void WindowHost::DisplayChanged() {
  if (presentation_) presentation_->DisplayChanged();
}

void WindowHost::LetBeRead(int min_ms) {
  if (machine_ == nullptr || !presentation_) return;
  // Keys typed meanwhile only end the wait: they are dropped, not handed to the program.
  dropping_keys_ = true;
  const std::uint64_t deadline = NowMs() + static_cast<std::uint64_t>(std::max(min_ms, 0));
  presentation_->PresentIfChanged();
  for (;;) {
    if (PumpEvents()) break;
    presentation_->PresentIfChanged();
    const std::uint64_t now = NowMs();
    if (now >= deadline) break;
    const int wait_ms =
        std::min(static_cast<int>(deadline - now), presentation_->TimeToNextChange(now));
    if (WaitForEvent(wait_ms, false)) break;
  }
  dropping_keys_ = false;
  pending_keys_.clear();
}

void WindowHost::ConsoleText(std::string_view text) {
  if (machine_ == nullptr) return;
  message_.ConsoleText(text, machine_->graphics.GraphicsShown(), NowMs());
}

void WindowHost::PrintFileWritten(std::string_view name) {
  std::error_code error;
  const std::filesystem::path path = std::filesystem::absolute(std::filesystem::path(name), error);
  message_.AppendPath("Tisk ulozen do ", error ? std::string(name) : path.string(), NowMs());
}

void WindowHost::PrintFileNotSaved(std::string_view /*name*/) {
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::current_path(error);
  message_.AppendPath("Tisk nelze ulozit do ", error ? std::string(".") : folder.string(), NowMs());
}

// ---- Events ----

bool WindowHost::PumpEvents() {
  bool pushed = false;
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) pushed = HandleEvent(event) || pushed;
  // A press and the text it typed come in one go: once they are read, a press still waiting
  // for its text typed nothing.
  typing_.Settle();
  return pushed;
}

bool WindowHost::WaitForEvent(int timeout_ms, bool /*for_key*/) {
  SDL_Event event;
  if (SDL_WaitEventTimeout(&event, timeout_ms) == 0) return false;
  const bool pushed = HandleEvent(event);
  return PumpEvents() || pushed;
}

bool WindowHost::Deliver() {
  if (typed_.empty()) return false;
  if (dropping_keys_) {
    typed_.clear();
    return true;
  }
  for (const KeyCode key : typed_) {
    machine_->keyboard.Push(key);
    if (latency_log_ != nullptr)
      pending_keys_.emplace_back(last_key_symbol_, SDL_GetPerformanceCounter());
  }
  typed_.clear();
  return true;
}

bool WindowHost::HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      // Closing the window ends the program at once, as a normal end.
      throw ProgramHalt{0};
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
          event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
          event.window.event == SDL_WINDOWEVENT_RESTORED)
        presentation_->Invalidate();
      return false;
    case SDL_KEYDOWN: {
      const SDL_Keycode sym = event.key.keysym.sym;
      const Uint16 mod = event.key.keysym.mod;
      // The window's own keys never reach the program. F12 is the screenshot key that
      // desktops leave to the window, which take Print Screen for themselves.
      if (sym == SDLK_PRINTSCREEN || sym == SDLK_F12) {
        if (event.key.repeat == 0) SaveScreen();
        return false;
      }
      if (sym == SDLK_F11 ||
          ((sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (mod & KMOD_ALT) != 0)) {
        if (event.key.repeat == 0) ToggleFullScreen();
        return false;
      }
      last_key_symbol_ = sym;
      typing_.KeyDown(event.key.keysym, typed_);
      return Deliver();
    }
    case SDL_TEXTINPUT:
      typing_.TextInput(event.text.text, typed_);
      return Deliver();
    default:
      return false;
  }
}

// ---- The window's own commands ----

void WindowHost::Notice(std::string_view text) {
  message_.Note(text, NowMs());
  if (presentation_) presentation_->Invalidate();
}

void WindowHost::SaveScreen() {
  // The screen itself, without the message line, with blinking characters visible.
  display::View view = presentation_->CurrentView(NowMs());
  view.picture.look = {};
  display::Frame page;
  RenderView(view, false, page);
  display::Frame shot;
  display::ScaleSharp(page, ShotWidth, ShotHeight, shot);
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::current_path(error);
  const std::optional<std::string> name =
      error ? std::nullopt : display::SaveScreenshot(folder, shot);
  message_.Show(name ? "Obrazovka ulozena do " + *name : "Obrazovku nelze ulozit", NowMs());
  presentation_->PresentIfChanged();
}

// Full screen as platform/sdl/full_screen.h says.
void WindowHost::ToggleFullScreen() {
  if (own_full_screen_) {
    SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
    SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
    own_full_screen_ = false;
  } else if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
    SDL_SetWindowFullscreen(window_, 0);
  } else {
    SDL_Rect screen;
    const int display = std::max(SDL_GetWindowDisplayIndex(window_), 0);
    if (!NeedsOwnFullScreen(window_) || SDL_GetDisplayBounds(display, &screen) != 0) {
      SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
      SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
      if (const std::optional<SDL_Point> at = WindowPositionOnScreen(window_)) {
        windowed_.x = at->x;
        windowed_.y = at->y;
      }
      SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
      SDL_SetWindowPosition(window_, screen.x, screen.y);
      SDL_SetWindowSize(window_, screen.w, screen.h);
      SDL_RaiseWindow(window_);
      own_full_screen_ = true;
    }
  }
  presentation_->Invalidate();
}

void WindowHost::LogFlip(bool paced) {
  if (latency_log_ == nullptr) return;
  const double ms = static_cast<double>(last_flip_counter_ - first_flip_counter_) * 1000.0 /
                    static_cast<double>(SDL_GetPerformanceFrequency());
  std::fprintf(latency_log_, "flip %.3f ms%s\n", ms, paced ? " paced" : "");
  std::fflush(latency_log_);
}

void WindowHost::LogLatency() {
  if (latency_log_ == nullptr || pending_keys_.empty()) return;
  const std::uint64_t now = SDL_GetPerformanceCounter();
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  for (const auto& [sym, counter] : pending_keys_)
    std::fprintf(latency_log_, "%s %.3f ms\n", SDL_GetKeyName(sym),
                 static_cast<double>(now - counter) * 1000.0 / frequency);
  std::fflush(latency_log_);
  pending_keys_.clear();
}

}  // namespace pc::window
