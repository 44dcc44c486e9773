#include "plugin/engine/OutputStages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr double kRate = 48000.0;
constexpr double kPi = 3.141592653589793;
constexpr int kTurn = 480;  // 10 ms

double Db(double db) { return std::pow(10.0, db / 20.0); }

// The raised cosine from `from` to `to` begun `at` (a fraction falls
// between two frames), at frame t.
double Turn(double from, double to, double at, int t) {
  const double k = t - at + 1.0;
  if (k <= 0.0) return from;
  if (k >= kTurn) return to;
  return from + (to - from) * (0.5 - 0.5 * std::cos(kPi * k / kTurn));
}

// A match that gives one gain while on and nothing (unity) while off, as
// the mirrors say.
class FixedMatch : public LoudnessHook {
 public:
  explicit FixedMatch(const ParamMirrors* mirrors) : mMirrors(mirrors) {}
  double GetLoudnessMatchGain(double, double, double, double) override { return gain; }
  bool GetLoudnessMatchGains(const double*, const double*, const double*, const double*, double* gains,
                             int n) override {
    if (mMirrors->daviLiteMode == 0) return false;
    for (int i = 0; i < n; ++i) gains[i] = gain;
    return true;
  }
  double gain = 2.0;

 private:
  const ParamMirrors* mMirrors;
};

// What the paths do in a block, as the output stages meet it.
struct Paths {
  bool changeAsked = false;
  int factor = 1;
  double delay = 0.0;  // the down-converter's
  bool holds = false;
  // A fade begun `beginAt` frames into the block at the paths' rate,
  // lasting `length` (none when negative).
  int beginAt = -1;
  int length = kTurn;
};

// Output stages playing a steady 1 on both channels, which the paths leave
// as it is: what comes out is the stages' own factor.
class Stages : public ::testing::Test {
 protected:
  void SetUp() override {
    stages.Setup(kRate, 4096);
    stages.SetChannelCounts(2, 2);
    history.SetCapacity(1 << 16);
  }

  // One block of n frames; the shape the paths' fade took, if it began.
  FadeShape Block(int n, const Paths& p = Paths()) {
    std::vector<double> ones(static_cast<size_t>(n), 1.0);
    history.Write(ones.data(), ones.data(), n);
    stages.Offer(cue, p.changeAsked, p.factor, p.delay);
    FadeShape shape;
    if (p.beginAt >= 0) shape = cue.Begin(p.beginAt, p.length);
    left.assign(ones.begin(), ones.end());
    right = left;
    double* outs[2] = {left.data(), right.data()};
    stages.Process(history, 0, cue, p.holds, outs, n);
    heard.insert(heard.end(), left.begin(), left.end());
    return shape;
  }

  ParamMirrors m;
  OutputStages stages{&m};
  InputHistory history;
  FadeCue cue;
  std::vector<double> left, right, heard;
};

// "Output Gain" turned alone starts at once, whatever the factor; turned
// with a change of the bands at 4x it waits for the bands' fade, hands it
// the gain's turn to shape its weights by, and begins where that fade is
// heard: the down-converter's delay after the block's start, and the
// fade's first weight a quarter of a host frame into it, a frame into the
// turn's.
TEST_F(Stages, AGainTurnAloneBeginsAtOnceAndWithTheBandsWhereTheirFadeIsHeard) {
  Block(512);
  m.outputGainDb = -12.0;
  heard.clear();
  Block(256, Paths{false, 4, 1546.25});
  Block(256);
  for (int t = 0; t < 512; ++t) ASSERT_NEAR(heard[t], Turn(1.0, Db(-12.0), 0.0, t), 1e-12) << t;

  m.outputGainDb = 0.0;
  heard.clear();
  const FadeShape shape = Block(256, Paths{true, 4, 1546.25, false, 0, 4 * kTurn});
  EXPECT_FALSE(shape.IsPlain());
  EXPECT_EQ(shape.From(), Db(-12.0));
  EXPECT_EQ(shape.To(), 1.0);
  for (int b = 0; b < 12; ++b) Block(256);
  for (int t = 0; t < 13 * 256; ++t) ASSERT_NEAR(heard[t], Turn(Db(-12.0), 1.0, 1546.25 + 0.75, t), 1e-12) << t;
}

// While the bands hold their change back (a priming, a build), the turn
// asked with it waits, and begins with the fade once that begins; a change
// held longer than 100 ms is left to come alone.
TEST_F(Stages, ATurnWaitsForTheBandsWhileTheyHoldTheirChangeButNoLongerThanAHundredMilliseconds) {
  Block(512);
  m.phase = 1;
  heard.clear();
  Block(256, Paths{true, 1, 0.0, true});
  Block(256, Paths{false, 1, 0.0, true});
  EXPECT_TRUE(Block(256, Paths{false, 1, 0.0, false, 100}).IsPlain());  // no gain turns: nothing to shape by
  Block(512);
  for (int t = 0; t < 1280; ++t) ASSERT_NEAR(heard[t], Turn(1.0, -1.0, 512.0 + 100.0, t), 1e-12) << t;

  m.phase = 0;
  heard.clear();
  int frames = 0;
  for (; frames < 8000; frames += 256) Block(256, Paths{frames == 0, 1, 0.0, true});
  // Waited whole blocks while under 100 ms: begun at the first block edge
  // past 4800 frames.
  const int begun = (4800 + 255) / 256 * 256;
  for (int t = 0; t < frames; ++t) ASSERT_NEAR(heard[t], Turn(-1.0, 1.0, begun, t), 1e-12) << t;
}

// "DA-VI Lite Mode" on or off while the stages play turns from the gain
// the match gave last to what it gives now over 10 ms, from where a turn
// under way stands; set before the first block, it is taken as it stands.
TEST_F(Stages, TheMatchTurnsOnAndOffOverTenMilliseconds) {
  FixedMatch match(&m);
  stages.SetLoudnessHook(&match);
  m.daviLiteMode = 1;
  Block(256);
  for (int t = 0; t < 256; ++t) ASSERT_EQ(heard[t], 2.0) << t;

  m.daviLiteMode = 0;
  heard.clear();
  for (int b = 0; b < 4; ++b) Block(256);
  for (int t = 0; t < 1024; ++t) ASSERT_NEAR(heard[t], Turn(2.0, 1.0, 0.0, t), 1e-12) << t;
  // Off and done: unity, untouched.
  for (int t = kTurn; t < 1024; ++t) ASSERT_EQ(heard[t], 1.0) << t;

  m.daviLiteMode = 2;
  match.gain = 0.5;
  heard.clear();
  Block(240);
  const double reached = heard.back();
  ASSERT_NEAR(reached, Turn(1.0, 0.5, 0.0, 239), 1e-12);
  m.daviLiteMode = 0;
  heard.clear();
  Block(512);
  for (int t = 0; t < 512; ++t) ASSERT_NEAR(heard[t], Turn(reached, 1.0, 0.0, t), 1e-12) << t;
}

}  // namespace
