#include "plugin/engine/zerolatency/BandPrimer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "plugin/engine/bands/BandDesign.h"
#include "plugin/engine/bands/BandProcessing.h"
#include "plugin/engine/bands/BandTypes.h"
#include "tests/plugin/engine/EngineTestSupport.h"

namespace {

constexpr double kRate = 48000.0;
constexpr int kHeld = 3000;  // what the record holds: less than the bands remember
constexpr int kChunk = 256;

// A bell at 300 Hz, then a 96 dB/oct "D - High Cut" at 60 Hz (the moved
// band), then a shelf after it, on both channels.
struct Bands {
  BandFilter first[kNumBands], second[kNumBands];
  BandChain chain;
  BandPoles poles[kNumBands];
  bool moved[kNumBands] = {};
  BandFilter designs[kNumBands];
  Bands() {
    ParamMirrors m;
    EngineTestSupport::SetPeak(m, 1, 300.0, -5.0, 1.5);
    EngineTestSupport::SetPeak(m, 4, 60.0, 0.0, 1.0);
    m.bandType[4] = kTypeDHighCut;
    m.bandSlope[4] = 15;
    EngineTestSupport::SetPeak(m, 9, 5000.0, 3.0, 0.7);
    m.bandType[9] = kTypeAHighShelf;
    for (int b = 0; b < kNumBands; ++b) {
      for (BandFilter* band : {&first[b], &second[b]}) {
        DesignBand(*band, m.bandType[b], m.bandFreq[b], m.bandGain[b], m.bandQ[b], m.bandSlope[b], kRate, true);
      }
      poles[b].Take(first[b]);
      DesignBand(designs[b], m.bandType[b], m.bandFreq[b], m.bandGain[b], m.bandQ[b], m.bandSlope[b], kRate, true);
    }
    chain.Select(m);
    moved[4] = true;
  }
};

// The moved band's objects are handed the state of the band run from rest,
// behind a bell run from rest, over all the record holds, as a bank that
// had always had it would hold it after that stretch: each channel goes on
// as that reference, sample for sample. Done in pieces while the record
// grows (a block of 64 frames between them, on no budget at all: a quarter
// of a block gained a run) it gives the same as done at once. The bell's
// and the shelf's own objects are not touched. Paced to catch up within a
// few blocks, it starts no further back than it can catch up from.
TEST(BandPrimer, HandsTheStateOfTheBandsRunFromRestOverTheRecord) {
  const std::vector<double> l = EngineTestSupport::Noise(40000, 3), r = EngineTestSupport::Noise(40000, 4);
  struct Case {
    bool inPieces;
    int64_t mostFrames;  // what the pace lets it catch up from
    int window;          // how far back it starts, then
  };
  // With nothing to spend a run still takes a block and a quarter, 80
  // frames, and gains 16: four blocks catch up from 80 + 4 x 16 frames
  // back.
  for (const Case c : {Case{false, int64_t{1} << 40, kHeld}, Case{true, int64_t{1} << 40, kHeld},
                       Case{true, 4 * 64, 80 + 4 * 16}}) {
    SCOPED_TRACE(c.window);
    Bands bands;
    InputHistory record;
    record.SetCapacity(kHeld);
    int written = 10000;
    record.Write(l.data(), r.data(), written);
    BandPrimer primer;
    BandCascade cascade;
    const BandPrimer::Pace pace{0.0, 64, c.mostFrames, 0};
    primer.Begin(bands.chain, bands.designs, bands.poles, bands.moved, record, 0, pace, cascade);
    ASSERT_TRUE(primer.IsActive());
    EXPECT_TRUE(primer.Primes(4));
    EXPECT_FALSE(primer.Primes(1));
    std::vector<double> w0(kChunk), w1(kChunk), scratch(kChunk);
    if (c.inPieces) {
      int runs = 1;
      while (!primer.Run(record, pace, cascade, w0.data(), w1.data(), scratch.data(), kChunk)) {
        record.Write(l.data() + written, r.data() + written, 64);
        written += 64;
        ++runs;
      }
      if (c.mostFrames < kHeld) {
        EXPECT_LE(runs, 5);
      }
    } else {
      const BandPrimer::Pace atOnce{1e18, 64, int64_t{1} << 40, 0};
      ASSERT_TRUE(primer.Run(record, atOnce, cascade, w0.data(), w1.data(), scratch.data(), kChunk));
    }
    const double bellY1 = bands.first[1].mStages[0].y1;
    primer.Hand(bands.chain, bands.first, bands.second);
    EXPECT_EQ(bands.first[1].mStages[0].y1, bellY1);

    // The reference: bell and cut from rest over the window of frames
    // before the present when priming began (the bands remember longer),
    // run per sample up to the present as the last run saw it.
    Bands reference;
    for (BandFilter* bank : {reference.first, reference.second}) {
      ResetBand(bank[1]);
      ResetBand(bank[4]);
    }
    for (int i = 10000 - c.window; i < written; ++i) {
      const double a = ProcessBandSample(reference.first[1], l[i]), b = ProcessBandSample(reference.second[1], r[i]);
      ProcessBandSample(reference.first[4], a);
      ProcessBandSample(reference.second[4], b);
    }
    for (int i = written; i < written + 2000; ++i) {
      ASSERT_NEAR(ProcessBandSample(bands.first[4], l[i]), ProcessBandSample(reference.first[4], l[i]), 1e-12) << i;
      ASSERT_NEAR(ProcessBandSample(bands.second[4], r[i]), ProcessBandSample(reference.second[4], r[i]), 1e-12)
          << i;
    }
  }
}

// Nothing the chain runs was moved: nothing to do.
TEST(BandPrimer, HasNothingToDoForBandsTheChainDoesNotRun) {
  Bands bands;
  bands.moved[4] = false;
  bands.moved[6] = true;  // off
  InputHistory record;
  record.SetCapacity(kHeld);
  BandPrimer primer;
  BandCascade cascade;
  primer.Begin(bands.chain, bands.designs, bands.poles, bands.moved, record, 0, {1e5, 64, 4800, 0}, cascade);
  EXPECT_FALSE(primer.IsActive());
}

// A priming asked of another thread, for a band that remembers longer than
// the record holds, starts as far back as the record keeps for it: not at
// the oldest frame, which this block and the next ones drop before that
// thread reads it, but the block and a fifth of the record later, so that
// what it asks for is still there after the blocks that spare covers.
TEST(BandPrimer, AskedElsewhereItStartsWhereTheNextBlocksLeaveTheRecord) {
  const std::vector<double> l = EngineTestSupport::Noise(20000, 3), r = EngineTestSupport::Noise(20000, 4);
  Bands bands;
  ASSERT_GT(bands.poles[4].SettleFrames(int64_t{1} << 40), kHeld);
  InputHistory record;
  record.SetCapacity(kHeld);
  record.Write(l.data(), r.data(), 10000);
  BandPrimer primer;
  BandCascade cascade;
  primer.SetPrimedElsewhere(true);
  const BandPrimer::Pace pace{0.0, 64, 4800, int64_t{1} << 40};
  primer.Begin(bands.chain, bands.designs, bands.poles, bands.moved, record, 0, pace, cascade);
  ASSERT_TRUE(primer.Asks());
  const int64_t spare = static_cast<int64_t>(std::ceil(BandPrimer::kRecordSpare * kHeld));
  EXPECT_EQ(primer.AskedTo() - primer.AskedFrom(), kHeld - 64 - spare);
  // This block and the spare's worth of blocks after it.
  record.Write(l.data() + 10000, r.data() + 10000, static_cast<int>(64 + spare));
  EXPECT_GE(primer.AskedFrom(), record.OldestHeld());
}

// A priming the pace let start only a few blocks back (the moved band, a
// 96 dB/oct cut at 60 Hz, remembers far longer than the record holds) is
// up to the present with a remnant of its start: it runs on with the input
// as it comes and is settled once it has run as long as the band
// remembers; or, where the bank's hearing began later than that (a stream
// just started), as long as it has heard.
TEST(BandPrimer, IsSettledOnceItHasRunAsLongAsTheBandsRemember) {
  const std::vector<double> l = EngineTestSupport::Noise(60000, 3), r = EngineTestSupport::Noise(60000, 4);
  Bands bands;
  const int64_t memory = bands.poles[4].SettleFrames(int64_t{1} << 40);
  ASSERT_GT(memory, 10000);
  constexpr int kWritten = 30000;
  for (const int64_t heardFor : {int64_t{kWritten}, int64_t{2000}}) {
    SCOPED_TRACE(heardFor);
    InputHistory record;
    record.SetCapacity(kHeld);
    int written = kWritten;
    record.Write(l.data(), r.data(), written);
    BandPrimer primer;
    BandCascade cascade;
    // No budget: a block and a quarter a run, from at most 144 frames back.
    const BandPrimer::Pace pace{0.0, 64, 4 * 64, int64_t{1} << 40};
    primer.Begin(bands.chain, bands.designs, bands.poles, bands.moved, record, kWritten - heardFor, pace, cascade);
    std::vector<double> w0(kChunk), w1(kChunk), scratch(kChunk);
    int64_t caughtUp = -1;
    for (;;) {
      if (primer.Run(record, pace, cascade, w0.data(), w1.data(), scratch.data(), kChunk) && caughtUp < 0) {
        caughtUp = primer.GetFramesRun();
      }
      if (primer.IsSettled() || written + 64 > 60000) break;
      record.Write(l.data() + written, r.data() + written, 64);
      written += 64;
    }
    ASSERT_TRUE(primer.IsSettled());
    const int64_t wanted = std::min(memory, heardFor);
    EXPECT_GT(caughtUp, 0);
    EXPECT_LT(caughtUp, wanted);
    EXPECT_GE(primer.GetFramesRun(), wanted);
    EXPECT_LE(primer.GetFramesRun(), wanted + 80);
  }
}

// Paid in time: a run spends the block's budget over what a frame of the
// copies costs (a design's stages apart from the runner's sections, so a
// "D - " cut costs more a frame than its count of stages in sections), and
// blocks of any length, given budgets in proportion, start the priming
// about equally far back: as far as they catch up from within the time
// allowed, the larger block by at most its own run further.
TEST(BandPrimer, SpendsABudgetInTimeAndReachesAsFarBackAtAnyBlockLength) {
  const std::vector<double> l = EngineTestSupport::Noise(40000, 3), r = EngineTestSupport::Noise(40000, 4);
  Bands bands;
  BandCascade cascade;
  const double frameNs = cascade.FrameCostNs(bands.chain.Prefix(2), bands.designs, bands.designs);
  BandChain bell = bands.chain.Prefix(1);
  EXPECT_LT(cascade.FrameCostNs(bell, bands.designs, bands.designs) * 5.0, frameNs);
  constexpr int64_t kMost = 2400;  // 50 ms at 48 kHz
  int64_t reach[2] = {};
  for (int i = 0; i < 2; ++i) {
    const int block = i == 0 ? 32 : 512;
    // Six times what the block's own frames would cost.
    const BandPrimer::Pace pace{6.0 * frameNs * block, block, kMost, 0};
    InputHistory record;
    record.SetCapacity(40000);
    record.Write(l.data(), r.data(), 30000);
    BandPrimer primer;
    primer.Begin(bands.chain, bands.designs, bands.poles, bands.moved, record, 0, pace, cascade);
    std::vector<double> w0(256), w1(256), scratch(256);
    primer.Run(record, pace, cascade, w0.data(), w1.data(), scratch.data(), 256);
    EXPECT_NEAR(static_cast<double>(primer.GetFramesRun()), 6.0 * block, 1.0);
    int written = 30000, runs = 1;
    while (!primer.Run(record, pace, cascade, w0.data(), w1.data(), scratch.data(), 256)) {
      record.Write(l.data() + written, r.data() + written, block);
      written += block;
      ++runs;
    }
    // How far back it began: what it ran less what the record grew by.
    reach[i] = primer.GetFramesRun() - (written - 30000);
    EXPECT_LE(static_cast<int64_t>(runs - 1) * block, kMost + block);
  }
  EXPECT_NEAR(static_cast<double>(reach[0]), 5.0 * kMost, 6.0 * 512);
  EXPECT_NEAR(static_cast<double>(reach[1]), 5.0 * kMost, 6.0 * 512);
}

}  // namespace
