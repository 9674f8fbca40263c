// SPDX-License-Identifier: MIT
// How the window goes full screen. A window manager, or a Wayland compositor, carries out
// SDL's full-screen request. A bare X server (no window manager: a kiosk, a test) changes
// nothing on the screen, although SDL then reports the window as full screen; there the
// window itself is moved over the whole screen, and put back where it stood when leaving.
#pragma once

#include <SDL.h>

#include <optional>

namespace pc::window {

// True when the window must be moved over the screen by the program itself: on X11, with a
// window that no window manager frames. Elsewhere (Wayland, whose windows draw their own
// frame or none, the console) SDL's own full screen works.
bool NeedsOwnFullScreen(SDL_Window* window);

// Where the window stands on the screen, asked of the X server itself: SDL's copy misses
// a move to (0, 0) that comes before any other (it compares with a zeroed last position).
// Nothing when the window is not an X11 one or the server does not say.
std::optional<SDL_Point> WindowPositionOnScreen(SDL_Window* window);

}  // namespace pc::window
