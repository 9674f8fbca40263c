// SPDX-License-Identifier: MIT
#include <cassert>
#include <string>
#include <string_view>
#include <vector>

#include "formula/compile_limits.h"
#include "formula/formula.h"
#include "formula/number_text.h"
#include "formula/tables.h"

namespace formula {

namespace {
constexpr int FirstLiteralSlot = 97;  // "a"
constexpr int LastSlot = 255;
constexpr std::size_t MaxCodeLength = 255;

// The position of the ")" that closes the "(" at `open`, or the end of the text.
std::size_t ClosingParenthesis(const std::string& text, std::size_t open) {
  int depth = 0;
  for (std::size_t i = open; i < text.size(); ++i) {
    if (text[i] == '(') ++depth;
    if (text[i] == ')' && --depth == 0) return i;
  }
  return text.size();
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  std::size_t pos = 0;
  while ((pos = text.find(from, pos)) != std::string::npos) {
    text.replace(pos, from.size(), to);
    pos += to.size();
  }
}

// Every unary minus becomes a product with -1, except before a digit, where it makes a
// negative literal. After this a "-" that follows "(" is always followed by a digit.
void RewriteMinus(std::string& s) {
  auto rewrite = [&s](std::string_view operand) {
    std::string from = "-";
    std::string to = "-1*";
    from.append(operand);
    to.append(operand);
    ReplaceAll(s, from, to);
  };
  for (std::size_t n = 0; n <= LastFunctionEntry; ++n) rewrite(NameTable[n]);
  rewrite("(");
}

// NAME(arg) becomes (arg)L, the call's letter after the argument.
void RewriteCalls(std::string& s) {
  for (std::size_t entry : FunctionRewriteOrder) {
    const std::string_view name = NameTable[entry];
    std::size_t pos;
    while ((pos = s.find(name)) != std::string::npos) {
      s.erase(pos, name.size());
      const std::size_t close = ClosingParenthesis(s, pos);
      s.insert(std::min(close + 1, s.size()), 1, FunctionLetterOfEntry(entry));
    }
  }
}

// Puts each "^" with its exponent into parentheses of their own, "X^2" into "X(^a)", so
// that no operator can come between the power and its exponent and a function letter
// after the exponent stays with it.
void GroupPowers(std::string& t) {
  std::size_t p = 0;
  while (p < t.size()) {
    if (t[p] != '^' || (p > 0 && t[p - 1] == '(')) {
      ++p;
      continue;
    }
    t.insert(p, 1, '(');
    const std::size_t first = p + 2;  // the exponent's first character
    if (first >= t.size() || t[first] != '(') {
      t.insert(std::min(first + 1, t.size()), 1, ')');
      ++p;
      continue;
    }
    std::size_t end = ClosingParenthesis(t, first);
    if (end + 1 < t.size() && IsFunctionLetter(t[end + 1])) ++end;
    t.insert(std::min(end + 1, t.size()), 1, ')');
    p = 0;
  }
}

std::string Tokenize(std::string_view text, CompiledFormula& compiled, int& literal_count) {
  compiled.Slots['P'] = ExtendedPi();
  int next_slot = FirstLiteralSlot - 1;
  literal_count = 0;

  std::string enclosed = "(";
  enclosed.append(UpperCase(RemoveBlanks(text))).push_back(')');
  std::string s = InsertImplicitProducts(enclosed);
  RewriteMinus(s);
  ReplaceAll(s, "PI", "P");
  RewriteCalls(s);

  std::string tokens;
  std::size_t i = 0;
  while (i < s.size()) {
    const std::size_t start = i;
    std::string number;
    if (s[i] == '(' && i + 1 < s.size() && s[i + 1] == '-') {
      number = "-";
      tokens += '(';
      i += 2;
    }
    while (i < s.size() && (IsDigit(s[i]) || s[i] == '.')) number += s[i++];
    if (!number.empty()) {
      Real value;
      // Checked text always converts; anything else gets a 0 so the code stays whole.
      if (!DecimalToReal(number, value)) value = Real();
      ++literal_count;
      if (next_slot < LastSlot) ++next_slot;
      compiled.Slots[next_slot] = value;
      tokens += static_cast<char>(next_slot);
    }
    if (i < s.size()) {
      const char c = s[i];
      if (std::string_view("()*+-/^").find(c) != std::string_view::npos || (c >= 'A' && c <= 'Z')) {
        tokens += c;
        ++i;
      }
    }
    if (i == start) ++i;  // a stray character of unchecked text is dropped
  }
  GroupPowers(tokens);
  return tokens;
}

int Priority(char c) {
  switch (c) {
    case '+':
    case '-':
      return 2;
    case '*':
    case '/':
      return 3;
    case '^':
      return 4;
    default:
      return 5;  // a function letter
  }
}

// Runs the code on the literals alone: which operand of each product is the literal 1 or
// -1, which exponent a literal that can be truncated, and whether that one is whole. A
// code that does not leave one value gets HintNone for every token.
std::string CodeHints(const CompiledFormula& compiled) {
  const std::string& code = compiled.Code;
  std::string hints(code.size(), HintNone);
  if (!CodeLeavesOneValue(code)) return hints;
  std::vector<int> stack;  // the literal slot of each entry, or 0
  const auto is_unit = [&compiled](int slot) {
    return slot != 0 && Abs(compiled.Slots[slot]) == 1;
  };
  for (std::size_t i = 0; i < code.size(); ++i) {
    const auto c = static_cast<unsigned char>(code[i]);
    if (IsSlotCharacter(c)) {
      stack.push_back(c >= FirstLiteralSlot ? c : 0);
      continue;
    }
    if (IsFunctionLetter(code[i])) {
      stack.back() = 0;
      continue;
    }
    const int right = stack.back();
    stack.pop_back();
    const int left = stack.back();
    stack.back() = 0;
    if (c == '*' && is_unit(left)) hints[i] = HintUnitLeft;
    if (c == '*' && hints[i] == HintNone && is_unit(right)) hints[i] = HintUnitRight;
    if (c == '^' && right != 0) {
      const Extended e = compiled.Slots[right];
      if (Abs(e) < Extended(2147483648.0)) {
        const Extended half = e * Extended(0.5);
        hints[i] = RoundToIntegral(e) != e         ? HintFractionExponent
                   : RoundToIntegral(half) == half ? HintEvenExponent
                                                   : HintOddExponent;
      }
    }
  }
  return hints;
}

constexpr StepOp WithSlot(char op) {
  switch (op) {
    case '+':
      return StepOp::AddSlot;
    case '-':
      return StepOp::SubtractSlot;
    case '*':
      return StepOp::MultiplySlot;
    case '/':
      return StepOp::DivideSlot;
    default:
      return StepOp::PowerSlot;
  }
}
constexpr StepOp OnStack(char op) {
  switch (op) {
    case '+':
      return StepOp::Add;
    case '-':
      return StepOp::Subtract;
    case '*':
      return StepOp::Multiply;
    case '/':
      return StepOp::Divide;
    default:
      return StepOp::Power;
  }
}

constexpr StepOp FunctionStep(char letter) {
  switch (letter) {
    case 'E':
      return StepOp::Exponential;
    case 'L':
      return StepOp::Logarithm;
    case 'A':
      return StepOp::Absolute;
    case 'S':
      return StepOp::Sine;
    case 'C':
      return StepOp::Cosine;
    case 'H':
      return StepOp::ArcTangent;
    default:
      return StepOp::Function;
  }
}

// The code and its hints as a program. An operator whose right operand was pushed just
// before it takes that slot instead: the push is the program's last step, and the value
// stays out of the stack. A product by the literal 1 or -1 on the left drops the literal's
// push and takes it as its slot too, since the product is the same either way round. A
// code that does not leave one value gets no program.
void MakeProgram(CompiledFormula& compiled) {
  const std::string& code = compiled.Code;
  const std::string& hints = compiled.Hints;
  compiled.ProgramLength = 0;
  compiled.ProgramCodeLength = NoProgram;
  if (hints.size() != code.size() || !CodeLeavesOneValue(code)) return;
  constexpr std::size_t Computed = static_cast<std::size_t>(-1);
  std::vector<Step> steps;
  std::vector<bool> dropped;
  std::vector<std::size_t> pushed_by;  // for each value of the stack, its push or Computed
  const auto add = [&](Step step) {
    steps.push_back(step);
    dropped.push_back(false);
  };
  for (std::size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];
    const auto u = static_cast<unsigned char>(c);
    if (IsSlotCharacter(u)) {
      const StepOp push = c == 'X' ? StepOp::PushX : c == 'Y' ? StepOp::PushY : StepOp::Push;
      pushed_by.push_back(steps.size());
      add({push, u});
      continue;
    }
    if (IsFunctionLetter(c)) {
      pushed_by.back() = Computed;
      add({FunctionStep(c), u});
      continue;
    }
    const std::size_t left = pushed_by.end()[-2];
    pushed_by.pop_back();
    pushed_by.back() = Computed;
    Step& last = steps.back();
    const bool literal_right = last.op == StepOp::Push && last.operand >= FirstLiteralSlot;
    const bool slot_right =
        last.op == StepOp::Push || last.op == StepOp::PushX || last.op == StepOp::PushY;
    const bool literal_left = left != Computed && steps[left].op == StepOp::Push &&
                              steps[left].operand >= FirstLiteralSlot;
    const char hint = hints[i];
    if (c == '^' && literal_right && hint == HintEvenExponent) {
      last.op = StepOp::EvenPower;
    } else if (c == '^' && literal_right && hint == HintOddExponent) {
      last.op = StepOp::OddPower;
    } else if (c == '^' && literal_right && hint == HintFractionExponent) {
      last.op = StepOp::FractionPower;
    } else if (c == '*' && literal_left && hint == HintUnitLeft) {
      dropped[left] = true;
      add({StepOp::TimesUnitSlot, steps[left].operand});
    } else if (c == '*' && literal_right && hint == HintUnitRight) {
      last.op = StepOp::TimesUnitSlot;
    } else if (slot_right) {
      last.op = WithSlot(c);
    } else {
      add({OnStack(c), 0});
    }
  }
  std::size_t length = 0;
  for (std::size_t k = 0; k < steps.size(); ++k) {
    if (!dropped[k]) compiled.Program[length++] = steps[k];
  }
  compiled.ProgramLength = length;
  compiled.ProgramCodeLength = code.size();
}
}  // namespace

