// SPDX-License-Identifier: MIT
#include <string>
#include <string_view>

#include "formula/formula.h"
#include "formula/tables.h"

namespace formula {

namespace {
constexpr std::string_view Digits = "0123456789";
constexpr std::string_view Variables = "XY";

// Inserts "*" at `offset` inside every occurrence of `pattern`. Searching on after the
// insertion finds the same occurrences as searching again from the start: no pattern
// contains "*", so an insertion never creates or uncovers one.
void InsertAt(std::string& text, std::string_view pattern, std::size_t offset) {
  std::size_t pos = 0;
  while ((pos = text.find(pattern, pos)) != std::string::npos) {
    text.insert(pos + offset, 1, '*');
    pos += offset + 1;
  }
}

void InsertAt(std::string& text, char first, std::string_view rest, std::size_t offset) {
  std::string pattern(1, first);
  pattern += rest;
  InsertAt(text, pattern, offset);
}
}  // namespace

std::string RemoveBlanks(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (char c : text) {
    if (c != ' ') result += c;
  }
  return result;
}

std::string UpperCase(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return result;
}

// The passes run in a fixed order because each one only completes the products that the
// earlier ones left; 2PI and PI2 stay without "*" on purpose and fail the check.
std::string InsertImplicitProducts(std::string_view text) {
  std::string s(text);
  // 1: a digit next to a variable, either way round.
  for (char v : Variables) {
    for (char d : Digits) {
      InsertAt(s, d, std::string_view(&v, 1), 1);
      InsertAt(s, v, std::string_view(&d, 1), 1);
    }
  }
  // 2: a digit before a function name.
  for (std::size_t n = FirstFunctionEntry; n <= LastFunctionEntry; ++n) {
    for (char d : Digits) InsertAt(s, d, NameTable[n], 1);
  }
  // 3: the character pairs of the table.
  for (std::size_t p = 2; p < ProductPairs.size(); ++p) InsertAt(s, ProductPairs[p], 1);
  // 4: a variable before a function name or PI.
  for (std::size_t n = FirstFunctionEntry; n <= PiEntry; ++n) {
    for (char v : Variables) InsertAt(s, v, NameTable[n], 1);
  }
  // 5: a closing parenthesis before a function name.
  for (std::size_t n = FirstFunctionEntry; n <= LastFunctionEntry; ++n) {
    InsertAt(s, ')', NameTable[n], 1);
  }
  // 6 and 7: a digit before "(", ")" before a digit.
  for (char d : Digits) InsertAt(s, d, "(", 1);
  for (char d : Digits) InsertAt(s, ')', std::string_view(&d, 1), 1);
  // 8: PI before a variable.
  InsertAt(s, "PIX", 2);
  InsertAt(s, "PIY", 2);
  return s;
}

}  // namespace formula
