// The printed page of a print file: the ESC/P stream that printing the graph writes (reset,
// line spacing, 8-dot bit-image lines, line ends, the closing ESC FF) laid out as the paper
// would show it. Each bit-image line is a row of 8 dots; its data bytes go left to right,
// bit 7 the top dot. Line feeds move the paper by the line spacing in 1/72 inch, which is
// one dot row of the 8-dot image, so a page printed with spacing 8 shows its lines
// abutting. The page starts at the top of the first bit-image line: the blank lines of the
// header are margin, not picture.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pc::display {

struct PrintedPage {
  int width = 0, height = 0;
  std::vector<std::uint8_t> dots;  // 1 = ink, row by row
};

// The page, or nothing with `error` saying what a printer would not understand in the
// stream (naming the byte offset).
std::optional<PrintedPage> DecodePrintStream(std::string_view stream, std::string& error);

}  // namespace pc::display
