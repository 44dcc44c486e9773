#include "plugin/engine/output/OutputStages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "tests/plugin/engine/EngineTestSupport.h"

namespace {

constexpr double kRate = 48000.0;
constexpr double kPi = 3.141592653589793;
constexpr int kTurn = 480;  // 10 ms
// The paths' output and the input (the dry signal), both steady: what
// comes out is the stages' own mix of them.
constexpr double kWet = 1.0;
constexpr double kDry = 0.25;

double Db(double db) { return std::pow(10.0, db / 20.0); }

double RaisedCosine(double x) { return x <= 0.0 ? 0.0 : x >= 1.0 ? 1.0 : 0.5 - 0.5 * std::cos(kPi * x); }

// The raised cosine's weight at frame t of a turn begun `at` (a fraction
// falls between two frames) and lasting `length`.
double Weight(double at, int t, int length = kTurn) { return RaisedCosine((t - at + 1.0) / length); }

double Turn(double from, double to, double at, int t, int length = kTurn) {
  return from + (to - from) * Weight(at, t, length);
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
  bool heldBefore = false;  // a change held back from before the block
  int factor = 1;
  double delay = 0.0;  // the down-converter's
  bool heldAfter = false;
  bool newerHeld = false;
  // A fade begun `beginAt` frames into the block at the paths' rate,
  // lasting `length` (none when negative).
  int beginAt = -1;
  int length = kTurn;
};

// Output stages whose paths leave a steady kWet on both channels over an
// input of kDry: what is heard, frame by frame.
struct Rig {
  Rig() {
    stages.Setup(kRate, 4096);
    stages.SetChannelCounts(2, 2);
    history.SetCapacity(1 << 16);
  }

