#include "plugin/engine/output/HeardStage.h"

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
// a time, what the stage gives kept: the band once it is wanted and ready,
// else the dry input where that is heard, else nothing (0).
struct Rig {
  Rig() {
    stage.Setup(kRate);
    history.SetCapacity(4 * 48000);
  }
  void Block(const Channels& input, int at, int n, bool dry, bool listen = false) {
    history.Write(input[0].data() + at, input[1].data() + at, n);
    stage.Follow(history, listen, band, n);
    band = listen && stage.IsListenReady();
    if (!dry && !band) {
      stage.Unheard();
      for (int c = 0; c < 2; ++c) got[c].insert(got[c].end(), n, 0.0);
      return;
    }
    for (int offset = 0; offset < n; offset += HeardStage::kChunk) {
      const int k = std::min(HeardStage::kChunk, n - offset);
      stage.Render(history, n, offset, k, band);
      for (int c = 0; c < 2; ++c) {
        const double* x = band ? stage.Listened(c) : stage.Dry(c);
        got[c].insert(got[c].end(), x, x + k);
      }
    }
  }
  HeardStage stage;
  InputHistory history;
  bool band = false;
  Channels got{2};
};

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
  Rig rig;
  rig.stage.SetDryLatency(1000);
  const auto at = [&](int c, int t, int latency) { return t >= latency ? input[c][t - latency] : 0.0; };
  struct Step {
    int frame, latency;
    bool heard;
  };
  // 4096: to 3000; 4160 (during it): to 200; 4224: back to 3000; 8192:
  // not heard; 9600 (unheard): to 50; 12800: heard again.
  const Step steps[] = {{4096, 3000, true}, {4160, 200, true}, {4224, 3000, true},
                        {8192, 3000, false}, {9600, 50, false}, {12800, 50, true}};
  bool heard = true;
  for (int t = 0; t < kTotal; t += kBlock) {
    for (const Step& s : steps) {
      if (s.frame != t) continue;
      rig.stage.SetDryLatency(s.latency);
      heard = s.heard;
    }
    rig.Block(input, t, kBlock, heard);
  }
  for (int c = 0; c < 2; ++c) {
    for (int t = 1000; t < 4096; ++t) ASSERT_EQ(rig.got[c][t], at(c, t, 1000)) << t;
    for (int t = 4096; t < 4160; ++t) {
      const double w = Weight(t - 4096);
      ASSERT_NEAR(rig.got[c][t], (1.0 - w) * at(c, t, 1000) + w * at(c, t, 3000), 1e-12) << t;
    }
    // Every turn is heard as a blend of what it turns between: never
    // silent, never louder than the loudest of them.
    for (int t = 4096; t < 4224 + kFade; ++t) {
      const double loudest =
          std::max({std::fabs(at(c, t, 1000)), std::fabs(at(c, t, 3000)), std::fabs(at(c, t, 200))});
      ASSERT_LE(std::fabs(rig.got[c][t]), loudest + 1e-12) << t;
    }
    for (int t = 4224 + kFade; t < 8192; ++t) ASSERT_EQ(rig.got[c][t], at(c, t, 3000)) << t;
    // Heard again, the latency moved while unheard: read at 50 frames
    // from its first frame.
    for (int t = 12800; t < kTotal; ++t) ASSERT_EQ(rig.got[c][t], at(c, t, 50)) << t;
  }
  EXPECT_EQ(rig.stage.GetDryLatency(), 50);
}

// A new latency while a band is heard: the band at the old latency turns
// over 10 ms to the band at the new one, each its own listen primed from
// rest over the stretch before it is heard, never the band of the input's
// own turn between the two. A listen that needs more than one block's
// priming (40 Hz in 16-frame blocks) turns a block later, heard at the old
// latency meanwhile (and is ready a block after it is wanted).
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
    Rig rig;
    rig.stage.SetDryLatency(kOld);
    rig.stage.Design(c.listenHz, 0.0);
    for (int t = 0; t < kTotal; t += c.block) {
      if (t == kMoveAt) rig.stage.SetDryLatency(kNew);
      // Heard from the first block the listen is ready in.
      rig.Block(input, t, c.block, false, t >= kListenAt);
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
        ASSERT_NEAR(rig.got[ch][t], (1.0 - w) * before[ch][t] + w * after[ch][t], 1e-12)
            << "channel " << ch << ", frame " << t;
      }
    }
    EXPECT_EQ(rig.stage.GetDryLatency(), kNew);
  }
}

// Until the first block (and after Jump: a set-up, a reset) the latency is
// taken as it stands: the first block reads the dry input at it at once.
TEST(HeardStage, ALatencySetBeforeTheFirstBlockTakesEffectAtOnce) {
  const Channels input = {EngineTestSupport::Noise(2048, 7), EngineTestSupport::Noise(2048, 8)};
  Rig rig;
  rig.stage.SetDryLatency(700);
  rig.stage.SetDryLatency(100);
  rig.Block(input, 0, 1024, true);
  for (int t = 0; t < 1024; ++t) ASSERT_EQ(rig.got[0][t], t >= 100 ? input[0][t - 100] : 0.0) << t;
  rig.stage.Jump();
  rig.stage.SetDryLatency(600);
  rig.Block(input, 1024, 1024, true);
  for (int t = 1024; t < 2048; ++t) ASSERT_EQ(rig.got[0][t], input[0][t - 600]) << t;
}

}  // namespace
