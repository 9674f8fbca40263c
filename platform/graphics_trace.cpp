// SPDX-License-Identifier: MIT
#include "platform/graphics_trace.h"

#include <charconv>

#include "platform/graphics.h"

namespace pc {

namespace {

// Turns graphics calls into lines of text. Each Trace function builds its whole line in a string,
// with AppendNumber putting a space before each integer, and hands it to the stream in one
// insertion. QuoteTraceText escapes newlines, so a text argument cannot break its line in two.
void AppendNumber(std::string& line, long long value) {
  char digits[24];
  // The longest 64-bit value, -9223372036854775808, takes 20 characters, so the conversion fits
  // and ec needs no test.
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
  (void)ec;
  line += ' ';
  line.append(digits, end);
}

}  // namespace

std::string QuoteTraceText(std::string_view text) {
  static constexpr char HexDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  for (const char ch : text) {
    // Where char is signed, byte 0x82 would be negative, and so would the table index byte >> 4.
    const auto byte = static_cast<unsigned char>(ch);
    if (byte == '"' || byte == '\\') {
      out += '\\';
      out += ch;
    } else if (byte < 32 || byte > 126) {
      out += "\\x";
      out += HexDigits[byte >> 4];
      out += HexDigits[byte & 15];
    } else {
      out += ch;
    }
  }
  out += '"';
  return out;
}

void TraceCall(std::ostream& out, std::string_view name, std::initializer_list<long long> args) {
  std::string line{name};
  for (const long long a : args) AppendNumber(line, a);
  line += '\n';
  out << line;
}

void TraceCallWithText(std::ostream& out, std::string_view name,
                       std::initializer_list<long long> args, std::string_view text) {
  std::string line{name};
  for (const long long a : args) AppendNumber(line, a);
  line += ' ';
  line += QuoteTraceText(text);
  line += '\n';
  out << line;
}

void TraceFillPoly(std::ostream& out, int count, const PointType* points) {
  std::string line = "FillPoly";
  AppendNumber(line, count);
  // A null array still leaves the count in the line: "FillPoly 3" and nothing more.
  for (int i = 0; points != nullptr && i < count; ++i) {
    AppendNumber(line, points[i].x);
    AppendNumber(line, points[i].y);
  }
  line += '\n';
  out << line;
}

}  // namespace pc
