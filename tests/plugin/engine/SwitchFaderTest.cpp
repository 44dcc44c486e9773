#include "plugin/engine/SwitchFader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kPi = 3.141592653589793;

// Stands in for the bank: doubles its input and keeps what it was given.
class Doubler : public ChannelProcessor {
 public:
  void ProcessChannels(double** in, double** out, int n, int nIn, int nOut) override {
    for (int c = 0; c < nOut; ++c) {
      for (int i = 0; i < n; ++i) {
        const double x = in[c < nIn ? c : 0][i];
        seen[c].push_back(x);
        out[c][i] = 2.0 * x;
      }
    }
  }
  std::vector<double> seen[2];
};

// n frames of a constant through the fader, in blocks of `block`.
std::vector<double> PlayThrough(SwitchFader& fader, int n, int block, double value) {
  std::vector<double> result;
  std::vector<double> in0(static_cast<size_t>(block), value), in1(in0), out0(in0), out1(in0);
  for (int done = 0; done < n; done += block) {
    const int k = std::min(block, n - done);
    double* in[2] = {in0.data(), in1.data()};
    double* out[2] = {out0.data(), out1.data()};
    fader.ProcessChannels(in, out, k, 2, 2);
    for (int i = 0; i < k; ++i) {
      EXPECT_EQ(out0[i], out1[i]);
      // The caller's input is left as it was.
      EXPECT_EQ(in0[i], value);
    }
    result.insert(result.end(), out0.begin(), out0.begin() + k);
  }
  return result;
}

// The output turns to silence along a raised cosine of the fade's length,
// stays silent (counted, for the converters after it), and after the
// switch the input rises from silence along the same turn while the
// output weight is whole again; then nothing more is touched.
TEST(SwitchFader, FadesOutThenTheInputRisesFromSilence) {
  constexpr int kFade = 300;
  for (int block : {1, 64, 1000}) {
    Doubler bank;
    SwitchFader fader(bank);
    fader.SetMaxFrames(1000);
    fader.Restart(kFade);
    EXPECT_FALSE(fader.IsActive());

    fader.FadeOut();
    const std::vector<double> out = PlayThrough(fader, kFade + 500, block, 0.25);
    for (int k = 0; k < kFade; ++k) {
      const double w = 0.5 + 0.5 * std::cos(kPi * (k + 1) / kFade);
      ASSERT_NEAR(out[k], 0.5 * w, 1e-12) << "block " << block << " k " << k;
    }
    for (int k = kFade; k < kFade + 500; ++k) ASSERT_EQ(out[k], 0.0) << k;
    EXPECT_TRUE(fader.IsFadedOut());
    EXPECT_TRUE(fader.IsSilentFor(400 - block));
    EXPECT_FALSE(fader.IsSilentFor(kFade + 500 + 1));

    bank.seen[0].clear();
    fader.FadeInInput();
    const std::vector<double> in = PlayThrough(fader, kFade + 200, block, 0.25);
    for (int k = 0; k < kFade; ++k) {
      const double w = 0.5 - 0.5 * std::cos(kPi * (k + 1) / kFade);
      ASSERT_NEAR(bank.seen[0][k], 0.25 * w, 1e-12) << "block " << block << " k " << k;
      ASSERT_NEAR(in[k], 0.5 * w, 1e-12);
    }
    for (int k = kFade; k < kFade + 200; ++k) ASSERT_EQ(in[k], 0.5) << k;
    EXPECT_FALSE(fader.IsActive());
  }
}

// A switch given up fades the output back in.
TEST(SwitchFader, AFadeOutGivenUpFadesBackIn) {
  constexpr int kFade = 200;
  Doubler bank;
  SwitchFader fader(bank);
  fader.SetMaxFrames(64);
  fader.Restart(kFade);
  fader.FadeOut();
  PlayThrough(fader, kFade, 64, 1.0);
  fader.FadeIn();
  const std::vector<double> out = PlayThrough(fader, 2 * kFade, 64, 1.0);
  for (int k = 0; k < kFade; ++k) {
    const double w = 0.5 - 0.5 * std::cos(kPi * (k + 1) / kFade);
    ASSERT_NEAR(out[k], 2.0 * w, 1e-12) << k;
  }
  EXPECT_EQ(out.back(), 2.0);
  EXPECT_FALSE(fader.IsActive());
}

}  // namespace
