// SPDX-License-Identifier: MIT
// The printed page as a PNG file, through the one PNG encoder. A file of its own, so that
// a build that makes its pictures elsewhere (the web page's browser) needs no libpng.
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/display/printed_page.h"
#include "platform/png/png_file.h"

namespace pc::display {

namespace {

constexpr double MetresPerInch = 0.0254;

std::uint32_t DotsPerMetre(int dots_per_inch) {
  return static_cast<std::uint32_t>(std::lround(dots_per_inch / MetresPerInch));
}

}  // namespace

std::string EncodePagePng(const PrintedPage& page, std::string* error) {
  constexpr std::uint8_t PaperAndInk[6] = {255, 255, 255, 0, 0, 0};
  pc::png::Picture picture{page.width, page.height, pc::png::Picture::Colours::Indexed, page.dots,
                           PaperAndInk};
  if (page.dots_per_inch_x > 0 && page.dots_per_inch_y > 0) {
    picture.pixels_per_metre_x = DotsPerMetre(page.dots_per_inch_x);
    picture.pixels_per_metre_y = DotsPerMetre(page.dots_per_inch_y);
  }
  std::string bytes, why;
  if (page.width > pc::png::MaxSide || page.height > pc::png::MaxSide) {
    why = "page of " + std::to_string(page.width) + " x " + std::to_string(page.height) +
          " dots is too large for PNG (at most " + std::to_string(pc::png::MaxSide) + " a side)";
  } else if (pc::png::Encode(picture, bytes, why)) {
    return bytes;
  }
  if (error != nullptr) *error = why;
  return {};
}

}  // namespace pc::display
