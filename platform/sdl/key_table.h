// SPDX-License-Identifier: MIT
// The window's keys: SDL key events mapped to the keyboard's keys and translated by the key
// table that every front end shares (platform/display). Letters are found by the key symbol,
// which follows the keyboard layout; every other key by its place (the scan code).
// What a press types comes from SDL's text input instead (platform/sdl/typing.h).
#pragma once

#include <SDL.h>

#include <optional>

#include "platform/display/key_table.h"
#include "platform/pc_types.h"

namespace pc::window {

// The keyboard key of an SDL key event; nothing for keys the PC keyboard lacks (and for
// modifier keys on their own).
std::optional<display::Key> KeyFromSdl(const SDL_Keysym& keysym);

// SDL's modifier bits as the key table's modifiers; either Alt counts as Alt.
display::KeyModifiers ModifiersFromSdl(Uint16 modifiers);

// The PC code of a key event as the key table gives it, or nothing (see
// display::TranslateKey).
std::optional<KeyCode> TranslateKey(const SDL_Keysym& keysym);

}  // namespace pc::window
