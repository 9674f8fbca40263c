// SPDX-License-Identifier: MIT
// PNG files for every part of the program that writes one: the headless snapshots (palette
// colours), the window's screenshots (RGB) and the print preview of vektaris-prn2png.
// Encoding and placing the file are one step here, so that each writer gets the same care
// with the path it is given.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace pc::png {

struct Picture {
  enum class Colours { Indexed, Rgb };
  int width = 0, height = 0;
  Colours colours = Colours::Indexed;
  // Row by row without gaps: Indexed, one palette index a pixel; Rgb, red, green and blue.
  std::span<const std::uint8_t> pixels;
  // Indexed: red, green, blue of each entry, 1 to 256 entries; every index below it.
  std::span<const std::uint8_t> palette;
  // The picture's density in pixels per metre across and down, recorded in the file when
  // both are set, so that it prints at its own size.
  std::uint32_t pixels_per_metre_x = 0, pixels_per_metre_y = 0;
  // Indexed: only these bits of each pixel are its index, the others are not looked at, so
  // that a picture whose pixels carry more than the index needs no copy without them.
  std::uint8_t index_mask = 0xFF;
};

// The width and height PNG files may have here; wider or taller pictures are refused.
inline constexpr int MaxSide = 1'000'000;

// The bytes of the PNG file of `picture`; false with `error` set when it cannot be one
// (no pixels, a side beyond MaxSide, pixels or palette of the wrong size, an index outside
// the palette). An indexed picture is compressed for speed (platform/png/row_deflate.h).
bool Encode(const Picture& picture, std::string& bytes, std::string& error);

enum class Placement {
  // Whatever stands under the path takes the bytes, as any tool writes its output, and
  // nothing is emptied before the new content is complete: a new name or an ordinary file
  // gets a complete file written beside it and renamed into place (its permissions kept); a
  // link to an ordinary file has that file replaced the same way and stays a link; a device
  // or a FIFO (or a link to one) is written through, its open not waiting for a reader. A
  // link that leads nowhere is refused rather than followed to create a file. A failure
  // leaves the path as it was; nothing the writer did not create is removed.
  Replace,
  // The same for a new name or an ordinary file; anything else (a link, a device, a FIFO)
  // is refused and left alone. For outputs whose names the user did not give one by one.
  FileOnly,
  // A new file only: an existing entry of any kind is refused and left alone.
  CreateNew,
};

// Writes `bytes` to `path`. False with `error` set (a sentence without the path) on failure.
bool WriteFileBytes(const std::filesystem::path& path, std::string_view bytes, Placement placement,
                    std::string& error);

// Encode, then WriteFileBytes.
bool WritePng(const std::filesystem::path& path, const Picture& picture, Placement placement,
              std::string& error);

}  // namespace pc::png
