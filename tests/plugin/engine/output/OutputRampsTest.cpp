#include "plugin/engine/output/OutputRamps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kPi = 3.141592653589793;
using Factors = OutputRamps::Factors;
constexpr int kWet = OutputRamps::kWetLive;
constexpr int kDry = OutputRamps::kDry;

// The filtered output heard whole at `level`, or the dry input.
Factors Wet(double phase, double level) {
  Factors f;
  f.phase = phase;
  f.weight[kWet] = 1.0;
  f.level[kWet] = level;
  return f;
}

Factors Dry(double level) {
  Factors f;
  f.weight[kDry] = 1.0;
  f.level[kDry] = level;
  return f;
}

// The ramps' factors of `frames` frames read in blocks of `block`: a null
// array stands for the steady value.
struct Played {
  std::vector<double> phase;
  std::vector<double> weight[OutputRamps::kNumSources];
  std::vector<double> level[OutputRamps::kNumSources];
};

Played Play(OutputRamps& ramps, int frames, int block) {
  Played p;
  for (int offset = 0; offset < frames; offset += block) {
    const int n = std::min(block, frames - offset);
    ramps.Advance(n);
    const double* phase = ramps.PhaseFactors();
    for (int i = 0; i < n; ++i) p.phase.push_back(phase ? phase[i] : ramps.Phase());
    for (int s = 0; s < OutputRamps::kNumSources; ++s) {
      const double* weight = ramps.WeightFactors(s);
      const double* level = ramps.LevelFactors(s);
      for (int i = 0; i < n; ++i) {
        p.weight[s].push_back(weight ? weight[i] : ramps.Weight(s));
        p.level[s].push_back(level ? level[i] : ramps.Level(s));
      }
    }
  }
  return p;
}

double RaisedCosine(double x) { return x <= 0.0 ? 0.0 : x >= 1.0 ? 1.0 : 0.5 - 0.5 * std::cos(kPi * x); }

// The raised cosine from `from` to `to` over `length` frames, begun `at`
// (a fraction falls between two frames), at frame t.
double Turn(double from, double to, double at, int length, int t) {
  return from + (to - from) * RaisedCosine((t - at + 1.0) / length);
}

// A turn due some blocks ahead, at a fraction of a frame: the old values
// stand until it, then every factor it changes follows the curve, however
// the blocks fall; weights and levels of each source move together.
TEST(OutputRamps, ATurnDueLaterBeginsWhereItIsDueInWhateverBlockThatIs) {
  for (const int block : {1, 64, 100, 2048}) {
    OutputRamps ramps;
    ramps.SetMaxBlock(2048);
    ramps.SetLength(480);
    ramps.Jump(Wet(1.0, 2.0));
    ramps.Schedule(Dry(0.5), 1546.25, 480);
    ramps.Schedule(Dry(0.5), 1546.25, 480);  // asked again: nothing more
    EXPECT_EQ(ramps.Last().level[kDry], 0.5);
    EXPECT_EQ(ramps.Level(kWet), 2.0);
    const Played p = Play(ramps, 4096, block);
    for (int t = 0; t < 4096; ++t) {
      ASSERT_NEAR(p.phase[t], 1.0, 0.0) << block << " " << t;
      ASSERT_NEAR(p.level[kWet][t], Turn(2.0, 0.0, 1546.25, 480, t), 1e-12) << block << " " << t;
      ASSERT_NEAR(p.weight[kWet][t], Turn(1.0, 0.0, 1546.25, 480, t), 1e-12) << block << " " << t;
      ASSERT_NEAR(p.level[kDry][t], Turn(0.0, 0.5, 1546.25, 480, t), 1e-12) << block << " " << t;
      ASSERT_NEAR(p.weight[kDry][t] + p.weight[kWet][t], 1.0, 1e-12) << block << " " << t;
    }
    EXPECT_EQ(p.level[kDry].back(), 0.5);
    EXPECT_TRUE(ramps.IsSteady());
  }
}