  // One block of n frames; the shape the paths' fade took, if it began.
  FadeShape Block(int n, const Paths& p = Paths()) {
    std::vector<double> input(static_cast<size_t>(n), kDry);
    history.Write(input.data(), input.data(), n);
    stages.Offer(cue, p.changeAsked, p.heldBefore, p.factor, p.delay);
    FadeShape shape;
    if (p.beginAt >= 0) shape = cue.Begin(p.beginAt, p.length);
    left.assign(static_cast<size_t>(n), kWet);
    right = left;
    double* outs[2] = {left.data(), right.data()};
    stages.Process(history, 0, cue, p.heldAfter, p.newerHeld, outs, n);
    heard.insert(heard.end(), left.begin(), left.end());
    for (size_t i = 0; i < left.size(); ++i) EXPECT_EQ(left[i], right[i]);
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
// the level's turn to shape its weights by, and begins where that fade is
// heard: the down-converter's delay after the block's start, and the
// fade's first weight a quarter of a host frame into it, a frame into the
// turn's.
TEST(OutputStages, AGainTurnAloneBeginsAtOnceAndWithTheBandsWhereTheirFadeIsHeard) {
  Rig r;
  r.Block(512);
  r.m.outputGainDb = -12.0;
  r.heard.clear();
  r.Block(256, Paths{false, false, 4, 1546.25});
  r.Block(256);
  for (int t = 0; t < 512; ++t) ASSERT_NEAR(r.heard[t], Turn(1.0, Db(-12.0), 0.0, t), 1e-12) << t;

  r.m.outputGainDb = 0.0;
  r.heard.clear();
  const FadeShape shape = r.Block(256, Paths{true, false, 4, 1546.25, false, false, 0, 4 * kTurn});
  EXPECT_FALSE(shape.IsPlain());
  EXPECT_EQ(shape.From(), Db(-12.0));
  EXPECT_EQ(shape.To(), 1.0);
  for (int b = 0; b < 12; ++b) r.Block(256);
  for (int t = 0; t < 13 * 256; ++t) ASSERT_NEAR(r.heard[t], Turn(Db(-12.0), 1.0, 1546.25 + 0.75, t), 1e-12) << t;
}

// What the paths hold back with no change asked of them (FIR engines that
// started from rest still filling, the first seconds after a start in
// "LinearPhase Max") is no change on its way: a turn asked meanwhile goes
// at once (it waited for the filling, 13.7 dB over the held instances for
// a gain turned down after it).
TEST(OutputStages, WhatThePathsHoldWithNoChangeAskedHoldsNoTurn) {
  Rig r;
  r.Block(512, Paths{false, true, 1, 0.0, true});
  r.m.outputGainDb = -12.0;
  r.heard.clear();
  for (int b = 0; b < 4; ++b) r.Block(256, Paths{false, true, 1, 0.0, true});
  for (int t = 0; t < 4 * 256; ++t) ASSERT_NEAR(r.heard[t], Turn(kWet, kWet * Db(-12.0), 0.0, t), 1e-12) << t;
}

// While the bands hold their change back (a priming, a build) the turn
// asked with it waits, however long, and begins with the fade once that
// begins; a change that ends without a fade lets the turn go at once.
TEST(OutputStages, ATurnWaitsForTheBandsAsLongAsTheyHoldTheirChange) {
  Rig r;
  r.Block(512);
  r.m.phase = 1;
  r.heard.clear();
  int frames = 0;
  for (; frames < 40 * 256; frames += 256) r.Block(256, Paths{frames == 0, frames > 0, 1, 0.0, true});
  // No gain turns: nothing to shape by.
  EXPECT_TRUE(r.Block(256, Paths{false, true, 1, 0.0, false, false, 100}).IsPlain());
  r.Block(512);
  for (int t = 0; t < frames + 768; ++t) ASSERT_NEAR(r.heard[t], Turn(kWet, -kWet, frames + 100.0, t), 1e-12) << t;

  r.m.outputGainDb = -6.0;
  r.heard.clear();
  r.Block(256, Paths{true, false, 1, 0.0, true});
  r.Block(256, Paths{false, true, 1, 0.0, false});
  r.Block(256);
  for (int t = 0; t < 768; ++t) ASSERT_NEAR(r.heard[t], Turn(-1.0, -Db(-6.0), 256.0, t), 1e-12) << t;
}

// "AB", the band audition and the match turned with a change of the bands
// wait for its fade as the gain does, and turn with it on its cosine: the
// level of the filtered output and of what replaces it linear in it, the
// fade shaped for the filtered output's level before and after.
TEST(OutputStages, ABTheAuditionAndTheMatchTurnWithTheBandsFade) {
  {
    SCOPED_TRACE("AB off at 2x");
    Rig r;
    r.Block(512);
    r.m.abEnabled = 0;
    r.heard.clear();
    const FadeShape shape = r.Block(256, Paths{true, false, 2, 600.0, false, false, 0, 2 * kTurn});
    EXPECT_EQ(shape.From(), 1.0);
    EXPECT_EQ(shape.To(), 0.0);
    for (int b = 0; b < 6; ++b) r.Block(256);
    const double at = 600.0 + 0.5;
    for (int t = 0; t < 7 * 256; ++t) {
      ASSERT_NEAR(r.heard[t], (1.0 - Weight(at, t)) * kWet + Weight(at, t) * kDry, 1e-12) << t;
    }
  }
  {
    SCOPED_TRACE("a band auditioned, held back for a block");
    Rig r;
    r.Block(4096);
    r.stages.StartListen(1000.0, 0.0);
    r.heard.clear();
    r.Block(256, Paths{true, false, 1, 0.0, true});
    const FadeShape shape = r.Block(256, Paths{false, true, 1, 0.0, false, false, 40});
    EXPECT_EQ(shape.To(), 0.0);
    r.Block(512);
    // The band of a steady input is silent once primed (a band-pass).
    for (int t = 0; t < 1024; ++t) {
      ASSERT_NEAR(r.heard[t], (1.0 - Weight(256.0 + 40.0, t)) * kWet, 1e-7) << t;
    }
  }
  {
    SCOPED_TRACE("the match let go while the bands hold their change");
    Rig r;
    FixedMatch match(&r.m);
    r.stages.SetLoudnessHook(&match);
    r.m.daviLiteMode = 1;
    r.Block(512);
    r.m.daviLiteMode = 0;
    r.heard.clear();
    // The match gives nothing any more: what was heard keeps the gain it
    // gave last until the fade.
    r.Block(256, Paths{true, false, 1, 0.0, true});
    r.Block(256, Paths{false, true, 1, 0.0, true});
    const FadeShape shape = r.Block(256, Paths{false, true, 1, 0.0, false, false, 10});
    EXPECT_EQ(shape.From(), 2.0);
    EXPECT_EQ(shape.To(), 1.0);
    r.Block(512);
    for (int t = 0; t < 1280; ++t) ASSERT_NEAR(r.heard[t], Turn(2.0, 1.0, 512.0 + 10.0, t), 1e-12) << t;
  }
}

// A change asked a block after the bands' fade began at 4x, while it is on
// its way through the down-converter, goes with it although it could not
// shape it: a gain held to the fade's weights (each of the two outputs
// heard at most at its own level), the filtered output let go before the
// new output comes in, and brought back, linear, over a fade that nobody
// heard (whose new output is there from its start).
TEST(OutputStages, AChangeAskedWhileTheFadeIsOnItsWayGoesWithIt) {
  constexpr double kDelay = 1546.25;
  const double heardAt = kDelay + 0.75;
  struct Case {
    const char* name;
    std::function<void(ParamMirrors&)> before, asked;
    std::function<double(int)> want;
  };
  const Case cases[] = {
      {"Output Gain to -12 dB", [](ParamMirrors&) {}, [](ParamMirrors& m) { m.outputGainDb = -12.0; },
       [&](int t) {
         // level ((1 - a) / 1 + a / 0.25) = 1, with the plain fade's a.
         const double a = Weight(heardAt, t);
         return 1.0 / ((1.0 - a) + a / Db(-12.0));
       }},
      {"AB off", [](ParamMirrors&) {}, [](ParamMirrors& m) { m.abEnabled = 0; },
       [&](int t) {
         const double at = heardAt + kTurn / 8.0 - kTurn;
         return (1.0 - Weight(at, t)) * kWet + Weight(at, t) * kDry;
       }},
      {"AB on", [](ParamMirrors& m) { m.abEnabled = 0; }, [](ParamMirrors& m) { m.abEnabled = 1; },
       [&](int t) { return (1.0 - Weight(heardAt, t)) * kDry + Weight(heardAt, t) * kWet; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig r;
    c.before(r.m);
    r.Block(512);
    r.heard.clear();
    r.Block(256, Paths{true, false, 4, kDelay, false, false, 0, 4 * kTurn});
    c.asked(r.m);
    for (int b = 0; b < 12; ++b) r.Block(256, Paths{false, false, 4, kDelay});
    for (int t = 0; t < 13 * 256; ++t) ASSERT_NEAR(r.heard[t], c.want(t), 1e-12) << t;
  }
}

// A fade that begins while a change asked later is still held back takes
// only what was asked before that change; the rest waits for its own. The
// fade was shaped for everything waiting (which change it goes to is known
// only once it began): the first turn is held to its weights, the second
// is linear with its own fade, from where the first left the level.
TEST(OutputStages, AFadeBegunWhileANewerChangeIsHeldTakesOnlyWhatCameBeforeIt) {
  Rig r;
  r.Block(512);
  r.heard.clear();
  r.m.outputGainDb = -6.0;
  r.Block(256, Paths{true, false, 1, 0.0, true});
  r.m.outputGainDb = -12.0;
  r.Block(256, Paths{true, true, 1, 0.0, true});
  const FadeShape shape = r.Block(256, Paths{false, true, 1, 0.0, true, true, 20});
  EXPECT_EQ(shape.To(), Db(-12.0));
  r.Block(512, Paths{false, true, 1, 0.0, false, false, 30});
  r.Block(256);
  const int first = 512 + 20, second = 768 + 30;
  for (int t = 0; t < first; ++t) ASSERT_EQ(r.heard[t], 1.0) << t;
  for (int t = first; t < second; ++t) {
    const double b = shape.Weight(Weight(first, t));
    ASSERT_NEAR(r.heard[t], 1.0 / ((1.0 - b) / 1.0 + b / Db(-6.0)), 1e-12) << t;
  }
  for (int t = second; t < 1536; ++t) {
    ASSERT_NEAR(r.heard[t], Turn(r.heard[second - 1], Db(-12.0), second, t), 1e-12) << t;
  }
}

// "DA-VI Lite Mode" on or off while the stages play turns from the gain
// the match gave last to what it gives now over 10 ms, from where a turn
// under way stands; set before the first block, it is taken as it stands.
TEST(OutputStages, TheMatchTurnsOnAndOffOverTenMilliseconds) {
  Rig r;
  FixedMatch match(&r.m);
  r.stages.SetLoudnessHook(&match);
  r.m.daviLiteMode = 1;
  r.Block(256);
  for (int t = 0; t < 256; ++t) ASSERT_EQ(r.heard[t], 2.0) << t;

  r.m.daviLiteMode = 0;
  r.heard.clear();
  for (int b = 0; b < 4; ++b) r.Block(256);
  for (int t = 0; t < 1024; ++t) ASSERT_NEAR(r.heard[t], Turn(2.0, 1.0, 0.0, t), 1e-12) << t;
  // Off and done: unity, untouched.
  for (int t = kTurn; t < 1024; ++t) ASSERT_EQ(r.heard[t], 1.0) << t;

  r.m.daviLiteMode = 2;
  match.gain = 0.5;
  r.heard.clear();
  r.Block(240);
  const double reached = r.heard.back();
  ASSERT_NEAR(reached, Turn(1.0, 0.5, 0.0, 239), 1e-12);
  r.m.daviLiteMode = 0;
  r.heard.clear();
  r.Block(512);
  for (int t = 0; t < 512; ++t) ASSERT_NEAR(r.heard[t], Turn(reached, 1.0, 0.0, t), 1e-12) << t;
}


class HeardTurns : public ::testing::TestWithParam<int> {};

// Blocks of one size through a script, stereo and on a mono output: "AB"
// on, off, a band auditioned, "AB" on under the audition, the audition let
// go. Each turn is a crossfade over 10 ms whose weights sum to one, and from
// its end the output is exactly what is turned to: the paths' output, the
// input as late as the latency, or the listen sections run on that dry
// input, primed from rest over the stretch of it before the listen began.
TEST_P(HeardTurns, EachTurnIsATenMillisecondCrossfadeToExactlyWhatIsHeard) {
  using EngineTestSupport::Channels;
  const int block = GetParam();
  constexpr int kLatency = 300, kPhase = 8192, kTotal = 5 * kPhase;
  constexpr double kListenHz = 1500.0;
  const Channels input = {EngineTestSupport::Noise(kTotal, 1), EngineTestSupport::Noise(kTotal, 2)};
  const Channels wet = {EngineTestSupport::Noise(kTotal, 3), EngineTestSupport::Noise(kTotal, 4)};
  const int primed = BandListen::PrimeFrames(kListenHz, kRate);
  ASSERT_LT(primed, BandListen::PrimeFramesPerCall(1, kRate));
  for (int outputs : {2, 1}) {
    ParamMirrors m;
    OutputStages stages(&m);
    stages.Setup(kRate, 8192);
    stages.SetChannelCounts(2, outputs);
    stages.GetHeard().SetDryLatency(kLatency);
    InputHistory history;
    history.SetCapacity(4 * 48000);
    FadeCue cue;
    Channels heard(2);
    // "AB" in each phase; what is heard turns from the paths' output (0)
    // to the dry input (1), to the listen (2) and back to the paths' output.
    const bool abOn[5] = {true, false, false, true, true};
    for (int at = 0; at < kTotal; at += block) {
      const int n = std::min(block, kTotal - at);
      const int phase = at / kPhase;
      if (phase == 2 && !stages.IsListening()) stages.StartListen(kListenHz, 0.0);
      if (phase == 4) stages.StopListen();
      m.abEnabled = abOn[phase] ? 1 : 0;
      history.Write(input[0].data() + at, input[1].data() + at, n);
      std::vector<double> out0(wet[0].begin() + at, wet[0].begin() + at + n);
      std::vector<double> out1(wet[1].begin() + at, wet[1].begin() + at + n);
      double* outs[2] = {out0.data(), outputs == 2 ? out1.data() : nullptr};
      stages.Offer(cue, false, false, 1, 0.0);
      stages.Process(history, kLatency, cue, false, false, outs, n);
      heard[0].insert(heard[0].end(), out0.begin(), out0.end());
      heard[1].insert(heard[1].end(), out1.begin(), out1.end());
    }
    // The same, written out: the turns begin at the blocks that hold the
    // phases' starts.
    BandListen listen;
    listen.Init(kRate);
    listen.Design(kListenHz, 0.0);
    const auto dry = [&](int c, int t) { return t >= kLatency ? input[c][t - kLatency] : 0.0; };
    const auto blockStart = [&](int t) { return (t + block - 1) / block * block; };
    for (int t = blockStart(2 * kPhase) - kLatency - primed; t < blockStart(2 * kPhase) - kLatency; ++t) {
      listen.Process(0, input[0][t]);
      listen.Process(1, input[1][t]);
    }
    struct Step {
      int at, from, to;
    };
    const Step turns[] = {{blockStart(kPhase), 0, 1}, {blockStart(2 * kPhase), 1, 2}, {blockStart(4 * kPhase), 2, 0}};
    for (int t = 0; t < kTotal; ++t) {
      double listened[2] = {0.0, 0.0};
      if (t >= turns[1].at && t < turns[2].at + kTurn) {
        for (int c = 0; c < 2; ++c) listened[c] = listen.Process(c, dry(c, t));
      }
      const Step* turn = nullptr;
      for (const Step& u : turns) {
        if (t >= u.at) turn = &u;
      }
      for (int c = 0; c < outputs; ++c) {
        const double sources[3] = {wet[c][t], dry(c, t), listened[c]};
        const int k = turn ? t - turn->at : kTurn;
        const double want = turn ? sources[turn->to] : sources[0];
        const double w = Weight(0.0, k);
        ASSERT_NEAR(heard[c][t], k < kTurn ? (1.0 - w) * sources[turn->from] + w * want : want, 1e-12)
            << outputs << " outputs, channel " << c << ", frame " << t;
        if (k >= kTurn) {
          ASSERT_EQ(heard[c][t], want) << outputs << " outputs, channel " << c << ", frame " << t;
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Blocks, HeardTurns, ::testing::Values(1, 137, 512, 8192));

// Settings made before the first block (and after a restart) are taken as
// they stand: a band auditioned is heard from the first frame.
TEST(OutputStages, SettingsBeforeTheFirstBlockTakeEffectAtOnce) {
  Rig r;
  r.m.outputGainDb = -6.0;
  r.m.phase = 1;
  r.Block(256);
  for (int t = 0; t < 256; ++t) ASSERT_EQ(r.heard[t], -Db(-6.0) * kWet) << t;
  r.stages.Restart();
  r.m.phase = 0;
  r.stages.StartListen(2000.0, 0.0);
  r.heard.clear();
  r.Block(4096);
  // The band of the steady input, primed: silence, not the paths' output.
  for (int t = 0; t < 4096; ++t) ASSERT_NEAR(r.heard[t], 0.0, 1e-7) << t;
}

}  // namespace
