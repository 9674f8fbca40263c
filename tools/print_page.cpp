// The ESC/P stream of a print file read as the page the printer would put on paper.
#include "tools/print_page.h"

#include <algorithm>
#include <cstdio>

namespace printpage {

namespace {

constexpr unsigned char Esc = 0x1B, Cr = 0x0D, Lf = 0x0A, Ff = 0x0C;
// Counted in 1/72 inch, like the operand of ESC A and the rows of y: 12/72 is 1/6.
constexpr int DefaultLineSpacing = 12;  // 1/6 inch after a reset

// The row is counted from the start of the stream; Compose later subtracts the top of the picture.
struct BitImageLine {
  std::int64_t x = 0, y = 0;  // dot column and row of its left, top dot
  std::string data;
};

std::string Hex(unsigned char byte) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", byte);
  return text;
}

std::string At(std::size_t offset) {
  return " at byte " + std::to_string(offset);
}

// The bit-image lines of the page, in the order printed.
std::vector<BitImageLine> ParseStream(std::string_view s) {
  std::vector<BitImageLine> lines;
  std::int64_t x = 0, y = 0;
  int spacing = DefaultLineSpacing;
  bool ended = false;
  std::size_t i = 0;
  // Has to run before the bytes after ESC are read. `i` never passes the end of `s`, so the
  // unsigned subtraction cannot wrap.
  auto need = [&](std::size_t count, const char* what) {
    if (s.size() - i < count) throw ParseError{std::string("truncated ") + what + At(i)};
  };
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == Cr) {
      // CR moves only the column and LF only the row, so a lone LF would go on at the same column.
      x = 0;
      ++i;
      continue;
    }
    if (c == Lf) {
      y += spacing;
      ++i;
      continue;
    }
    // Tested after CR and LF, so the line end behind the closing ESC FF is accepted while more
    // data or a second ESC FF is refused.
    if (ended) throw ParseError{"unexpected " + Hex(c) + " after the closing ESC FF" + At(i)};
    if (c != Esc) throw ParseError{"unexpected byte " + Hex(c) + At(i)};
    need(2, "escape sequence");
    const unsigned char command = static_cast<unsigned char>(s[i + 1]);
    switch (command) {
      case '@':  // reset
        spacing = DefaultLineSpacing;
        i += 2;
        break;
      case 'A':  // line spacing n/72 inch
        need(3, "line spacing command");
        spacing = static_cast<unsigned char>(s[i + 2]);
        i += 3;
        break;
      case '*': {  // bit image: mode, count low, count high, data
        need(5, "bit-image command");
        const unsigned char mode = static_cast<unsigned char>(s[i + 2]);
        if (mode != 5)
          throw ParseError{"unsupported bit-image mode " + std::to_string(mode) + At(i)};
        // Low byte first: 0x80 0x02 gives 128 + 2 * 256 = 640. Without the casts a signed char
        // would turn 0x80 into -128.
        const std::size_t count =
            static_cast<unsigned char>(s[i + 3]) + 256u * static_cast<unsigned char>(s[i + 4]);
        if (count == 0) throw ParseError{"bad count 0 in bit-image command" + At(i)};
        // Kept because `i` moves on to the data, while the error should point at the ESC.
        const std::size_t start = i;
        i += 5;
        if (s.size() - i < count) {
          throw ParseError{"truncated bit-image data: " + std::to_string(count) +
                           " bytes announced, " + std::to_string(s.size() - i) + " present" +
                           At(start)};
        }
        lines.push_back({x, y, std::string(s.substr(i, count))});
        // A second image with no CR between continues to the right of this one.
        x += static_cast<std::int64_t>(count);
        i += count;
        break;
      }
      case Ff:  // end of the page
        ended = true;
        i += 2;
        break;
      default:
        throw ParseError{"unknown escape sequence ESC " + Hex(command) + At(i)};
    }
  }
  if (!ended) throw ParseError{"missing closing ESC FF"};
  if (lines.empty()) throw ParseError{"no bit-image lines"};
  return lines;
}

// Measures first, then paints. `lines` must not be empty, which ParseStream ensures. Images at
// rows 24 and 32 give top 24, bottom 40 and a page 16 dots high.
Page Compose(const std::vector<BitImageLine>& lines) {
  std::int64_t top = lines.front().y, bottom = 0, right = 0;
  for (const BitImageLine& l : lines) {
    top = std::min(top, l.y);
    bottom = std::max(bottom, l.y + 8);
    right = std::max(right, l.x + static_cast<std::int64_t>(l.data.size()));
  }
  const std::int64_t height = bottom - top;
  // The sides are checked before they are multiplied: at most a million each, their product fits
  // in 64 bits and each fits in an int.
  if (right > MaxPageSide || height > MaxPageSide) {
    throw ParseError{"page of " + std::to_string(right) + " x " + std::to_string(height) +
                     " dots is too large for PNG (at most " + std::to_string(MaxPageSide) +
                     " a side)"};
  }
  if (right * height > MaxPageDots) {
    throw ParseError{"page of " + std::to_string(right) + " x " + std::to_string(height) +
                     " dots is too large (at most " + std::to_string(MaxPageDots) + " dots)"};
  }
  Page page;
  page.width = static_cast<int>(right);
  page.height = static_cast<int>(height);
  page.dots.assign(static_cast<std::size_t>(right * height), 0);
  for (const BitImageLine& l : lines) {
    for (std::size_t k = 0; k < l.data.size(); ++k) {
      const unsigned byte = static_cast<unsigned char>(l.data[k]);
      for (int bit = 0; bit < 8; ++bit) {
        // Bit 7 is the top dot, so 0x81 inks the first and the last of the eight rows.
        if ((byte & (0x80u >> bit)) == 0) continue;
        const std::int64_t row = l.y - top + bit;
        const std::int64_t column = l.x + static_cast<std::int64_t>(k);
        // Dots are set and never cleared, so images that overlap, as with a line spacing below 8,
        // add their ink together.
        page.dots[static_cast<std::size_t>(row * right + column)] = 1;
      }
    }
  }
  return page;
}

}  // namespace

// A ParseError from either step passes through to the caller, so there is no partial page.
Page ReadPage(std::string_view stream) {
  return Compose(ParseStream(stream));
}

}  // namespace printpage
