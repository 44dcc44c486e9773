#include "plugin/engine/SwitchFader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kPi = 3.141592653589793;

// n frames of a constant on two channels through the fader, in blocks of
// `block`; the channels must come out alike.
std::vector<double> PlayThrough(SwitchFader& fader, int n, int block, double value) {
  std::vector<double> result;
  std::vector<double> out0(static_cast<size_t>(block)), out1(out0);
  for (int done = 0; done < n; done += block) {
    const int k = std::min(block, n - done);
    std::fill(out0.begin(), out0.end(), value);
    std::fill(out1.begin(), out1.end(), value);
    fader.Apply(out0.data(), out1.data(), k);
    for (int i = 0; i < k; ++i) EXPECT_EQ(out0[i], out1[i]);
    result.insert(result.end(), out0.begin(), out0.begin() + k);
  }
  return result;
}

double Falling(int k, int fade) { return 0.5 + 0.5 * std::cos(kPi * (k + 1) / fade); }
double Rising(int k, int fade) { return 0.5 - 0.5 * std::cos(kPi * (k + 1) / fade); }

// The output turns to silence along a raised cosine of the fade's length
// and stays silent (whatever the path gives meanwhile, NaN included);
// after the switch it turns in from silence along the same curve, then
// nothing more is touched.
TEST(SwitchFader, FadesOutThenTheNewPathTurnsInFromSilence) {
  constexpr int kFade = 300;
  for (int block : {1, 64, 1000}) {
    SCOPED_TRACE(block);
    SwitchFader fader;
    fader.Restart(kFade);
    EXPECT_FALSE(fader.IsActive());

    fader.FadeOut();
    const std::vector<double> out = PlayThrough(fader, kFade + 500, block, 0.5);
    for (int k = 0; k < kFade; ++k) ASSERT_NEAR(out[k], 0.5 * Falling(k, kFade), 1e-12) << k;
    for (int k = kFade; k < kFade + 500; ++k) ASSERT_EQ(out[k], 0.0) << k;
    EXPECT_TRUE(fader.IsFadedOut());
    const std::vector<double> nan = PlayThrough(fader, 10, block, std::nan(""));
    for (double v : nan) ASSERT_EQ(v, 0.0);

    fader.FadeInFromSilence();
    EXPECT_FALSE(fader.IsFadedOut());
    const std::vector<double> in = PlayThrough(fader, kFade + 200, block, -0.5);
    for (int k = 0; k < kFade; ++k) ASSERT_NEAR(in[k], -0.5 * Rising(k, kFade), 1e-12) << k;
    for (int k = kFade; k < kFade + 200; ++k) ASSERT_EQ(in[k], -0.5) << k;
    EXPECT_FALSE(fader.IsActive());
  }
}

// A switch given up half-way turns back from where the fade had got to;
// a mono output (no second channel) is faded alike.
TEST(SwitchFader, AFadeOutGivenUpTurnsBackFromWhereItWas) {
  constexpr int kFade = 200;
  SwitchFader fader;
  fader.Restart(kFade);
  fader.FadeOut();
  std::vector<double> mono(kFade / 2, 1.0);
  fader.Apply(mono.data(), nullptr, kFade / 2);
  EXPECT_NEAR(mono.back(), 0.5, 1e-12);
  fader.FadeIn();
  const std::vector<double> out = PlayThrough(fader, 2 * kFade, 64, 1.0);
  for (int k = 0; k < kFade; ++k) ASSERT_NEAR(out[k], 0.5 + 0.5 * Rising(k, kFade), 1e-12) << k;
  EXPECT_EQ(out.back(), 1.0);
  EXPECT_FALSE(fader.IsActive());
}

}  // namespace
