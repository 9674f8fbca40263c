// SPDX-License-Identifier: MIT
// The formula language: normalisation, syntax check, compilation to postfix code and
// evaluation at a point. This is the engine's whole public face.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "formula/engine_state.h"
#include "formula/real.h"

namespace formula {

// Text operations (normalisation.cpp).
std::string RemoveBlanks(std::string_view text);            // every blank (32) removed
std::string UpperCase(std::string_view text);               // a-z to A-Z, nothing else
std::string InsertImplicitProducts(std::string_view text);  // upper case, no blanks
// True when the formula, as typed in the form (blanks, lower case), is well formed.
bool CheckFormulaSyntax(std::string_view text);

// What the compilation knows of a token of the code, so that the evaluation can skip work
// whose outcome is known: a product whose left or right operand is the literal 1 or -1,
// a power whose exponent is a literal below 2^31 in magnitude, whole (even or odd) or not.
inline constexpr char HintNone = '.';
inline constexpr char HintUnitLeft = 'l';
inline constexpr char HintUnitRight = 'r';
inline constexpr char HintEvenExponent = 'e';
inline constexpr char HintOddExponent = 'o';
inline constexpr char HintFractionExponent = 'f';

// One step of a compiled formula's program: the code and its hints made ready for
// evaluation, with an operand that is a slot taken into the operation that uses it, so
// that it never goes through the value stack.
enum class StepOp : std::uint8_t {
  PushX,  // the variables, taken from the evaluation's arguments
  PushY,
  Push,  // a slot
  Add,   // the binary operators, on the value below the top and the top
  Subtract,
  Multiply,
  Divide,
  Power,
  AddSlot,  // the same with the slot as the right operand, the top as the left
  SubtractSlot,
  MultiplySlot,
  DivideSlot,
  PowerSlot,
  TimesUnitSlot,  // the slot is the literal 1 or -1
  EvenPower,      // the slot is the exponent, a literal below 2^31 in magnitude: whole and
  OddPower,       // even, whole and odd, or not whole
  FractionPower,
  Function,     // the operand is the function's letter
  Exponential,  // the functions that are one elementary function, made by the step itself
  Logarithm,
  Absolute,
  Sine,
  Cosine,
  ArcTangent,
};
struct Step {
  StepOp op = StepOp::Push;
  std::uint8_t operand = 0;
};
inline constexpr std::size_t NoProgram = static_cast<std::size_t>(-1);

// A compiled formula: value slots indexed by character code and the postfix code.
struct CompiledFormula {
  std::array<Real, 256> Slots{};
  std::string Code;  // at most 255 one-character tokens
  // One for each token of Code, made with it by ConvertToPostfix and CompileFormula.
  // Evaluation ignores hints whose length is not that of Code (a record changed by hand).
  std::string Hints;
  // Made by CompileFormula from Code and Hints; ConvertToPostfix, which makes a code
  // without them, leaves none (ProgramCodeLength NoProgram). Evaluation runs the program
  // only while Code and Hints are as long as the code it was made from, and the code
  // token by token otherwise.
  std::array<Step, 255> Program{};
  std::size_t ProgramLength = 0;
  std::size_t ProgramCodeLength = NoProgram;
};

// `text` has passed CheckFormulaSyntax (blanks removed, letters as typed).
void CompileFormula(std::string_view text, CompiledFormula& compiled);
std::string TokenizeFormula(std::string_view text, CompiledFormula& compiled);
void ConvertToPostfix(std::string_view tokens, CompiledFormula& compiled);

// Evaluation (evaluation.cpp). Domain errors set ErrorFlag; arithmetic faults throw
// ArithmeticFault out of the evaluation.
Real EvaluateFormula(Real x, Real y, CompiledFormula& compiled);
Real ApplyOperator(char op, Real left, Real right);
Real RealPower(Real base, Real exponent);
// True when `code` holds only slot characters, operators and function letters, every
// operator and function finds its operands, exactly one value is left and it fits the
// 255-character limit: what CompileFormula guarantees and evaluation relies on.
bool CodeLeavesOneValue(std::string_view code);

// Function library (functions.cpp).
Real ApplyFunction(char letter, Real value);
Real DegToRad(Real value);
Real RadToDeg(Real value);
Real SignOf(Real value);
Real GuardedLn(Real value);

}  // namespace formula
