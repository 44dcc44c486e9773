#include "plugin/engine/HeardStage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "tests/plugin/engine/EngineTestSupport.h"

namespace {

using EngineTestSupport::Channels;
constexpr double kRate = 48000.0;
constexpr int kFade = 480;  // 10 ms

// The weight of what is turned to at the k-th frame of a turn (from 0).
double Weight(int k) { return k < kFade ? 0.5 - 0.5 * std::cos(EngineTestSupport::kPi * (k + 1) / kFade) : 1.0; }

// The engine's side of the stage: the input written to a history a block at
// a time, the paths' output (here a noise of its own) handed in, what is
// heard kept.
struct Rig {
  explicit Rig(int outputs) : outputs(outputs) {
    stage.Setup(kRate);
    history.SetCapacity(4 * 48000);
  }
  // One block of n frames from frame `at` of the streams.
  void Block(const Channels& input, const Channels& wet, int at, int n, bool abOn) {
    history.Write(input[0].data() + at, input[1].data() + at, n);
    std::vector<double> out0(wet[0].begin() + at, wet[0].begin() + at + n);
    std::vector<double> out1(wet[1].begin() + at, wet[1].begin() + at + n);
    stage.Follow(history, abOn, n);
    stage.Process(history, out0.data(), outputs == 2 ? out1.data() : nullptr, n);
    heard[0].insert(heard[0].end(), out0.begin(), out0.end());
    heard[1].insert(heard[1].end(), out1.begin(), out1.end());
  }
  int outputs;
  HeardStage stage;
  InputHistory history;
  Channels heard{2};
};

class HeardTurns : public ::testing::TestWithParam<int> {};

// Blocks of one size through a script, stereo and on a mono output: "AB"
// on, off, a band listened to, "AB" on under the listen, the listen let go.
// Each turn is a crossfade over 10 ms whose weights sum to one, and from
// its end the output is exactly what is turned to: the paths' output, the
// input as late as the latency, or the listen sections run on that dry
// input, primed from rest over the stretch of it before the listen began.
TEST_P(HeardTurns, EachTurnIsATenMillisecondCrossfadeToExactlyWhatIsHeard) {
  const int block = GetParam();
  constexpr int kLatency = 300, kPhase = 8192, kTotal = 5 * kPhase;
  constexpr double kListenHz = 1500.0;
  const Channels input = {EngineTestSupport::Noise(kTotal, 1), EngineTestSupport::Noise(kTotal, 2)};
  const Channels wet = {EngineTestSupport::Noise(kTotal, 3), EngineTestSupport::Noise(kTotal, 4)};
  const int primed = BandListen::PrimeFrames(kListenHz, kRate);
  ASSERT_LT(primed, BandListen::PrimeFramesPerCall(1, kRate));
  for (int outputs : {2, 1}) {
    Rig rig(outputs);
    rig.stage.SetDryLatency(kLatency);
    // "AB" in each phase; what is heard turns from the paths' output (0)
    // to the dry input (1), to the listen (2) and back to the paths' output.
    const bool abOn[5] = {true, false, false, true, true};
    for (int at = 0; at < kTotal; at += block) {
      const int n = std::min(block, kTotal - at);
      const int phase = at / kPhase;
      if (phase == 2 && !rig.stage.IsListening()) rig.stage.StartListen(kListenHz, 0.0);
      if (phase == 4) rig.stage.StopListen();
      rig.Block(input, wet, at, n, abOn[phase]);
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
    struct Turn {
      int at, from, to;
    };
    const Turn turns[] = {{blockStart(kPhase), 0, 1}, {blockStart(2 * kPhase), 1, 2}, {blockStart(4 * kPhase), 2, 0}};
    for (int t = 0; t < kTotal; ++t) {
      double listened[2] = {0.0, 0.0};
      if (t >= turns[1].at && t < turns[2].at + kFade) {
        for (int c = 0; c < 2; ++c) listened[c] = listen.Process(c, dry(c, t));
      }
      const Turn* turn = nullptr;
      for (const Turn& u : turns) {
        if (t >= u.at) turn = &u;
      }
      for (int c = 0; c < outputs; ++c) {
        const double heard[3] = {wet[c][t], dry(c, t), listened[c]};
        const int k = turn ? t - turn->at : kFade;
        const double want = turn ? heard[turn->to] : heard[0];
        ASSERT_NEAR(rig.heard[c][t], k < kFade ? (1.0 - Weight(k)) * heard[turn->from] + Weight(k) * want : want, 1e-12)
            << outputs << " outputs, channel " << c << ", frame " << t;
        if (k >= kFade) {
          ASSERT_EQ(rig.heard[c][t], want) << outputs << " outputs, channel " << c << ", frame " << t;
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Blocks, HeardTurns, ::testing::Values(1, 137, 512, 8192));

// A new latency while the dry input is heard turns it from the input read
// at the old latency to the input read at the new one over 10 ms, nothing
// silent or emptied in between, and from the turn's end it is the input
// exactly as late as the new latency. A second one during the turn sets
// off from where the turn is; one back to a latency still sounding turns
// back to it. While the dry input is not heard it has nothing to turn: it
// is read at the new latency as soon as it is heard again.
TEST(HeardStage, ANewLatencyTurnsTheDryInputWithoutAGap) {
  constexpr int kTotal = 24000, kBlock = 64;
  const Channels input = {EngineTestSupport::Noise(kTotal, 5), EngineTestSupport::Noise(kTotal, 6)};
  const Channels wet(2, std::vector<double>(kTotal, 0.25));
  Rig rig(2);
  rig.stage.SetDryLatency(1000);
  const auto at = [&](int c, int t, int latency) { return t >= latency ? input[c][t - latency] : 0.0; };
  struct Step {
    int frame, latency;
    bool abOn;
  };
  // 4096: to 3000; 4160 (during it): to 200; 4224: back to 3000; 8192:
  // "AB" on; 9600 (unheard): to 50; 12800: "AB" off.
  const Step steps[] = {{4096, 3000, false}, {4160, 200, false}, {4224, 3000, false},
                        {8192, 3000, true},  {9600, 50, true},   {12800, 50, false}};
  bool abOn = false;
  for (int t = 0; t < kTotal; t += kBlock) {
    for (const Step& s : steps) {
      if (s.frame != t) continue;
      rig.stage.SetDryLatency(s.latency);
      abOn = s.abOn;
    }
    rig.Block(input, wet, t, kBlock, abOn);
  }
  for (int c = 0; c < 2; ++c) {
    for (int t = 1000; t < 4096; ++t) ASSERT_EQ(rig.heard[c][t], at(c, t, 1000)) << t;
    for (int t = 4096; t < 4160; ++t) {
      const double w = Weight(t - 4096);
      ASSERT_NEAR(rig.heard[c][t], (1.0 - w) * at(c, t, 1000) + w * at(c, t, 3000), 1e-12) << t;
    }
    // Every turn is heard as a blend of what it turns between: never
    // silent, never louder than the loudest of them.
    for (int t = 4096; t < 4224 + kFade; ++t) {
      const double loudest =
          std::max({std::fabs(at(c, t, 1000)), std::fabs(at(c, t, 3000)), std::fabs(at(c, t, 200))});
      ASSERT_LE(std::fabs(rig.heard[c][t]), loudest + 1e-12) << t;
    }
    for (int t = 4224 + kFade; t < 8192; ++t) ASSERT_EQ(rig.heard[c][t], at(c, t, 3000)) << t;
    // "AB" on, the latency moved while unheard, "AB" off: the turn back
    // to the dry input reads it at 50 frames from its first frame.
    for (int t = 12800; t < kTotal; ++t) {
      const double w = Weight(t - 12800);
      ASSERT_NEAR(rig.heard[c][t], (1.0 - w) * 0.25 + w * at(c, t, 50), 1e-12) << t;
    }
  }
  EXPECT_EQ(rig.stage.GetDryLatency(), 50);
}

// A new latency while a band is heard: the band at the old latency turns
// over 10 ms to the band at the new one, each its own listen primed from
// rest over the stretch before it is heard, never the band of the input's
// own turn between the two. A listen that needs more than one block's
// priming (40 Hz in 16-frame blocks) turns a block later, heard at the old
// latency meanwhile (and is heard a block after it is switched on).
TEST(HeardStage, ANewLatencyTurnsTheBandHeardAtTheOldOneToTheBandAtTheNew) {
  struct Case {
    double listenHz;
    int block;
    int blocksLate;  // the turn begins this many blocks after the new latency
  };
  for (const Case& c : {Case{1500.0, 512, 0}, Case{40.0, 16, 1}}) {
    SCOPED_TRACE(c.listenHz);
    constexpr int kOld = 300, kNew = 2000, kTotal = 36864, kListenAt = 8192, kMoveAt = 24576;
    const Channels input = {EngineTestSupport::Noise(kTotal, 9), EngineTestSupport::Noise(kTotal, 10)};
    const Channels wet(2, std::vector<double>(kTotal, 0.5));
    Rig rig(2);
    rig.stage.SetDryLatency(kOld);
    for (int t = 0; t < kTotal; t += c.block) {
      if (t == kListenAt) rig.stage.StartListen(c.listenHz, 0.0);
      if (t == kMoveAt) rig.stage.SetDryLatency(kNew);
      rig.Block(input, wet, t, c.block, true);
    }
    // Each latency's band written out: from rest over the frames before the
    // block it is taken at, on the input as late as that.
    const int primed = BandListen::PrimeFrames(c.listenHz, kRate);
    const int turn = kMoveAt + c.blocksLate * c.block;
    const auto band = [&](int latency, int heardFrom) {
      BandListen listen;
      listen.Init(kRate);
      listen.Design(c.listenHz, 0.0);
      Channels out(2, std::vector<double>(kTotal, 0.0));
      for (int t = heardFrom - primed; t < kTotal; ++t) {
        for (int ch = 0; ch < 2; ++ch) {
          const double y = listen.Process(ch, t >= latency ? input[ch][t - latency] : 0.0);
          if (t >= heardFrom) out[ch][t] = y;
        }
      }
      return out;
    };
    const Channels before = band(kOld, kListenAt), after = band(kNew, kMoveAt);
    for (int ch = 0; ch < 2; ++ch) {
      for (int t = kListenAt + kFade + c.blocksLate * c.block; t < kTotal; ++t) {
        const double w = t < turn ? 0.0 : Weight(t - turn);
        ASSERT_NEAR(rig.heard[ch][t], (1.0 - w) * before[ch][t] + w * after[ch][t], 1e-12)
            << "channel " << ch << ", frame " << t;
      }
    }
    EXPECT_EQ(rig.stage.GetDryLatency(), kNew);
    EXPECT_TRUE(rig.stage.IsListenHeard());
  }
}

// Until the first block (and after Jump: a set-up, a reset) settings are
// taken as they stand: the first block hears the dry input at its latency,
// or the listen, at once.
TEST(HeardStage, SettingsBeforeTheFirstBlockTakeEffectAtOnce) {
  const Channels input = {EngineTestSupport::Noise(2048, 7), EngineTestSupport::Noise(2048, 8)};
  const Channels wet(2, std::vector<double>(2048, 0.5));
  Rig rig(2);
  rig.stage.SetDryLatency(700);
  rig.stage.SetDryLatency(100);
  rig.Block(input, wet, 0, 1024, false);
  for (int t = 0; t < 1024; ++t) ASSERT_EQ(rig.heard[0][t], t >= 100 ? input[0][t - 100] : 0.0) << t;
  rig.stage.Jump();
  rig.stage.StartListen(2000.0, 0.0);
  rig.Block(input, wet, 1024, 1024, true);
  EXPECT_TRUE(rig.stage.IsListenHeard());
  EXPECT_NE(rig.heard[0][1024], 0.5);
  EXPECT_FALSE(rig.stage.HearsWetOnly());
}

}  // namespace
