#include <string>
#include <string_view>

#include "formula/compile_limits.h"
#include "formula/formula.h"
#include "formula/number_text.h"
#include "formula/tables.h"

namespace formula {

namespace {
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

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

// The scan of the normal form: `expect_operand` says whether an operand may come next, and
// the depth is only judged at the end, so X)+(Y passes as (X)+(Y).
bool ScanNormalForm(const std::string& t) {
  int depth = 0;
  bool expect_operand = true;
  const std::size_t last = t.size() - 1;
  for (std::size_t i = 0;; ++i) {
    const char c = t[i];
    switch (c) {
      case '(':
        if (!expect_operand) return false;
        ++depth;
        break;
      case ')':
        if (expect_operand) return false;
        --depth;
        break;
      case '+':
      case '*':
      case '/':
      case '^':
        if (expect_operand) return false;
        expect_operand = true;
        break;
      case '-':
        // A unary minus only directly after "(".
        if (expect_operand && t[i - 1] != '(') return false;
        expect_operand = true;
        break;
      case 'X':
      case 'Y':
        if (!expect_operand) return false;
        expect_operand = false;
        break;
      case 'P':
        if (!expect_operand || t[i + 1] != 'I') return false;
        expect_operand = false;
        ++i;
        break;
      default:
        if (IsDigit(c)) {
          if (!expect_operand) return false;
          expect_operand = false;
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
          // A literal that the real type cannot hold could not be compiled.
          Real literal;
          if (!DecimalToReal(std::string_view(t).substr(start, i - start + 1), literal)) {
            return false;
          }
        } else if (c >= 'A' && c <= 'W') {
          if (!expect_operand) return false;
          const std::size_t length = FunctionNameAt(std::string_view(t).substr(i));
          if (length == 0) return false;
          ++depth;  // the "(" after the name
          i += length;
        } else {
          return false;
        }
        break;
    }
    if (i >= last) break;
  }
  return depth == 0;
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
