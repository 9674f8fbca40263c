// SPDX-License-Identifier: MIT
#include "platform/display/printed_page.h"

#include <algorithm>
#include <cstdio>

namespace pc::display {

namespace {

// Decodes an ESC/P stream into a bitmap of dots in two passes. Walk parses the bytes once,
// tracking a print position in dots, and records where each bit-image run lies; Compose then sizes
// the page from those runs and sets its dots. Both public functions share Walk, so they accept the
// same commands, and both turn a thrown ParseError into their error text. The recorded runs are
// views into the caller's stream, so its bytes must stay in place until Compose has finished.
constexpr unsigned char Esc = 0x1B, Cr = 0x0D, Lf = 0x0A, Ff = 0x0C;
constexpr int DefaultLineSpacing = 12;            // 1/6 inch after a reset
constexpr std::int64_t MaxPageDots = 64LL << 20;  // far beyond any real page
constexpr int BitImageMode = 5;                   // 8 dots, 72 dots an inch across
constexpr int ModeDotsPerInch = 72;
constexpr int DotRowsPerInch = 72;  // the 8 needles are 1/72 inch apart

struct BitImageLine {
  std::int64_t x = 0, y = 0;  // dot column and row of its left, top dot
  std::string_view data;
};

struct ParseError {
  std::string message;
};

std::string Hex(unsigned char byte) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", byte);
  return text;
}

std::string At(std::size_t offset) {
  return " at byte " + std::to_string(offset);
}

// Walks the stream. With `stop_at_page_end` it returns at the closing ESC FF (the offset
// after it) and reports an incomplete page as 0; otherwise it reads the whole stream and
// collects its bit-image lines. Throws ParseError for what a printer would not understand.
std::size_t Walk(std::string_view s, bool stop_at_page_end, std::vector<BitImageLine>* lines) {
  std::int64_t x = 0, y = 0;
  int spacing = DefaultLineSpacing;
  bool ended = false;
  std::size_t i = 0;
  // Kept apart from ParseError so that a page still arriving ends as a plain 0 with no error text.
  struct Incomplete {};
  // Called before the bytes of a command are read. i never passes s.size(), so the unsigned
  // subtraction cannot wrap.
  auto need = [&](std::size_t count, const char* what) {
    if (s.size() - i >= count) return;
    if (stop_at_page_end) throw Incomplete{};
    throw ParseError{std::string("truncated ") + what + At(i)};
  };
  try {
    while (i < s.size()) {
      const unsigned char c = static_cast<unsigned char>(s[i]);
      if (c == Cr) {
        x = 0;
        ++i;
        continue;
      }
      if (c == Lf) {
        // Only the row moves; the column stays until a CR. With spacing 12, then ESC A 8, two line
        // feeds put y at 12 and then 20.
        y += spacing;
        ++i;
        continue;
      }
      // Stands after the CR and LF cases, so line ends may follow the closing ESC FF but nothing
      // else may.
      if (ended) throw ParseError{"unexpected " + Hex(c) + " after the closing ESC FF" + At(i)};
      if (c != Esc) throw ParseError{"unexpected byte " + Hex(c) + At(i)};
      need(2, "escape sequence");
      const unsigned char command = static_cast<unsigned char>(s[i + 1]);
      switch (command) {
        case '@':  // reset
          // The print position is left as it is; just the spacing returns to 12.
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
          if (mode != BitImageMode)
            throw ParseError{"unsupported bit-image mode " + std::to_string(mode) + At(i)};
          // Low byte first: 0x80 0x02 gives 128 + 512 = 640 columns.
          const std::size_t count =
              static_cast<unsigned char>(s[i + 3]) + 256u * static_cast<unsigned char>(s[i + 4]);
          if (count == 0) throw ParseError{"bad count 0 in bit-image command" + At(i)};
          // Remembers the ESC, so that the truncation message points at the command and not at its
          // data.
          const std::size_t start = i;
          i += 5;
          if (s.size() - i < count) {
            if (stop_at_page_end) throw Incomplete{};
            throw ParseError{"truncated bit-image data: " + std::to_string(count) +
                             " bytes announced, " + std::to_string(s.size() - i) + " present" +
                             At(start)};
          }
          if (lines != nullptr) lines->push_back({x, y, s.substr(i, count)});
          // A second run without a CR between continues to the right of this one.
          x += static_cast<std::int64_t>(count);
          i += count;
          break;
        }
        case Ff:  // end of the page
          ended = true;
          i += 2;
          if (stop_at_page_end) return i;
          break;
        default:
          throw ParseError{"unknown escape sequence ESC " + Hex(command) + At(i)};
      }
    }
  } catch (const Incomplete&) {
    return 0;
  }
  // The bytes ran out between commands, before any ESC FF: incomplete, not wrong.
  if (stop_at_page_end) return 0;
  if (!ended) throw ParseError{"missing closing ESC FF"};
  return i;
}

// Needs at least one line, since it reads lines.front(). Rows are counted from the topmost run,
// but columns from the paper's column 0, so a left indent stays in the picture. Runs at y 12 and
// 20 give top 12, bottom 28 and height 16.
PrintedPage Compose(const std::vector<BitImageLine>& lines) {
  std::int64_t top = lines.front().y, bottom = 0, right = 0;
  for (const BitImageLine& l : lines) {
    top = std::min(top, l.y);
    bottom = std::max(bottom, l.y + 8);
    right = std::max(right, l.x + static_cast<std::int64_t>(l.data.size()));
  }
  const std::int64_t height = bottom - top;
  // Must come before the casts and the allocation: width and height are both at least 1 here, so a
  // product within the limit means each fits an int.
  if (right * height > MaxPageDots) throw ParseError{"page too large"};
  PrintedPage page;
  page.width = static_cast<int>(right);
  page.height = static_cast<int>(height);
  page.dots_per_inch_x = ModeDotsPerInch;
  page.dots_per_inch_y = DotRowsPerInch;
  page.dots.assign(static_cast<std::size_t>(right * height), 0);
  for (const BitImageLine& l : lines) {
    for (std::size_t k = 0; k < l.data.size(); ++k) {
      const unsigned byte = static_cast<unsigned char>(l.data[k]);
      for (int bit = 0; bit < 8; ++bit) {
        // Clear bits are skipped rather than written as 0, so runs that overlap add their ink
        // together. A byte 0xC0 inks the run's top two rows.
        if ((byte & (0x80u >> bit)) == 0) continue;
        const std::int64_t row = l.y - top + bit;
        const std::int64_t column = l.x + static_cast<std::int64_t>(k);
        page.dots[static_cast<std::size_t>(row * right + column)] = 1;
      }
    }
  }
  return page;
}

}  // namespace

std::size_t CompletePageLength(std::string_view stream, std::string& error) {
  try {
    return Walk(stream, true, nullptr);
  } catch (const ParseError& e) {
    // Set only for a malformed stream. An incomplete page also returns 0 but leaves error
    // untouched, so a caller telling the two apart should pass it in empty.
    error = e.message;
    return 0;
  }
}

std::optional<PrintedPage> DecodePrintStream(std::string_view stream, std::string& error) {
  try {
    std::vector<BitImageLine> lines;
    Walk(stream, false, &lines);
    // Keeps Compose's need for a first line; a stream of line feeds and ESC FF alone gets this
    // far.
    if (lines.empty()) throw ParseError{"no bit-image lines"};
    return Compose(lines);
  } catch (const ParseError& e) {
    error = e.message;
    return std::nullopt;
  }
}

}  // namespace pc::display
