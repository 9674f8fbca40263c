// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "formula/real.h"

namespace formula {

namespace {
TEST(ParseReal, Table) {
  struct Case {
    const char* text;
    bool valid;
    long double value;
  };
  const Case cases[] = {
      {"1E3", true, 1000},
      {"-2.5e-1", true, -0.25},
      {"5", true, 5},
      {"5.", true, 5},
      {".5", true, 0.5},
      {".", true, 0},
      {"-.", true, 0},
      {"+7", true, 7},
      {"1e+2", true, 100},
      {"007", true, 7},
      {"1E4998", false, 0},
      {"1E-4998", true, 0},
      {"1E4999", false, 0},
      {"1E-4999", false, 0},
      {"1.7E38", true, 1.7e38L},
      {"1.8E38", false, 0},
      {"1E-39", true, 0},
      {"3E-39", true, 3e-39L},
      {"1E", false, 0},
      {"1E+", false, 0},
      {"1,5", false, 0},
      {"", false, 0},
      {"+", false, 0},
      {"-", false, 0},
      {"PI", false, 0},
      {"2*3", false, 0},
      {"E5", false, 0},
      {"1.2.3", false, 0},
      {"0x10", false, 0},
      {"inf", false, 0},
      {"nan", false, 0},
      {"1e5x", false, 0},
      {"--1", false, 0},
      {"1E00000000003", true, 1000},
  };
  for (const Case& c : cases) {
    Real value = 99.0;
    EXPECT_EQ(ParseReal(c.text, value), c.valid) << '"' << c.text << '"';
    // A failed conversion leaves 0, as the form stores it.
    EXPECT_EQ(value.Value(), Real(FromLongDouble(c.value)).Value()) << '"' << c.text << '"';
  }
}

TEST(ParseReal, RoundsTheDecimalOnceToTheRealType) {
  // 1 + 2^-40 + 2^-70 lies just above the halfway point between two reals; read to 64
  // bits first it would look like an exact tie and be rounded down to 1.
  Real value;
  ASSERT_TRUE(ParseReal("1.00000000000090949470177292823791503906250084703294725430", value));
  EXPECT_EQ(value.Value(), FromLongDouble(1 + 0x1p-39L));
  ASSERT_TRUE(ParseReal("1.0000000000009094947017729282379150390625", value));  // the tie
  EXPECT_EQ(value.Value(), Extended(1));
}

TEST(ParseInteger, Table) {
  struct Case {
    const char* text;
    bool valid;
    std::int32_t value;
  };
  const Case cases[] = {{"1", true, 1},
                        {"60", true, 60},
                        {"-3", true, -3},
                        {"+12", true, 12},
                        {"2147483647", true, 2147483647},
                        {"-2147483648", true, -2147483647 - 1},
                        {"2147483648", false, 0},
                        {"-2147483649", false, 0},
                        {"99999999999999999999", false, 0},
                        {"2.5", false, 0},
                        {"", false, 0},
                        {"-", false, 0},
                        {"1E2", false, 0},
                        {"12a", false, 0}};
  for (const Case& c : cases) {
    std::int32_t value = 99;
    EXPECT_EQ(ParseInteger(c.text, value), c.valid) << '"' << c.text << '"';
    EXPECT_EQ(value, c.value) << '"' << c.text << '"';
  }
}

TEST(FormatReal, Table) {
  struct Case {
    double value;
    int width, decimals;
    const char* text;
  };
  const Case cases[] = {
      {-1, 10, 3, "    -1.000"},
      {15, 3, 0, " 15"},
      {0, 10, 3, "     0.000"},
      {2.5, 1, 0, "2"},  // an exact tie of the binary value goes to even
      {3.5, 1, 0, "4"},
      {0.125, 1, 2, "0.12"},
      {0.0625, 1, 3, "0.062"},               // exact binary tie: to even
      {0.0005, 1, 3, "0.000"},               // stored as 0.00049999999999972...: below the tie
      {0.0015, 1, 3, "0.002"},               // stored as 0.00150000000000005...: above it
      {-0.0004, 6, 3, " 0.000"},             // rounds to zero: no sign
      {123456789.0, 5, 3, "123456789.000"},  // wider than the field
      {1e38, 3, 0, "99999999999991818610061493230523908096"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatReal(c.value, c.width, c.decimals), c.text)
        << static_cast<double>(c.value) << " " << c.width << " " << c.decimals;
  }
}
}  // namespace

}  // namespace formula
