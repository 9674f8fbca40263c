// The window's keys: SDL key symbols with their modifiers, mapped to the keyboard's keys
// and translated by the key table that every front end shares (platform/display).
//
// Letters come from the key symbol, which follows the keyboard layout; every other key
// is taken by what it is. The window reads only key-down events and never text input.
#pragma once

#include <SDL.h>

#include <optional>

#include "platform/display/key_table.h"
#include "platform/pc_types.h"

namespace pc::window {

// The keyboard key of an SDL key symbol; nothing for keys the PC keyboard lacks (and for
// modifier keys on their own).
std::optional<display::Key> KeyFromSdl(SDL_Keycode sym);

// The PC code of a key press, or nothing (see display::TranslateKey).
std::optional<KeyCode> TranslateKey(SDL_Keycode sym, Uint16 modifiers);

}  // namespace pc::window
