// SPDX-License-Identifier: MIT
// What the desktop knows the window by: its class (WM_CLASS on X11, the app id on
// Wayland), which is the desktop entry's name so that a task bar matches the two, and the
// program's icon, built in from desktop/icons so that it shows without an installed theme.
#pragma once

#include <SDL.h>

namespace pc::window {

// The desktop entry's name, and the window's class.
inline constexpr const char* WindowClass = "org.vektaris.Vektaris";

// Names the program for SDL's video drivers; before SDL_Init. A class the user set for SDL
// in the environment is kept.
void NameTheProgram();

// Gives `window` the program's icon; a window without one keeps the desktop's default.
void SetWindowIcon(SDL_Window* window);

}  // namespace pc::window
