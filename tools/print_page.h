// Reading a print file: the ESC/P stream that printing the graph writes (reset, line
// spacing, 8-dot bit-image lines, line ends, the closing ESC FF) as the page the printer
// would put on paper. Each bit-image line is a row of 8 dots; its data bytes go left to
// right, bit 7 the top dot. Line feeds move the paper by the line spacing in 1/72 inch,
// which is one dot row of the 8-dot image. The page starts at the top of the first
// bit-image line: the blank lines of the header are margin, not picture.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace printpage {

// The largest page read: far beyond any real one, and each side within what PNG takes.
inline constexpr std::int64_t MaxPageDots = 64LL << 20;
inline constexpr std::int64_t MaxPageSide = 1'000'000;

struct Page {
  int width = 0, height = 0;
  std::vector<unsigned char> dots;  // 1 = ink, row by row
};

// What the printer would not understand, and where.
struct ParseError {
  std::string message;
};

// The page of `stream`; throws ParseError for anything but a well-formed stream of one page.
Page ReadPage(std::string_view stream);

}  // namespace printpage