// A turn asked after one that waits never begins before it, even when it
// is due sooner: it takes over from the first where that begins. A factor
// a later turn leaves alone goes on along its own turn.
TEST(OutputRamps, TurnsBeginInTheOrderTheyWereAskedAndLeaveAloneWhatTheyDoNotChange) {
  OutputRamps ramps;
  ramps.SetMaxBlock(256);
  ramps.SetLength(100);
  ramps.Jump(Wet(1.0, 1.0));
  ramps.Schedule(Wet(1.0, 0.25), 300.0, 100);
  ramps.Schedule(Wet(1.0, 4.0), 0.0, 100);
  ramps.Schedule(Wet(-1.0, 4.0), 350.0, 200);
  const Played p = Play(ramps, 1024, 256);
  for (int t = 0; t < 300; ++t) ASSERT_EQ(p.level[kWet][t], 1.0) << t;
  // Both at frame 300: the second from where the first stands, which has
  // not moved yet; the phase's own turn at 350 leaves it going.
  for (int t = 300; t < 1024; ++t) ASSERT_NEAR(p.level[kWet][t], Turn(1.0, 4.0, 300.0, 100, t), 1e-12) << t;
  for (int t = 0; t < 1024; ++t) ASSERT_NEAR(p.phase[t], Turn(1.0, -1.0, 350.0, 200, t), 1e-12) << t;
}

// Steady blocks hand out no factors; one more turn than the queue holds
// takes the place of the newest, so the values asked last are reached.
TEST(OutputRamps, SteadyBlocksGiveNoFactorsAndAFullQueueKeepsTheNewest) {
  OutputRamps ramps;
  ramps.SetMaxBlock(64);
  ramps.SetLength(10);
  ramps.Jump(Wet(-1.0, 0.5));
  ramps.Advance(64);
  EXPECT_EQ(ramps.PhaseFactors(), nullptr);
  for (int s = 0; s < OutputRamps::kNumSources; ++s) {
    EXPECT_EQ(ramps.WeightFactors(s), nullptr);
    EXPECT_EQ(ramps.LevelFactors(s), nullptr);
  }
  const double last = 1.0 + OutputRamps::kMostWaiting + 4;
  for (int k = 0; k < OutputRamps::kMostWaiting + 5; ++k) ramps.Schedule(Wet(-1.0, 1.0 + k), 100.0 + k, 10);
  EXPECT_EQ(ramps.Last().level[kWet], last);
  const Played p = Play(ramps, 640, 64);
  EXPECT_EQ(p.level[kWet].back(), last);
  for (double phase : p.phase) ASSERT_EQ(phase, -1.0);
  ramps.Schedule(Wet(1.0, last), 0.0, 10);
  ramps.Advance(64);
  EXPECT_NE(ramps.PhaseFactors(), nullptr);
  EXPECT_EQ(ramps.LevelFactors(kWet), nullptr);
}

struct BoundCase {
  const char* name;
  double from, to;       // the filtered output's level before and after
  FadeShape shape;       // as the paths' fade took it
  double fadeAhead;      // frames the fade began before the turn
  int turnLength;
};

