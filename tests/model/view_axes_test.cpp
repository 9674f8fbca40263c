// SPDX-License-Identifier: MIT
// The view axes: derivation from the view vector, scaling to 75, turning by the step.
#include "model/view_axes.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "tests/model/model_rig.h"

namespace model {

namespace {

using Ints = std::array<int, 3>;

// The references are computed in long double.
long double Ld(formula::Extended x) {
  return formula::ToLongDouble(x);
}

Ints IntsOf(const ViewAxis& a) {
  return {a.ix, a.iy, a.iz};
}

struct DerivationCase {
  long double vx, vy, vz;
  std::array<long double, 3> h, u;  // before scaling
  Ints v75, h75, u75;               // after ScaleAxis(75) and RoundAxis
};

// With view vector (0, 0, 0) z points up and x, y to the lower left and right; looking
// along -z shows x to the right and y up.
constexpr DerivationCase DerivationCases[] = {
    {0, 0, 0, {-1, 1, 0}, {-1, -1, 2}, {-43, -43, -43}, {-53, 53, 0}, {-31, -31, 61}},
    {0, 0, -5, {5, 0, 0}, {0, 1, 0}, {0, 0, -75}, {75, 0, 0}, {0, 75, 0}},
    {1, 0, 0, {0, -1, 0}, {0, 0, 1}, {75, 0, 0}, {0, -75, 0}, {0, 0, 75}},
    {0, 2, 0, {2, 0, 0}, {0, 0, 1}, {0, 75, 0}, {75, 0, 0}, {0, 0, 75}},
    // Positive z with x or y set: U's z is negative, so the z axis points down.
    {1, 1, 1, {1, -1, 0}, {1, 1, -2}, {43, 43, 43}, {53, -53, 0}, {31, 31, -61}},
    {-3, 4, -12, {4, 3, 0}, {-3, 4, 25.0L / 12}, {-17, 23, -69}, {60, 45, 0}, {-42, 55, 29}},
};

TEST(ViewAxes, DerivedFromTheViewVectorAndScaledTo75) {
  for (const DerivationCase& c : DerivationCases) {
    SCOPED_TRACE(testing::Message()
                 << "V = " << static_cast<double>(c.vx) << ", " << static_cast<double>(c.vy) << ", "
                 << static_cast<double>(c.vz));
    modeltest::ViewVector(c.vx, c.vy, c.vz);
    InitViewAxes();
    ViewAxis& V = ViewAxes.V;
    ViewAxis& H = ViewAxes.H;
    ViewAxis& U = ViewAxes.U;
    EXPECT_DOUBLE_EQ(Ld(H.x), c.h[0]);
    EXPECT_DOUBLE_EQ(Ld(H.y), c.h[1]);
    EXPECT_DOUBLE_EQ(Ld(H.z), c.h[2]);
    EXPECT_NEAR(Ld(U.x), c.u[0], 1e-11);
    EXPECT_NEAR(Ld(U.y), c.u[1], 1e-11);
    EXPECT_NEAR(Ld(U.z), c.u[2], 1e-11);
    EXPECT_NEAR(Ld(H.len), std::sqrt(c.h[0] * c.h[0] + c.h[1] * c.h[1] + c.h[2] * c.h[2]), 1e-11);
    ASSERT_TRUE(SetUpViewAxes(75));
    EXPECT_EQ(IntsOf(V), c.v75);
    EXPECT_EQ(IntsOf(H), c.h75);
    EXPECT_EQ(IntsOf(U), c.u75);
    for (const ViewAxis* a : {&V, &H, &U}) {
      EXPECT_EQ(a->ilen, 75);
      EXPECT_EQ(Ld(a->len), 75.0L);
      EXPECT_NEAR(Ld(formula::Sqrt(a->x * a->x + a->y * a->y + a->z * a->z)), 75.0L, 1e-9);
    }
    EXPECT_NEAR(Ld(V.x * H.x + V.y * H.y + V.z * H.z), 0.0L, 1e-8);
    EXPECT_NEAR(Ld(V.x * U.x + V.y * U.y + V.z * U.z), 0.0L, 1e-8);
    EXPECT_NEAR(Ld(H.x * U.x + H.y * U.y + H.z * U.z), 0.0L, 1e-8);
  }
}

TEST(ViewAxes, ScaledComponentsAreRoundedToTheRealType) {
  modeltest::ViewVector(0, 0, 0);
  ASSERT_TRUE(SetUpViewAxes(75));
  for (const ViewAxis* a : {&ViewAxes.V, &ViewAxes.H, &ViewAxes.U}) {
    for (const formula::Extended c : {a->x.Value(), a->y.Value(), a->z.Value()}) {
      EXPECT_EQ(Ld(c), Ld(formula::Real::Round(c)));
    }
  }
}

TEST(ViewAxes, RoundingGoesHalfToEven) {
  ViewAxis a;
  a.x = 2.5;
  a.y = -3.5;
  a.z = 0.5;
  a.len = 74.5;
  RoundAxis(a);
  EXPECT_EQ(IntsOf(a), (Ints{2, -4, 0}));
  EXPECT_EQ(a.ilen, 74);
}

TEST(ViewAxes, StepSetsBlendAndScale) {
  struct Case {
    int step;
    long double blend, scale;
  };
  const long double t15 = std::tan(15.0L / 180 * 3.14159265358979323846L);
  const Case cases[] = {
      {45, 0.5L, std::sqrt(2.0L) / 2},
      {15, t15 / (1 + t15), std::sqrt(1 + t15 * t15) / (1 + t15)},
      {46, 0.0L, 1.0L},  // the step is taken modulo 46
      {91, 0.5L, std::sqrt(2.0L) / 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    SetRotationStep(c.step);
    EXPECT_NEAR(Ld(TurnBlend), c.blend, 1e-11);
    EXPECT_NEAR(Ld(TurnScale), c.scale, 1e-11);
    EXPECT_EQ(Ld(TurnBlend.Value()), Ld(formula::Real::Round(TurnBlend)));
  }
}

TEST(ViewAxes, Step45TurnsByAnEighth) {
  modeltest::ViewVector(0, 0, -5);  // V = (0, 0, -75), H = (75, 0, 0)
  ASSERT_TRUE(SetUpViewAxes(75));
  SetRotationStep(45);
  RotateAxisPair(ViewAxes.V, ViewAxes.H);
  // V moves half-way towards H, H away from V.
  EXPECT_EQ(IntsOf(ViewAxes.V), (Ints{53, 0, -53}));
  EXPECT_EQ(IntsOf(ViewAxes.H), (Ints{53, 0, 53}));
  EXPECT_EQ(Ld(ViewAxes.V.len), 75.0L);
  EXPECT_NEAR(Ld(ViewAxes.V.x), 75 / std::sqrt(2.0L), 1e-9);
  EXPECT_EQ(IntsOf(ViewAxes.U), (Ints{0, 75, 0}));
}

// Every key's pair, turned 24 times by 15 degrees: a full circle back to the start integers;
// after 12 turns both vectors of the pair point the other way.
TEST(ViewAxes, TwentyFourTurnsOf15DegreesComeBack) {
  ViewAxis& V = ViewAxes.V;
  ViewAxis& H = ViewAxes.H;
  ViewAxis& U = ViewAxes.U;
  struct Pair {
    ViewAxis* a;
    ViewAxis* b;
  };
  const Pair pairs[] = {{&V, &H}, {&H, &V}, {&U, &V}, {&V, &U}, {&U, &H}, {&H, &U}};
  for (const Pair& pair : pairs) {
    modeltest::ViewVector(2, -1, 3);
    ASSERT_TRUE(SetUpViewAxes(75));
    SetRotationStep(15);
    const Ints a0 = IntsOf(*pair.a), b0 = IntsOf(*pair.b);
    for (int turn = 1; turn <= 24; ++turn) {
      RotateAxisPair(*pair.a, *pair.b);
      if (turn == 6) {  // a quarter: a has become b, b has become -a
        for (int k = 0; k < 3; ++k) {
          EXPECT_NEAR(IntsOf(*pair.a)[k], b0[k], 1);
          EXPECT_NEAR(IntsOf(*pair.b)[k], -a0[k], 1);
        }
      }
      if (turn == 12) {
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(IntsOf(*pair.a)[k], -a0[k], 1);
      }
    }
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(IntsOf(*pair.a)[k], a0[k], 1);
      EXPECT_NEAR(IntsOf(*pair.b)[k], b0[k], 1);
    }
    EXPECT_EQ(Ld(pair.a->len), 75.0L);
    EXPECT_EQ(pair.a->ilen, 75);
  }
}

// Vectors whose derived values leave the real range give the default view, not a fault.
TEST(ViewAxes, OutOfRangeViewVectorsFallBackToTheDefaultView) {
  struct Case {
    long double x, y, z;
    bool derived;  // true: the vector's own axes
  };
  const Case cases[] = {
      {1e38L, 1e38L, 1e38L, false},    // its length exceeds the real type
      {1e38L, 1e38L, 1e-10L, false},   // U's z component overflows
      {1e-38L, 0, 0, false},           // the scale factor overflows
      {1e-20L, 1e-20L, 1e-20L, true},  // small but workable
      {1e18L, 1e18L, 1e18L, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<double>(c.x));
    modeltest::ViewVector(c.x, c.y, c.z);
    EXPECT_EQ(SetUpViewAxes(75), c.derived);
    const Ints v = IntsOf(ViewAxes.V);
    if (c.derived) {
      EXPECT_EQ(v, (Ints{43, 43, 43}));
    } else {
      EXPECT_EQ(v, (Ints{-43, -43, -43}));
      EXPECT_EQ(IntsOf(ViewAxes.U), (Ints{-31, -31, 61}));
    }
    EXPECT_EQ(ViewAxes.U.ilen, 75);
  }
}

}  // namespace

}  // namespace model
