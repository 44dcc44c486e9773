#include "plugin/engine/OutputRamps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr double kPi = 3.141592653589793;

// The ramps' factors of `frames` frames read in blocks of `block`: a null
// array stands for the steady value.
struct Factors {
  std::vector<double> phase, gain;
};

Factors Play(OutputRamps& ramps, int frames, int block) {
  Factors f;
  for (int offset = 0; offset < frames; offset += block) {
    const int n = std::min(block, frames - offset);
    ramps.Advance(n);
    const double* phase = ramps.PhaseFactors();
    const double* gain = ramps.GainFactors();
    for (int i = 0; i < n; ++i) {
      f.phase.push_back(phase ? phase[i] : ramps.Phase());
      f.gain.push_back(gain ? gain[i] : ramps.Gain());
    }
  }
  return f;
}

// The raised cosine from `from` to `to` over `length` frames, begun `at`
// (a fraction falls between two frames), at frame t.
double Turn(double from, double to, double at, int length, int t) {
  const double k = t - at + 1.0;
  if (k <= 0.0) return from;
  if (k >= length) return to;
  return from + (to - from) * (0.5 - 0.5 * std::cos(kPi * k / length));
}

// A turn due some blocks ahead, at a fraction of a frame: the old values
// stand until it, then both factors follow the curve, however the blocks
// fall.
TEST(OutputRamps, ATurnDueLaterBeginsWhereItIsDueInWhateverBlockThatIs) {
  for (const int block : {1, 64, 100, 2048}) {
    OutputRamps ramps;
    ramps.SetMaxBlock(2048);
    ramps.SetLength(480);
    ramps.Jump(1.0, 2.0);
    ramps.Schedule(-1.0, 0.5, 1546.25, 480);
    EXPECT_EQ(ramps.LastGain(), 0.5);
    EXPECT_EQ(ramps.Gain(), 2.0);
    const Factors f = Play(ramps, 4096, block);
    for (int t = 0; t < 4096; ++t) {
      ASSERT_NEAR(f.phase[t], Turn(1.0, -1.0, 1546.25, 480, t), 1e-12) << block << " " << t;
      ASSERT_NEAR(f.gain[t], Turn(2.0, 0.5, 1546.25, 480, t), 1e-12) << block << " " << t;
    }
    EXPECT_EQ(f.gain.back(), 0.5);
    EXPECT_FALSE(ramps.IsWaiting());
  }
}

// A turn asked after one that waits never begins before it, even when it
// is due sooner (it came alone while a band's turn went through the
// converters): it takes over from the first where that begins.
TEST(OutputRamps, TurnsBeginInTheOrderTheyWereAsked) {
  OutputRamps ramps;
  ramps.SetMaxBlock(256);
  ramps.SetLength(100);
  ramps.Jump(1.0, 1.0);
  ramps.Schedule(1.0, 0.25, 300.0, 100);
  ramps.Schedule(1.0, 4.0, 0.0, 100);
  const Factors f = Play(ramps, 1024, 256);
  for (int t = 0; t < 300; ++t) ASSERT_EQ(f.gain[t], 1.0) << t;
  // Both at frame 300: the second from where the first stands, which has
  // not moved yet.
  for (int t = 300; t < 1024; ++t) ASSERT_NEAR(f.gain[t], Turn(1.0, 4.0, 300.0, 100, t), 1e-12) << t;
}

// Steady blocks hand out no factors; one more turn than the queue holds
// takes the place of the newest, so the values asked last are reached.
TEST(OutputRamps, SteadyBlocksGiveNoFactorsAndAFullQueueKeepsTheNewest) {
  OutputRamps ramps;
  ramps.SetMaxBlock(64);
  ramps.SetLength(10);
  ramps.Jump(-1.0, 0.5);
  ramps.Advance(64);
  EXPECT_EQ(ramps.PhaseFactors(), nullptr);
  EXPECT_EQ(ramps.GainFactors(), nullptr);
  for (int k = 0; k < OutputRamps::kMostWaiting + 5; ++k) ramps.Schedule(-1.0, 1.0 + k, 100.0 + k, 10);
  EXPECT_EQ(ramps.LastGain(), 1.0 + OutputRamps::kMostWaiting + 4);
  const Factors f = Play(ramps, 640, 64);
  EXPECT_EQ(f.gain.back(), 1.0 + OutputRamps::kMostWaiting + 4);
  for (double p : f.phase) ASSERT_EQ(p, -1.0);
  // The phase stood still all along: no factors for it.
  ramps.Schedule(1.0, 1.0 + OutputRamps::kMostWaiting + 4, 0.0, 10);
  ramps.Advance(64);
  EXPECT_NE(ramps.PhaseFactors(), nullptr);
  EXPECT_EQ(ramps.GainFactors(), nullptr);
}

}  // namespace
