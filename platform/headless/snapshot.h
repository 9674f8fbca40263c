// SPDX-License-Identifier: MIT
// Snapshots of the virtual PC as files: NAME.screen (the text screen, its attributes, the
// cursor, window and attribute of the console, as UTF-8 text) and, while graphics mode is
// shown, NAME.png (the visual page, palette-indexed with the 16 standard colours).
#pragma once

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/machine.h"
#include "platform/text_screen.h"

namespace pc::headless {

// The Unicode text of one code-page byte as UTF-8; 0 and 32 both read as a blank.
std::string_view CodePageUtf8(std::uint8_t byte);

// The .screen text: "mode text|graphics", 25 rows of characters, 25 rows of attributes in
// uppercase hex, "cursor C R" (screen cell), "window L T R B", "attribute XX".
std::string ScreenText(const pc::TextScreen& screen, const pc::Console& console,
                       bool graphics_shown);

// The PNG file of `pixels` (width x height colour numbers, of which only the low four bits
// count), palette-indexed with the 16 standard colours. False with `error` set when it is
// not a picture.
bool EncodeIndexedPng(int width, int height, const std::uint8_t* pixels, std::string& bytes,
                      std::string& error);

// Writes that file. False with `error` set when it cannot be written.
bool WriteIndexedPng(const std::filesystem::path& file, int width, int height,
                     const std::uint8_t* pixels, std::string& error);

// Writes DIR/NAME.screen and, in graphics mode, DIR/NAME.png. A file that cannot be written
// is reported on `errors` and the run goes on.
void WriteSnapshot(const pc::Machine& machine, const std::filesystem::path& dir,
                   const std::string& name, std::ostream& errors);

}  // namespace pc::headless