std::string TokenizeFormula(std::string_view text, CompiledFormula& compiled) {
  int literal_count = 0;
  return Tokenize(text, compiled, literal_count);
}

void ConvertToPostfix(std::string_view tokens, CompiledFormula& compiled) {
  std::string& code = compiled.Code;
  code.clear();
  // "(" is a barrier that no operator passes; the bottom one is never removed.
  std::string stack = "(";
  auto emit = [&code](char c) {
    if (c != '(') code += c;
  };
  auto process = [&](char c) {
    if (IsSlotCharacter(static_cast<unsigned char>(c))) {
      code += c;
    } else if (c == '(') {
      stack += c;
    } else if (c == ')') {
      while (stack.back() != '(') {
        emit(stack.back());
        stack.pop_back();
      }
      if (stack.size() > 1) stack.pop_back();
    } else {
      while (stack.back() != '(' && Priority(stack.back()) >= Priority(c)) {
        emit(stack.back());
        stack.pop_back();
      }
      stack += c;
    }
  };
  process('(');
  for (char c : tokens) process(c);
  process(')');
  while (!stack.empty()) {
    emit(stack.back());
    stack.pop_back();
  }
  // Whoever makes the code makes its hints, one a token: none is known yet, and so no
  // program either.
  compiled.Hints.assign(code.size(), HintNone);
  compiled.ProgramLength = 0;
  compiled.ProgramCodeLength = NoProgram;
}

void CompileFormula(std::string_view text, CompiledFormula& compiled) {
  CompileFitsLimits(text, compiled);
}

bool CompileFitsLimits(std::string_view text, CompiledFormula& compiled) {
  int literal_count = 0;
  const std::string tokens = Tokenize(text, compiled, literal_count);
  ConvertToPostfix(tokens, compiled);
  compiled.Hints = CodeHints(compiled);
  assert(compiled.Hints.size() == compiled.Code.size());
  MakeProgram(compiled);
  return literal_count <= LastSlot - FirstLiteralSlot + 1 && compiled.Code.size() <= MaxCodeLength;
}

}  // namespace formula
