// A "Zero Latency" far move primed by another thread (BandPrimingJob, as
// the builder runs it): the bands ask, hold the chain as it was heard
// meanwhile, and land at the block after the state is handed, where an
// instance held at the new settings stands; a priming that one block's
// share of time brings up to the present is not asked for; a job whose
// priming was begun over is not taken, and one that lost its input hands
// the priming back to the render call.
#include "plugin/engine/zerolatency/BandPrimingJob.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "plugin/engine/bands/BandTypes.h"
#include "plugin/engine/path/FilterBank.h"
#include "tests/plugin/engine/EngineTestSupport.h"
#include "tests/plugin/engine/FilterBankTestSupport.h"

namespace {

using EngineTestSupport::Channels;
constexpr double kRate = 48000.0;
constexpr int kBlock = 128;

// Twelve 96 dB/oct "D - High Cut" at 8 kHz, at 4x: moved to 60 Hz their
// copies must run about 0.3 s of the record, far more than a block's share.
ParamMirrors TwelveCuts(double hz) {
  ParamMirrors m;
  for (int b = 0; b < kNumBands; ++b) {
    m.bandActive[b] = 1;
    m.bandType[b] = kTypeDHighCut;
    m.bandSlope[b] = 15;
    m.bandFreq[b] = hz;
    m.bandQ[b] = 0.7;
  }
  return m;
}

// The job as the builder runs it, all at once.
void RunJob(BandPrimingJob& job, ZeroLatencyPath& bands, bool chase) {
  for (;;) {
    const BandPrimingJob::Read read = job.ReadLocked(bands, chase, 2 * kBlock * 4);
    if (read == BandPrimingJob::kDone) {
      job.HandLocked(bands);
      return;
    }
    if (read == BandPrimingJob::kLost) {
      job.GiveUpLocked(bands);
      return;
    }
    job.RunPiece();
  }
}

struct PrimedElsewhere : ::testing::Test {
  PrimedElsewhere() : changing(TwelveCuts(8000.0), kRate, 4 * kBlock), held(TwelveCuts(60.0), kRate, 4 * kBlock) {
    for (PlayingBank* p : {&changing, &held}) {
      p->m.osFactor = 4;
      p->bank.Init(kRate, kBlock, 4);
      p->bank.DesignProcessBands(-1, 4);
    }
    changing.bank.SetPrimedElsewhere(true);
    in = {EngineTestSupport::Noise(kTotal, 51), EngineTestSupport::Noise(kTotal, 52)};
  }
  const BandPrimer& Primer() { return changing.bank.GetZeroLatency().GetChange().GetPrimer(); }

