// SPDX-License-Identifier: MIT
// The vocabulary of the formula language, shared by normalisation, the syntax check and
// compilation. Pure data, fixed at build time.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace formula {

// Operand names (0 to 2; "P" is the compiled form of "PI"), the 20 function names (3 to
// 22) and the constant "PI" (23).
inline constexpr std::array<std::string_view, 24> NameTable = {
    "X",    "Y",   "P",     "ARGSINH", "ARGCOSH", "ARGTGH", "ARGCOTGH", "SINH",
    "COSH", "TGH", "COTGH", "ARCSIN",  "ARCCOS",  "ARCTG",  "ARCCOTG",  "SIN",
    "COS",  "TG",  "COTG",  "EXP",     "LN",      "SGN",    "ABS",      "PI"};

inline constexpr std::size_t FirstFunctionEntry = 3;
inline constexpr std::size_t LastFunctionEntry = 22;
inline constexpr std::size_t PiEntry = 23;

// The one-letter code of each function, in the order of entries 3 to 22.
inline constexpr std::string_view FunctionLetters = "JKMNQRUVBDHISCTOELGA";

// The two variables, then the character pairs between which a product is implied.
inline constexpr std::array<std::string_view, 11> ProductPairs = {
    "X", "Y", ")(", "X(", ")X", "Y(", ")Y", "XY", "XX", "YY", "YX"};

// The order in which compilation turns calls into letters: table order, except that a
// name always comes before every shorter name inside it, so each name is taken whole.
inline constexpr std::array<std::size_t, 20> FunctionRewriteOrder = {
    3, 4, 5, 6, 7, 8, 10, 9, 11, 12, 13, 14, 15, 16, 18, 17, 19, 20, 21, 22};

// Operands of the postfix code: "P", "X", "Y" and every code from 97 ("a") upward.
constexpr bool IsSlotCharacter(unsigned char c) {
  return c == 'P' || c == 'X' || c == 'Y' || c >= 97;
}

constexpr bool IsFunctionLetter(char c) {
  return FunctionLetters.find(c) != std::string_view::npos;
}

constexpr char FunctionLetterOfEntry(std::size_t entry) {
  return FunctionLetters[entry - FirstFunctionEntry];
}

namespace table_checks {
constexpr bool NamesFit() {
  for (std::string_view name : NameTable) {
    if (name.empty() || name.size() > 10) return false;
  }
  for (std::string_view pair : ProductPairs) {
    if (pair.empty() || pair.size() > 3) return false;
  }
  return true;
}

constexpr bool LettersDistinctAndFree() {
  for (std::size_t i = 0; i < FunctionLetters.size(); ++i) {
    const char c = FunctionLetters[i];
    if (c < 'A' || c > 'Z' || std::string_view("FPWXYZ").find(c) != std::string_view::npos) {
      return false;
    }
    if (FunctionLetters.find(c, i + 1) != std::string_view::npos) return false;
  }
  return true;
}

constexpr bool LongerNamesFirst() {
  for (std::size_t i = 0; i < FunctionRewriteOrder.size(); ++i) {
    for (std::size_t j = i + 1; j < FunctionRewriteOrder.size(); ++j) {
      // A later name must never contain an earlier one...
      if (NameTable[FunctionRewriteOrder[j]].find(NameTable[FunctionRewriteOrder[i]]) !=
          std::string_view::npos) {
        return false;
      }
    }
  }
  // ...and every function entry appears exactly once.
  for (std::size_t entry = FirstFunctionEntry; entry <= LastFunctionEntry; ++entry) {
    int seen = 0;
    for (std::size_t e : FunctionRewriteOrder) seen += e == entry;
    if (seen != 1) return false;
  }
  return true;
}
}  // namespace table_checks

static_assert(FunctionLetters.size() == LastFunctionEntry - FirstFunctionEntry + 1);
static_assert(NameTable[PiEntry] == "PI");
static_assert(table_checks::NamesFit());
static_assert(table_checks::LettersDistinctAndFree());
static_assert(table_checks::LongerNamesFirst());

}  // namespace formula
