// SPDX-License-Identifier: MIT
#include <string>
#include <string_view>

#include "formula/compile_limits.h"
#include "formula/formula.h"
#include "formula/number_text.h"
#include "formula/tables.h"

namespace formula {

namespace {
// The length of the function name, followed by "(", that starts `rest`; 0 when none does.
// Names are tried in table order, and the "(" keeps SIN from matching the start of SINH.
std::size_t FunctionNameAt(std::string_view rest) {
  for (std::size_t n = FirstFunctionEntry; n <= LastFunctionEntry; ++n) {
    const std::string_view name = NameTable[n];
    if (rest.size() > name.size() && rest.substr(0, name.size()) == name &&
        rest[name.size()] == '(') {
      return name.size();
    }
  }
  return 0;
}

// The literal that starts at t[i]: digits with at most one point. Leaves i on its last
// character. False for a second point, and for a value that the real type cannot hold,
// which could not be compiled.
bool ScanNumber(const std::string& t, std::size_t& i) {
  const std::size_t start = i;
  bool has_point = false;
  while (IsDigit(t[i]) || t[i] == '.') {
    ++i;
    if (t[i] == '.') {
      if (has_point) return false;
      has_point = true;
    }
  }
  --i;
  Real literal;
  return DecimalToReal(std::string_view(t).substr(start, i - start + 1), literal);
}

// The state of the scan: whether an operand may come next, and the depth of brackets,
// which is only judged at the end, so X)+(Y passes as (X)+(Y).
struct NormalFormScan {
  int depth = 0;
  bool expect_operand = true;

  bool Operand() {
    if (!expect_operand) return false;
    expect_operand = false;
    return true;
  }
  bool Operator() {
    if (expect_operand) return false;
    expect_operand = true;
    return true;
  }
};

// One token at t[i], which it may extend past i.
bool ScanToken(const std::string& t, std::size_t& i, NormalFormScan& scan) {
  const char c = t[i];
  switch (c) {
    case '(':
      if (!scan.expect_operand) return false;
      ++scan.depth;
      return true;
    case ')':
      if (scan.expect_operand) return false;
      --scan.depth;
      return true;
    case '+':
    case '*':
    case '/':
    case '^':
      return scan.Operator();
    case '-':
      // A unary minus only directly after "(".
      if (scan.expect_operand && t[i - 1] != '(') return false;
      scan.expect_operand = true;
      return true;
    case 'X':
    case 'Y':
      return scan.Operand();
    case 'P':
      if (t[i + 1] != 'I' || !scan.Operand()) return false;
      ++i;
      return true;
    default:
      break;
  }
  if (IsDigit(c)) return scan.Operand() && ScanNumber(t, i);
  if (c < 'A' || c > 'W' || !scan.expect_operand) return false;
  const std::size_t length = FunctionNameAt(std::string_view(t).substr(i));
  if (length == 0) return false;
  ++scan.depth;  // the "(" after the name
  i += length;
  return true;
}

// The normal form, enclosed in brackets, scanned token by token.
bool ScanNormalForm(const std::string& t) {
  NormalFormScan scan;
  const std::size_t last = t.size() - 1;
  for (std::size_t i = 0;; ++i) {
    if (!ScanToken(t, i, scan)) return false;
    if (i >= last) break;
  }
  return scan.depth == 0;
}

}  // namespace

bool CheckFormulaSyntax(std::string_view text) {
  std::string enclosed = "(";
  enclosed.append(UpperCase(RemoveBlanks(text))).push_back(')');
  const std::string t = InsertImplicitProducts(enclosed);
  if (!ScanNormalForm(t)) return false;
  // The field holds 65 characters, far below the limits of the code; a longer text from
  // elsewhere must still never compile to more than the code and the slots can hold.
  CompiledFormula trial;
  return CompileFitsLimits(RemoveBlanks(text), trial);
}

}  // namespace formula
