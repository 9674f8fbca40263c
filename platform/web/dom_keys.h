// SPDX-License-Identifier: MIT
// The page's key events: a DOM KeyboardEvent's `code` (the key's place) and `key` (what the
// layout makes of it), mapped to the keyboard's keys of the shared key table.
#pragma once

#include <optional>
#include <string_view>

#include "platform/display/key_table.h"
#include "platform/pc_types.h"

namespace pc::web {

// Modifier bits as the page passes them.
inline constexpr int ModShift = 1, ModControl = 2, ModAlt = 4, ModCapsLock = 8, ModAltGraph = 16;

// The keyboard key of an event; nothing for keys the PC keyboard lacks. Letters follow the
// layout: a `key` that is a Latin letter names the key, otherwise its place does.
std::optional<display::Key> KeyFromDom(std::string_view code, std::string_view key);

// The PC code of a key event, or nothing. A press that types is the character `key` names
// (the layout's), one the screen's code page lacks gives nothing; every other press, and
// Alt and Ctrl combinations, go by the key (see display::TranslateKey).
std::optional<KeyCode> TranslateDomKey(std::string_view code, std::string_view key, int modifiers);

}  // namespace pc::web
