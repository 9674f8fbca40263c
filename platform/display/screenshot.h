// SPDX-License-Identifier: MIT
// Saving what the window shows as a PNG file.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/display/presenter.h"
#include "platform/png/png_file.h"

namespace pc::display {

// Writes the frame as an 8-bit RGB PNG to `path`: by default a new file, an existing entry
// never replaced. False when it cannot be written (a partial file the writer made is
// removed).
bool WritePng(const std::filesystem::path& path, const Frame& frame,
              png::Placement placement = png::Placement::CreateNew);

// Saves the frame as vektaris-NNN.png in `folder` under the first number from 001 up
// that no file uses yet, and returns the file name; nothing when it cannot be saved.
std::optional<std::string> SaveScreenshot(const std::filesystem::path& folder, const Frame& frame);

}  // namespace pc::display
