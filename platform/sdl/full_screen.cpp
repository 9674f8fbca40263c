// SPDX-License-Identifier: MIT
#include "platform/sdl/full_screen.h"

#include <SDL_syswm.h>

#include <string_view>

namespace pc::window {

bool NeedsOwnFullScreen(SDL_Window* window) {
  const char* driver = SDL_GetCurrentVideoDriver();
  // SDL gives a null name while no video driver is running. It must be tested first, since a
  // string_view cannot be made from null.
  if (driver == nullptr || std::string_view(driver) != "x11") return false;
  int top = 0, left = 0, bottom = 0, right = 0;
  // SDL returns 0 on success, so a failed query counts as unframed, as do four zero borders; one
  // border above zero is enough for framed.
  const bool framed = SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) == 0 &&
                      (top > 0 || left > 0 || bottom > 0 || right > 0);
  return !framed;
}

std::optional<SDL_Point> WindowPositionOnScreen(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  // SDL reads this version to know the layout of `info`, so it must be filled in before the query.
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
    return std::nullopt;
  Display* display = info.info.x11.display;
  const Window root = DefaultRootWindow(display);
  int x = 0, y = 0;
  Window child = 0;
  // Translates the window's own corner (0, 0) into root coordinates.
  if (XTranslateCoordinates(display, info.info.x11.window, root, 0, 0, &x, &y, &child) == 0)
    return std::nullopt;
  return SDL_Point{x, y};
#else
  static_cast<void>(window);
  return std::nullopt;
#endif
}

}  // namespace pc::window