// A turn held to a fade of the paths it did not shape: wherever the fade
// stands, each of its two outputs is heard at most at the level the
// settings before and after give it, their shares adding up to one
// (level (1 - v) / from + level v / to = 1), so neither is ever heard above
// the louder end; at the turn's start it is where it was, at its end where
// it goes. Where the fade was shaped for the same levels it is the linear
// turn itself.
TEST(OutputRamps, ABoundTurnHearsEachOutputOfTheFadeAtMostAtItsOwnLevel) {
  constexpr int kFade = 480;
  const BoundCase cases[] = {
      {"plain fade, level 1 to 0.25", 1.0, 0.25, FadeShape(), 0.0, kFade},
      {"plain fade, level 0.25 to 4", 0.25, 4.0, FadeShape(), 0.0, kFade},
      {"fade shaped for 1 to 0.5, level 1 to 0.125", 1.0, 0.125, FadeShape::UnderGain(1.0, 0.5), 0.0, kFade},
      {"plain fade a third over, level 2 to 0.5", 2.0, 0.5, FadeShape(), 160.0, kFade},
  };
  for (const BoundCase& c : cases) {
    SCOPED_TRACE(c.name);
    OutputRamps ramps;
    ramps.SetMaxBlock(128);
    ramps.SetLength(kFade);
    ramps.Jump(Wet(1.0, c.from));
    OutputRamps::Bound bound;
    bound.at = 37.0 - c.fadeAhead;
    bound.length = kFade;
    bound.shape = c.shape;
    ramps.Schedule(Wet(1.0, c.to), 37.0, c.turnLength, &bound);
    const Played p = Play(ramps, 1024, 128);
    const auto weight = [&](int t) { return c.shape.Weight(RaisedCosine((t - bound.at + 1.0) / kFade)); };
    const double start = weight(36);
    for (int t = 0; t < 1024; ++t) {
      const double level = p.level[kWet][t];
      if (t < 37) {
        ASSERT_EQ(level, c.from) << t;
      } else if (t - 36 >= c.turnLength) {
        ASSERT_EQ(level, c.to) << t;
      } else {
        const double v = (weight(t) - start) / (1.0 - start);
        ASSERT_NEAR(level * (1.0 - v) / c.from + level * v / c.to, 1.0, 1e-12) << t;
      }
    }
  }
  // Shaped for the same levels: the linear turn.
  OutputRamps ramps;
  ramps.SetMaxBlock(128);
  ramps.SetLength(kFade);
  ramps.Jump(Wet(1.0, 1.0));
  OutputRamps::Bound bound;
  bound.at = 20.5;
  bound.length = kFade;
  bound.shape = FadeShape::UnderGain(1.0, 0.25);
  ramps.Schedule(Wet(1.0, 0.25), 20.5, kFade, &bound);
  const Played p = Play(ramps, 640, 128);
  for (int t = 0; t < 640; ++t) ASSERT_NEAR(p.level[kWet][t], Turn(1.0, 0.25, 20.5, kFade, t), 1e-12) << t;
}

// A wet source handed to another (the match held at what it gave): the
// weight and level it has, where it turns to and what waits for it are the
// other's from here on, the sum unchanged frame by frame.
TEST(OutputRamps, AWetSourceHandedOnKeepsItsTurnsUnderTheOther) {
  OutputRamps ramps;
  ramps.SetMaxBlock(64);
  ramps.SetLength(100);
  ramps.Jump(Wet(1.0, 1.0));
  ramps.Schedule(Wet(1.0, 0.5), 0.0, 100);
  ramps.Schedule(Wet(1.0, 2.0), 300.0, 100);
  const Played before = Play(ramps, 64, 64);
  ramps.Hand(kWet, OutputRamps::kWetHeld);
  EXPECT_EQ(ramps.Last().level[OutputRamps::kWetHeld], 2.0);
  EXPECT_EQ(ramps.Last().level[kWet], 0.0);
  const Played after = Play(ramps, 512, 64);
  EXPECT_NEAR(before.level[kWet].back(), Turn(1.0, 0.5, 0.0, 100, 63), 1e-12);
  for (int t = 0; t < 512; ++t) {
    ASSERT_EQ(after.level[kWet][t], 0.0) << t;
    ASSERT_EQ(after.weight[kWet][t], 0.0) << t;
  }
  EXPECT_EQ(after.level[OutputRamps::kWetHeld].back(), 2.0);
  EXPECT_EQ(after.weight[OutputRamps::kWetHeld].back(), 1.0);
}

}  // namespace