  static constexpr int kTotal = 96000, kAt = 48000;
  PlayingBank changing, held;
  Channels in;
  BandPrimingJob job;
};

// Asked at a block, the priming holds the chain as it was until it is
// handed; handed, the bands catch up the blocks since (a fifth of each
// block's period at a time: three blocks behind, four blocks here) and
// land, fading to the
// instance held at the new settings, which they then play but for the
// remnant of the copies' start from rest a second back.
TEST_F(PrimedElsewhere, TheBandsLandOnceTheyCaughtUpWithTheStateHanded) {
  RunBank(changing.bank, in, 2, kBlock, 0, kAt);
  changing.m = held.m;
  changing.bank.DesignProcessBands(-1, 4);
  RunBank(changing.bank, in, 2, kBlock, kAt, kAt + kBlock);
  ASSERT_TRUE(Primer().Asks());
  // Nothing comes for two more blocks: the chain as it was plays on.
  RunBank(changing.bank, in, 2, kBlock, kAt + kBlock, kAt + 3 * kBlock);
  EXPECT_TRUE(Primer().Asks());
  const ZeroLatencyChange& change = changing.bank.GetZeroLatency().GetChange();
  EXPECT_FALSE(change.GetFader().IsMoving());
  ASSERT_TRUE(job.TakeLocked(changing.bank.GetZeroLatency()));
  RunJob(job, changing.bank.GetZeroLatency(), false);
  EXPECT_FALSE(Primer().Asks());
  int offset = kAt + 3 * kBlock;
  for (; offset < kAt + 8 * kBlock && !change.GetFader().IsMoving(); offset += kBlock) {
    RunBank(changing.bank, in, 2, kBlock, offset, offset + kBlock);
  }
  EXPECT_TRUE(change.GetFader().IsMoving()) << "not landed";
  EXPECT_LE(offset, kAt + 7 * kBlock);
  const int from = offset + 4 * 480;  // past the fade (10 ms at the processing rate)
  const Channels out = RunBank(changing.bank, in, 2, kBlock, offset, kTotal);
  const Channels h = RunBank(held.bank, in, 2, kBlock, 0, kTotal);
  double worst = 0.0, loudest = 0.0;
  for (int ch = 0; ch < 2; ++ch) {
    for (int i = from; i < kTotal; ++i) {
      worst = std::max(worst, std::fabs(out[ch][i - offset] - h[ch][i]));
      loudest = std::max(loudest, std::fabs(h[ch][i]));
    }
  }
  EXPECT_LT(worst, 1e-5 * loudest);
}

// A job taken for a priming that was begun over meanwhile (another far
// move) hands nothing; the new priming is taken again. One whose input the
// record no longer holds (a new rate cleared it) is lost: the render call
// primes from then on.
TEST_F(PrimedElsewhere, AStaleJobHandsNothingAndALostOneHandsThePrimingBack) {
  RunBank(changing.bank, in, 2, kBlock, 0, kAt);
  changing.m = held.m;
  changing.bank.DesignProcessBands(-1, 4);
  RunBank(changing.bank, in, 2, kBlock, kAt, kAt + kBlock);
  ASSERT_TRUE(job.TakeLocked(changing.bank.GetZeroLatency()));
  const uint64_t first = Primer().AskedSerial();
  // Solo a band: the heard chain changes, the priming begins over.
  changing.m.bandSolo[3] = 1;
  RunBank(changing.bank, in, 2, kBlock, kAt + kBlock, kAt + 2 * kBlock);
  ASSERT_TRUE(Primer().Asks());
  ASSERT_NE(Primer().AskedSerial(), first);
  RunJob(job, changing.bank.GetZeroLatency(), false);
  EXPECT_TRUE(Primer().Asks()) << "a stale job handed its state";
  ASSERT_TRUE(job.TakeLocked(changing.bank.GetZeroLatency()));
  changing.bank.SetHostRate(kRate);
  RunJob(job, changing.bank.GetZeroLatency(), false);
  EXPECT_FALSE(Primer().Asks());
  EXPECT_TRUE(Primer().IsActive()) << "the render call primes it";
}

// Asked of a builder that brings nothing (it gets no processor), a far
// move lands by the deadline all the same: the render call's own copies,
// begun as far back as its share of each block brings up to the present
// by then, land as they are; a state the builder hands later is refused.
// One steep cut at 4x (the bank run at that rate, blocks counted there),
// at every block size: landed within the deadline (at the block after the
// one that asked at the earliest), and from its fade on within -40 dB of
// an instance held at the new setting (the remnant of the copies' later
// start from rest).
TEST(BandPrimingJob, AFarMoveLandsByTheDeadlineWhenNothingIsHanded) {
  for (const int block : {32, 128, 512, 2048}) {
    SCOPED_TRACE(block);
    ParamMirrors before = TwelveCuts(8000.0), after = TwelveCuts(60.0);
    for (ParamMirrors* m : {&before, &after}) {
      for (int b = 1; b < kNumBands; ++b) m->bandActive[b] = 0;
      m->osFactor = 4;
    }
    PlayingBank changing(before, kRate, block), held(after, kRate, block);
    for (PlayingBank* p : {&changing, &held}) {
      p->bank.Init(kRate, block, 4);
      p->bank.DesignProcessBands(-1, 4);
    }
    changing.bank.SetPrimedElsewhere(true);
    constexpr int kTotal = 96000, kAt = 48000;
    const int at = kAt / block * block;
    const Channels in = {EngineTestSupport::Noise(kTotal, 55), EngineTestSupport::Noise(kTotal, 56)};
    RunBank(changing.bank, in, 2, block, 0, at);
    changing.m = after;
    changing.bank.DesignProcessBands(-1, 4);
    const BandPrimer& primer = changing.bank.GetZeroLatency().GetChange().GetPrimer();
    RunBank(changing.bank, in, 2, block, at, at + block);
    if (!primer.Asks()) {
      // One block's share brings it up to the present: landed at once.
      EXPECT_FALSE(primer.IsActive());
      continue;
    }
    const uint64_t serial = primer.AskedSerial();
    EXPECT_TRUE(primer.IsActive()) << "landed in the block that asked";
    const int deadline = static_cast<int>(std::ceil(ZeroLatencyChange::kLandWithinMs * 0.001 * 4 * kRate));
    int offset = at + block;
    // Landed in the first block that begins past the deadline, or before.
    for (; offset < at + deadline + 2 * block && primer.IsActive(); offset += block) {
      RunBank(changing.bank, in, 2, block, offset, offset + block);
    }
    ASSERT_FALSE(primer.IsActive()) << "not landed by the deadline";
    EXPECT_FALSE(primer.Asks());
    BandFilter first[kNumBands], second[kNumBands];
    EXPECT_FALSE(changing.bank.GetZeroLatency().GetChange().GetPrimer().Adopt(serial, first, second, offset * 4))
        << "a late state was taken";
    const Channels out = RunBank(changing.bank, in, 2, block, offset, kTotal);
    const Channels h = RunBank(held.bank, in, 2, block, 0, kTotal);
    const int from = offset + 4 * 480;  // past the fade
    double worst = 0.0, loudest = 0.0;
    for (int ch = 0; ch < 2; ++ch) {
      for (int i = from; i < kTotal; ++i) {
        worst = std::max(worst, std::fabs(out[ch][i - offset] - h[ch][i]));
        loudest = std::max(loudest, std::fabs(h[ch][i]));
      }
    }
    EXPECT_LT(worst, 1e-2 * loudest);
  }
}

// A far move whose priming fits in one block's share (one steep cut at
// 4 kHz, at 1x) is primed in the render call and lands in that block.
TEST(BandPrimingJob, APrimingOneBlockBringsUpIsNotAsked) {
  ParamMirrors m = TwelveCuts(8000.0);
  for (int b = 1; b < kNumBands; ++b) m.bandActive[b] = 0;
  PlayingBank changing(m);
  changing.bank.SetPrimedElsewhere(true);
  const Channels in = {EngineTestSupport::Noise(30000, 53), EngineTestSupport::Noise(30000, 54)};
  RunBank(changing.bank, in, 2, kBlock, 0, 24000);
  changing.m.bandFreq[0] = 4000.0;
  changing.bank.DesignProcessBands(-1, 1);
  RunBank(changing.bank, in, 2, kBlock, 24000, 24000 + kBlock);
  const ZeroLatencyChange& change = changing.bank.GetZeroLatency().GetChange();
  EXPECT_FALSE(change.GetPrimer().Asks());
  EXPECT_TRUE(change.GetFader().IsMoving());
}

}  // namespace
