// SPDX-License-Identifier: MIT
// The software type's ln and exp on 64-bit words against the same steps in the type's
// operations: bit for bit wherever the words answer, over every binade, denormals, the
// table points' boundaries, the ends of the range and arguments whose reduced r is tiny.
// With the hardware type the other way is the coprocessor's arithmetic, so the words are
// held to it directly.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "formula/elementary.h"
#include "formula/elementary_tables.h"

namespace formula::elementary {

namespace {

constexpr std::uint64_t Top = std::uint64_t{1} << 63;

std::string Show(Extended x) {
  const ExtendedBits b = ToBits(x);
  char text[40];
  std::snprintf(text, sizeof text, "%04x:%016llx", b.sign_exponent,
                static_cast<unsigned long long>(b.significand));
  return text;
}

// Positive finite arguments: a significand (top bit set unless a denormal) and a field.
Extended Argument(std::uint64_t significand, int field) {
  return FromBits(significand, static_cast<std::uint16_t>(field));
}

std::vector<Extended> LnArguments() {
  std::vector<Extended> out;
  std::mt19937_64 random(20270103);
  // Every binade, denormals included, with random significands.
  for (int field = 0; field < 0x7FFF; ++field) {
    for (int i = 0; i < 6; ++i) {
      const std::uint64_t s = random();
      out.push_back(Argument(field == 0 ? (s >> (random() % 64)) | 1 : s | Top, field));
    }
  }
  // The smallest and largest: denormals, the smallest normal, the largest value.
  for (const Extended x : {ExtendedDenormMin(), ExtendedMinNormal(), ExtendedMax()}) {
    out.push_back(x);
  }
  out.push_back(Argument(Top - 1, 0));
  out.push_back(Argument(Top + 1, 1));
  out.push_back(Argument(~std::uint64_t{0} - 1, 0x7FFE));
  // Near 1 and near powers of two, on both sides.
  for (const int field : {ExtendedBias - 1, ExtendedBias, ExtendedBias + 1, ExtendedBias + 700}) {
    for (std::uint64_t t = 0; t < 40; ++t) {
      out.push_back(Argument(Top + (std::uint64_t{1} << t), field));
      out.push_back(Argument(~std::uint64_t{0} - (std::uint64_t{1} << t) + 1, field - 1));
      out.push_back(Argument(Top + (random() >> (8 + t % 48)), field));
      out.push_back(Argument(~(random() >> (8 + t % 48)), field - 1));
    }
  }
  // The boundaries between table points, where j changes (the significand's top bits,
  // from 1 up to 1.5 and from 0.75 up to 1 halved), and the step from one range to the
  // other at 1.5.
  for (int field : {ExtendedBias, ExtendedBias - 30, ExtendedBias + 5000, 1}) {
    for (int i = 0; i < 64; ++i) {
      const std::uint64_t above = Top + (2 * std::uint64_t(i) + 1) * (std::uint64_t{1} << 55);
      const std::uint64_t below = 0 - (2 * std::uint64_t(i) + 1) * (std::uint64_t{1} << 56);
      for (const std::int64_t step : {-3, -2, -1, 0, 1, 2, 3, -1000001, 1000001}) {
        out.push_back(Argument(above + static_cast<std::uint64_t>(step), field));
        if (below >= std::uint64_t{3} << 62) {
          out.push_back(Argument(below + static_cast<std::uint64_t>(step), field));
        }
      }
    }
    for (const std::int64_t step : {-2, -1, 0, 1, 2}) {
      out.push_back(Argument((std::uint64_t{3} << 62) + static_cast<std::uint64_t>(step), field));
    }
  }
  // Arguments whose m · c lies very close to 1: m near 2^127 / c's significand, so that
  // r ranges from below 2^-63 (left to the other way) through every size up to 2^-20, and
  // the sums that follow meet every distance between their operands.
  for (int index = 0; index < 97; ++index) {
    const std::uint64_t c = ToBits(elementary_tables::LnInverse[index]).significand;
    if (c == Top) continue;  // the table point 1 itself
    const unsigned __int128 one = static_cast<unsigned __int128>(1) << 127;
    const auto m = static_cast<std::uint64_t>(one / c);
    const int field = index < 32 ? ExtendedBias - 1 : ExtendedBias;  // m halved below 1
    for (int t = 0; t < 46; ++t) {
      const std::uint64_t delta =
          (std::uint64_t{1} << t) + (random() & ((std::uint64_t{1} << t) - 1));
      for (const int k : {0, 1, -1, 40, -16000}) {
        out.push_back(Argument(m + delta, field + k));
        out.push_back(Argument(m - delta, field + k));
        out.push_back(Argument(m, field + k));
      }
    }
  }
  // Random arguments over the ranges the engine meets most.
  std::uniform_real_distribution<double> plot(1e-3, 40.0);
  for (int i = 0; i < 20000; ++i) out.push_back(Extended(plot(random)));
  return out;
}

TEST(LnWords, SameBitsAsTheTypesOperations) {
  int answered = 0, failures = 0;
  const std::vector<Extended> arguments = LnArguments();
  for (const Extended x : arguments) {
    Extended by_words;
    const Extended by_operations = LnByOperations(x);
    if (LnByWords(x, by_words)) {
      ++answered;
      if (ToBits(by_words) != ToBits(by_operations) && ++failures <= 10) {
        ADD_FAILURE() << "ln " << Show(x) << ": words " << Show(by_words) << ", operations "
                      << Show(by_operations);
      }
    }
    // What Ln gives, whichever way it takes.
    if (ToBits(Ln(x)) != ToBits(by_operations) && ++failures <= 10) {
      ADD_FAILURE() << "ln " << Show(x) << ": " << Show(Ln(x)) << ", operations "
                    << Show(by_operations);
    }
  }
  EXPECT_EQ(failures, 0);
  // The words take nearly every argument; what they leave is near powers of two.
  EXPECT_GT(answered, static_cast<int>(arguments.size()) * 9 / 10);
}

// What the words leave to the other way: the table point 1, r below 2^-63, and whatever
// is not a positive finite number.
TEST(LnWords, LeaveTheTablePointOneToTheOperations) {
  Extended out;
  for (const Extended x : {Extended(0), -Extended(0), Extended(-3), ExtendedInfinity(),
                           ExtendedNaN(), -ExtendedNaN(), FromBits(Top >> 1, ExtendedBias)}) {
    EXPECT_FALSE(LnByWords(x, out)) << Show(x);
  }
  EXPECT_FALSE(LnByWords(Extended(1), out));
  EXPECT_FALSE(LnByWords(Extended(2), out));
  EXPECT_FALSE(LnByWords(Extended(0.5), out));
  EXPECT_FALSE(LnByWords(Argument(Top + 1, ExtendedBias), out));
  EXPECT_FALSE(LnByWords(ExtendedDenormMin(), out));  // 2^-16445
  EXPECT_TRUE(LnByWords(Extended(3), out));
  EXPECT_EQ(ToBits(out), ToBits(LnByOperations(Extended(3))));
}

std::vector<Extended> ExpArguments() {
  std::vector<Extended> out;
  std::mt19937_64 random(11357);
  const auto in_range = [](Extended x) { return x >= -11400 && x <= 11357; };
  // Every binade up to the ends of the range, both signs, denormals included.
  for (int field = 0; field <= ExtendedBias + 13; ++field) {
    for (int i = 0; i < 4; ++i) {
      const std::uint64_t s = random();
      const Extended x = Argument(field == 0 ? (s >> (random() % 64)) | 1 : s | Top, field);
      if (in_range(x)) out.push_back(x);
      if (in_range(-x)) out.push_back(-x);
    }
  }
  // Near the multiples of ln 2/64, where r is tiny and x - n · ln 2/64 cancels, and near
  // the halves between them, where n changes; up to the ends of the range, where the
  // result overflows or becomes a denormal.
  const Extended step = FromBits(0xB17217F7D1CF79AC, 0x3FF8);  // ln 2/64
  for (int i = 0; i < 3000; ++i) {
    const auto n = static_cast<int>(random() % 1048000) - 526000;
    for (const Extended half : {Extended(0), Extended(0.5)}) {
      const Extended x = (Extended(n) + half) * step;
      const ExtendedBits b = ToBits(x);
      for (const std::int64_t d : {-3, -1, 0, 1, 2, 1000, -(1 << 20)}) {
        const Extended near =
            FromBits(b.significand + static_cast<std::uint64_t>(d), b.sign_exponent);
        if (IsFinite(near) && in_range(near)) out.push_back(near);
      }
    }
  }
  for (const Extended x : {Extended(-11355.1), Extended(-11354.5), Extended(-11356.6),
                           Extended(11355.9), Extended(11356.5), Extended(-11399.9)}) {
    for (int d = -20; d <= 20; ++d) {
      out.push_back(x + Extended(d) * 0.05);
    }
  }
  // Small arguments around 2^-64, where the words begin.
  for (int e = -70; e <= -55; ++e) {
    for (int i = 0; i < 20; ++i) {
      const Extended x = Argument(random() | Top, ExtendedBias + e);
      out.push_back(x);
      out.push_back(-x);
    }
  }
  // The ranges the engine meets most.
  std::uniform_real_distribution<double> plot(-40.0, 40.0);
  for (int i = 0; i < 20000; ++i) out.push_back(Extended(plot(random)));
  return out;
}

TEST(ExpWords, SameBitsAsTheTypesOperations) {
  int answered = 0, failures = 0, ordinary = 0;
  const std::vector<Extended> arguments = ExpArguments();
  for (const Extended x : arguments) {
    Extended by_words;
    const Extended by_operations = ExpByOperations(x);
    const bool is_ordinary = Abs(x) >= 0x1p-60 && Abs(x) <= 11000;
    ordinary += is_ordinary ? 1 : 0;
    if (ExpByWords(x, by_words)) {
      answered += is_ordinary ? 1 : 0;
      if (ToBits(by_words) != ToBits(by_operations) && ++failures <= 10) {
        ADD_FAILURE() << "exp " << Show(x) << ": words " << Show(by_words) << ", operations "
                      << Show(by_operations);
      }
    }
    if (ToBits(Exp(x)) != ToBits(by_operations) && ++failures <= 10) {
      ADD_FAILURE() << "exp " << Show(x) << ": " << Show(Exp(x)) << ", operations "
                    << Show(by_operations);
    }
  }
  EXPECT_EQ(failures, 0);
  // The words leave tiny arguments and results at the ends of the range, and take nearly
  // every other argument.
  EXPECT_GT(answered, ordinary * 99 / 100);
}

TEST(ExpWords, LeaveTinyArgumentsAndTheEndsOfTheRangeToTheOperations) {
  Extended out;
  for (const Extended x : {Extended(0), -Extended(0), ExtendedDenormMin(), ExtendedMinNormal(),
                           Extended(0x1p-65), Extended(11356), Extended(-11390)}) {
    EXPECT_FALSE(ExpByWords(x, out)) << Show(x);
  }
  EXPECT_TRUE(ExpByWords(Extended(0x1p-60), out));
  EXPECT_TRUE(ExpByWords(Extended(-3.5), out));
  EXPECT_EQ(ToBits(out), ToBits(ExpByOperations(Extended(-3.5))));
}

std::vector<Extended> SinCosArguments() {
  std::vector<Extended> out;
  std::mt19937_64 random(31416);
  // Every binade from below the smallest the words take to beyond the largest, both signs.
  for (int e = -40; e <= 20; ++e) {
    for (int i = 0; i < 400; ++i) {
      const Extended x = Argument(random() | Top, ExtendedBias + e);
      out.push_back(x);
      out.push_back(-x);
    }
  }
  // Near the multiples of π/2, where the reduction cancels deepest, and near the odd
  // multiples of π/4, where the quadrant changes; and at the limits of the ranges.
  const Extended quarter = FromBits(0xC90FDAA22168C235, 0x3FFE);  // π/4
  for (int i = 0; i < 4000; ++i) {
    const auto n = static_cast<int>(random() % (1 << 19)) - (1 << 18);
    const ExtendedBits b = ToBits(Extended(n) * quarter);
    for (const std::int64_t d : {-2, -1, 0, 1, 3, 4096, -(1 << 24)}) {
      const Extended near =
          FromBits(b.significand + static_cast<std::uint64_t>(d), b.sign_exponent);
      if (IsFinite(near)) out.push_back(near);
    }
  }
  for (const Extended x : {Extended(0.78), Extended(0x1p-33), Extended(0x1p18)}) {
    const ExtendedBits b = ToBits(x);
    for (std::int64_t d = -3; d <= 3; ++d) {
      const Extended near =
          FromBits(b.significand + static_cast<std::uint64_t>(d), b.sign_exponent);
      out.push_back(near);
      out.push_back(-near);
    }
  }
  // The ranges the engine meets most.
  std::uniform_real_distribution<double> plot(-40.0, 40.0);
  for (int i = 0; i < 20000; ++i) out.push_back(Extended(plot(random)));
  return out;
}

TEST(SinCosWords, SameBitsAsTheTypesOperations) {
  struct Way {
    const char* name;
    bool (*by_words)(Extended, Extended&);
    Extended (*by_operations)(Extended);
    Extended (*function)(Extended);
  };
  const Way ways[] = {{"sin", SinByWords, SinByOperations, Sin},
                      {"cos", CosByWords, CosByOperations, Cos}};
  const std::vector<Extended> arguments = SinCosArguments();
  for (const Way& way : ways) {
    int answered = 0, failures = 0, ordinary = 0;
    for (const Extended x : arguments) {
      Extended by_words;
      const Extended by_operations = way.by_operations(x);
      const bool is_ordinary = Abs(x) >= 0x1p-33 && Abs(x) < 0x1p18;
      ordinary += is_ordinary ? 1 : 0;
      if (way.by_words(x, by_words)) {
        answered += is_ordinary ? 1 : 0;
        if (ToBits(by_words) != ToBits(by_operations) && ++failures <= 10) {
          ADD_FAILURE() << way.name << " " << Show(x) << ": words " << Show(by_words)
                        << ", operations " << Show(by_operations);
        }
      }
      if (ToBits(way.function(x)) != ToBits(by_operations) && ++failures <= 10) {
        ADD_FAILURE() << way.name << " " << Show(x) << ": " << Show(way.function(x))
                      << ", operations " << Show(by_operations);
      }
    }
    EXPECT_EQ(failures, 0) << way.name;
    EXPECT_GT(answered, ordinary * 99 / 100) << way.name;
  }
}

TEST(SinCosWords, LeaveTinyHugeAndNonFiniteArgumentsToTheOperations) {
  Extended out;
  for (const Extended x :
       {Extended(0), -Extended(0), Extended(0x1p-34), Extended(0x1p18), ExtendedMax(),
        ExtendedInfinity(), ExtendedNaN(), FromBits(Top >> 1, ExtendedBias), ExtendedDenormMin()}) {
    EXPECT_FALSE(SinByWords(x, out)) << Show(x);
    EXPECT_FALSE(CosByWords(x, out)) << Show(x);
  }
}

}  // namespace

}  // namespace formula::elementary
