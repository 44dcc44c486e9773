#include "plugin/engine/output/FadeShape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "plugin/engine/FactorRamp.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr int kLength = 480;

struct GainCase {
  double from, to;
};

class FadeUnderGain : public ::testing::TestWithParam<GainCase> {};

// A fade of the bands shaped for the output gain that turns with it, heard
// under that gain's own plain turn: sample by sample the crossfade of the
// two outputs at their gains, (1 - a) g0 x0 + a g1 x1, with a the raised
// cosine written out here. The two outputs are unlike (a tone and another
// at another level and phase), so nothing cancels by chance.
TEST_P(FadeUnderGain, TimesTheGainsOwnTurnItIsTheCrossfadeOfTheGainedOutputs) {
  const GainCase c = GetParam();
  FactorRamp fade, gain;
  fade.SetLength(kLength);
  gain.SetLength(kLength);
  fade.Jump(0.0);
  fade.MoveTo(1.0, FadeShape::UnderGain(c.from, c.to));
  gain.Jump(c.from);
  gain.MoveTo(c.to);
  std::vector<double> b(kLength + 20), g(kLength + 20);
  fade.Fill(b.data(), kLength + 20);
  gain.Fill(g.data(), kLength + 20);
  double last = 0.0;
  for (int k = 1; k <= kLength + 20; ++k) {
    const size_t i = static_cast<size_t>(k - 1);
    const double x0 = std::sin(0.13 * k), x1 = -3.0 * std::sin(0.13 * k + 1.0);
    const double a = k >= kLength ? 1.0 : 0.5 - 0.5 * std::cos(kPi * k / kLength);
    const double heard = g[i] * ((1.0 - b[i]) * x0 + b[i] * x1);
    ASSERT_NEAR(heard, (1.0 - a) * c.from * x0 + a * c.to * x1, 1e-12) << k;
    // A weight, rising from 0 to 1.
    ASSERT_GE(b[i], last) << k;
    ASSERT_LE(b[i], 1.0) << k;
    last = b[i];
  }
  EXPECT_EQ(b[kLength - 1], 1.0);
}

INSTANTIATE_TEST_SUITE_P(Gains, FadeUnderGain,
                         ::testing::Values(GainCase{1.0, 0.25}, GainCase{0.25, 1.0}, GainCase{3.98, 0.0631},
                                           GainCase{0.0, 1.0}, GainCase{1.0, 0.0}, GainCase{0.5, 0.5}));

TEST(FadeShape, WhereTheLevelDoesNotTurnTheFadeIsPlainAndWhereNothingIsHeardItIsTakenAtOnce) {
  for (const FadeShape& shape : {FadeShape(), FadeShape::UnderGain(0.7, 0.7), FadeShape::UnderGain(-1.0, 1.0),
                                 FadeShape::UnderGain(1.0, std::nan(""))}) {
    EXPECT_TRUE(shape.IsPlain());
    for (const double a : {0.0, 0.1, 0.5, 0.9, 1.0}) EXPECT_EQ(shape.Weight(a), a);
  }
  // Heard at neither end: whatever is turned to later hears the new output
  // alone from the fade's first step.
  const FadeShape unheard = FadeShape::UnderGain(0.0, 0.0);
  EXPECT_FALSE(unheard.IsPlain());
  EXPECT_EQ(unheard.Weight(0.0), 0.0);
  for (const double a : {1e-9, 0.1, 0.5, 1.0}) EXPECT_EQ(unheard.Weight(a), 1.0);
  // A plain move gives the same factors, bit for bit, as one without a shape.
  FactorRamp plain, shaped;
  plain.SetLength(100);
  shaped.SetLength(100);
  plain.MoveTo(0.0);
  shaped.MoveTo(0.0, FadeShape::UnderGain(0.5, 0.5));
  std::vector<double> p(100), s(100);
  plain.Fill(p.data(), 100);
  shaped.Fill(s.data(), 100);
  EXPECT_EQ(p, s);
}

}  // namespace
