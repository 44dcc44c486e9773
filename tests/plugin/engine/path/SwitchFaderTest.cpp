#include "plugin/engine/path/SwitchFader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kPi = 3.141592653589793;

// The new path's weight k samples into a fade of `fade`: the raised cosine,
// computed here directly.
double Rising(int k, int fade) { return k + 1 >= fade ? 1.0 : 0.5 - 0.5 * std::cos(kPi * (k + 1) / fade); }

// n frames of two paths through the fader in blocks of `block`: the old one
// a tone, the new one the same tone shifted by `shift` samples (a change of
// latency), both channels; the output and whether the fader was over after
// each block.
struct Played {
  std::vector<double> left, right;
  std::vector<bool> over;
};
Played Play(SwitchFader& fader, int n, int block, int shift, bool mono = false) {
  Played p;
  for (int done = 0; done < n; done += block) {
    const int k = std::min(block, n - done);
    std::vector<double> out0(k), out1(k), new0(k), new1(k);
    for (int i = 0; i < k; ++i) {
      out0[i] = std::sin(0.05 * (done + i));
      out1[i] = -0.5 * out0[i];
      new0[i] = std::sin(0.05 * (done + i - shift));
      new1[i] = -0.5 * new0[i];
    }
    fader.Blend(out0.data(), mono ? nullptr : out1.data(), new0.data(), mono ? nullptr : new1.data(), k);
    p.left.insert(p.left.end(), out0.begin(), out0.end());
    p.right.insert(p.right.end(), out1.begin(), out1.end());
    p.over.push_back(fader.IsOver());
  }
  return p;
}

// Each sample is (1 - w) old + w new with w the raised cosine, whatever
// the blocks; once w is 1 the output is the new path's, bit for bit, and
// the fader says the switch can be made. Where the two are in phase the
// output never rises above either; where they are opposite it passes
// through zero for a moment, never longer than a sample or two.
TEST(SwitchFader, TurnsFromTheOldPathToTheNewAlongARaisedCosine) {
  constexpr int kFade = 480;
  for (int block : {1, 64, 1000}) {
    for (int shift : {0, 63, 1234}) {
      SCOPED_TRACE(testing::Message() << "block " << block << " shift " << shift);
      SwitchFader fader;
      fader.Restart(kFade);
      EXPECT_FALSE(fader.IsActive());
      fader.Start();
      EXPECT_TRUE(fader.IsActive());
      const int n = 3 * kFade;
      const Played p = Play(fader, n, block, shift);
      for (int t = 0; t < n; ++t) {
        const double oldOut = std::sin(0.05 * t), newOut = std::sin(0.05 * (t - shift));
        const double w = t < kFade ? Rising(t, kFade) : 1.0;
        const double expected = (1.0 - w) * oldOut + w * newOut;
        ASSERT_NEAR(p.left[t], expected, 1e-12) << t;
        ASSERT_NEAR(p.right[t], -0.5 * expected, 1e-12) << t;
        ASSERT_LE(std::fabs(p.left[t]), std::max(std::fabs(oldOut), std::fabs(newOut)) + 1e-15) << t;
        if (t >= kFade) {
          ASSERT_EQ(p.left[t], newOut) << t;
        }
      }
      // Over from the block that reaches the end of the fade.
      for (size_t b = 0; b < p.over.size(); ++b) {
        EXPECT_EQ(p.over[b], static_cast<int>((b + 1) * block) >= kFade) << b;
      }
      fader.Stop();
      EXPECT_FALSE(fader.IsActive());
      EXPECT_FALSE(fader.IsOver());
    }
  }
}

// A mono output (no second channel) is blended alike, and a fader started
// again begins from the old path once more.
TEST(SwitchFader, AMonoOutputAndASecondSwitchStartFromTheOldPath) {
  constexpr int kFade = 200;
  SwitchFader fader;
  fader.Restart(kFade);
  fader.Start();
  Play(fader, kFade / 2, 64, 17, true);
  fader.Start();
  const Played p = Play(fader, kFade, 64, 17, true);
  for (int t = 0; t < kFade; ++t) {
    const double w = Rising(t, kFade);
    ASSERT_NEAR(p.left[t], (1.0 - w) * std::sin(0.05 * t) + w * std::sin(0.05 * (t - 17)), 1e-12) << t;
  }
  EXPECT_TRUE(fader.IsOver());
}

}  // namespace
