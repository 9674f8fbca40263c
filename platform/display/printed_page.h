// SPDX-License-Identifier: MIT
// What the paper shows of a print: the ESC/P stream that printing the graph sends (reset,
// line spacing, 8-dot bit-image lines, line ends, the closing ESC FF) decoded into a page
// of dots, and that page as a black-on-white PNG at the stream's own dot density.
//
// Each bit-image line is a row of 8 dots; its data bytes go left to right, bit 7 the top
// dot. Line feeds move the paper by the line spacing in 1/72 inch, which is one dot row
// of the 8-dot image, so a page printed with spacing 8 shows its lines abutting. The page
// starts at the top of the first bit-image line: the blank lines of the header are margin,
// not picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pc::display {

struct PrintedPage {
  int width = 0, height = 0;
  int dots_per_inch_x = 0, dots_per_inch_y = 0;
  std::vector<std::uint8_t> dots;  // 1 = ink, row by row
};

// Length of the first complete page of `stream`, up to and including its closing ESC FF;
// 0 while the page is not complete. `error` is set, and 0 returned, when the stream holds
// something a printer would not understand.
std::size_t CompletePageLength(std::string_view stream, std::string& error);

// The page of a whole print stream (which may end with line ends after its ESC FF).
// Nothing, with `error` saying what and where, for anything a printer would not
// understand, a stream without bit-image lines, or a page too large to be real.
std::optional<PrintedPage> DecodePrintStream(std::string_view stream, std::string& error);

// The page as a palette PNG, index 0 white paper and index 1 black ink, with its density
// recorded so that it prints at its own size. Empty, with `error` saying why when given,
// when it cannot be encoded.
std::string EncodePagePng(const PrintedPage& page, std::string* error = nullptr);

}  // namespace pc::display
