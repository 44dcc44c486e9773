/*
 * Tests FactorRamp: after SetLength and Jump, a MoveTo must follow a raised cosine from the
 * current factor to the target over the set length, then hold the target exactly. The
 * parameterized cases read each move in uneven pieces. Other tests check that a jump or an
 * unchanged target starts no move, that a new target midway sets off from the factor reached, and
 * that a fractional lag delays the curve.
 */
#include "plugin/engine/FactorRamp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr double kPi = 3.141592653589793;

// Fill writes n factors and advances the ramp, so back-to-back calls continue one move.
std::vector<double> Take(FactorRamp& ramp, int n) {
  std::vector<double> v(static_cast<size_t>(n));
  ramp.Fill(v.data(), n);
  return v;
}

struct MoveCase {
  double from, to;
  int length;
};

class FactorRampMoves : public ::testing::TestWithParam<MoveCase> {};

TEST_P(FactorRampMoves, FollowsTheRaisedCosineAndEndsOnTheValue) {
  const MoveCase c = GetParam();
  FactorRamp ramp;
  ramp.SetLength(c.length);
  ramp.Jump(c.from);
  ramp.MoveTo(c.to);
  EXPECT_TRUE(ramp.IsMoving());
  // Taken in uneven pieces: the move does not depend on how it is read.
  std::vector<double> got;
  // The pieces total at least length + 8, so reading always runs past the move's end; for length 1
  // or 2, length / 3 is 0.
  for (int piece : {1, 7, c.length / 3, c.length}) {
    const std::vector<double> v = Take(ramp, piece);
    got.insert(got.end(), v.begin(), v.end());
  }
  for (int k = 1; k <= c.length; ++k) {
    // For example, moving from 1 to -1 over 480 samples gives 0 at k = 240, where the cosine is 0.
    const double expected = c.from + (c.to - c.from) * (0.5 - 0.5 * std::cos(kPi * k / c.length));
    ASSERT_NEAR(got[static_cast<size_t>(k - 1)], expected, 1e-12 * (1.0 + std::fabs(c.to - c.from))) << k;
  }
  // The last factor of the move must equal the target exactly, not just within the tolerance.
  EXPECT_EQ(got[static_cast<size_t>(c.length - 1)], c.to);
  for (size_t i = static_cast<size_t>(c.length); i < got.size(); ++i) ASSERT_EQ(got[i], c.to) << i;
  EXPECT_FALSE(ramp.IsMoving());
}

INSTANTIATE_TEST_SUITE_P(Values, FactorRampMoves,
                         ::testing::Values(MoveCase{1.0, -1.0, 480}, MoveCase{-1.0, 1.0, 441},
                                           MoveCase{1.0, 0.0, 1920}, MoveCase{0.0, 251.18864315095797, 960},
                                           MoveCase{0.5, 0.25, 2}, MoveCase{2.0, 3.0, 1}));

TEST(FactorRamp, AJumpOrTheSameTargetMovesNothing) {
  FactorRamp ramp;
  ramp.SetLength(100);
  ramp.Jump(-1.0);
  EXPECT_FALSE(ramp.IsMoving());
  EXPECT_EQ(Take(ramp, 3), std::vector<double>(3, -1.0));
  ramp.MoveTo(-1.0);
  EXPECT_FALSE(ramp.IsMoving());
  ramp.MoveTo(0.5);
  // The move is cut off partway, so the Jump below must end it and hold 2.0 at once.
  Take(ramp, 10);
  ramp.Jump(2.0);
  EXPECT_FALSE(ramp.IsMoving());
  EXPECT_EQ(Take(ramp, 2), std::vector<double>(2, 2.0));
}

TEST(FactorRamp, ANewTargetMidwaySetsOffFromTheFactorReached) {
  FactorRamp ramp;
  ramp.SetLength(100);
  ramp.Jump(0.0);
  ramp.MoveTo(1.0);
  // Fifty of a hundred samples is the curve's midpoint, so reached is near 0.5.
  const double reached = Take(ramp, 50).back();
  ramp.MoveTo(-1.0);
  const std::vector<double> v = Take(ramp, 100);
  for (int k = 1; k <= 100; ++k) {
    const double expected = reached + (-1.0 - reached) * (0.5 - 0.5 * std::cos(kPi * k / 100));
    ASSERT_NEAR(v[static_cast<size_t>(k - 1)], expected, 1e-12) << k;
  }
  EXPECT_EQ(v.back(), -1.0);
}

// A move begun a fraction of a sample after the next one (a turn that
// meets a fade made at a higher rate): the k-th factor is the raised
// cosine at (k - lag) / N, and the first after its end is the value.
TEST(FactorRamp, AMoveBegunBetweenTwoSamplesFollowsTheCurveThatMuchLater) {
  for (const double lag : {0.25, 0.5, 0.75}) {
    FactorRamp ramp;
    ramp.SetLength(480);
    ramp.Jump(2.0);
    ramp.MoveTo(-1.0, FadeShape(), lag);
    const std::vector<double> v = Take(ramp, 500);
    for (int k = 1; k <= 480; ++k) {
      const double expected = 2.0 - 3.0 * (0.5 - 0.5 * std::cos(kPi * (k - lag) / 480));
      ASSERT_NEAR(v[static_cast<size_t>(k - 1)], expected, 1e-12) << lag << " " << k;
    }
    for (int k = 481; k <= 500; ++k) ASSERT_EQ(v[static_cast<size_t>(k - 1)], -1.0) << lag << " " << k;
  }
}

}  // namespace
