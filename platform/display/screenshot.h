// Saving what the window shows as a PNG file.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/display/presenter.h"

namespace pc::display {

// Writes the frame as an 8-bit RGB PNG to a new file `path`; an existing file is never
// replaced. False when the file exists or cannot be written (a partial file is removed).
bool WritePng(const std::filesystem::path& path, const Frame& frame);

// Saves the frame as vektaris-NNN.png in `folder` under the first number from 001 up
// that no file uses yet, and returns the file name; nothing when it cannot be saved.
std::optional<std::string> SaveScreenshot(const std::filesystem::path& folder, const Frame& frame);

}  // namespace pc::display
