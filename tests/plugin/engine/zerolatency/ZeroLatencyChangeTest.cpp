// How the "Zero Latency" bands follow a change while the blocks play
// (ZeroLatencyChange): each point of a lane automated every block reached
// within that block, far moves primed a share of each block's time and
// landed whole, and a bank that takes over another's bands goes on with
// whatever that one had under way.
#include "plugin/engine/zerolatency/ZeroLatencyChange.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "plugin/engine/bands/BandCopy.h"
#include "plugin/engine/bands/BandDesign.h"
#include "plugin/engine/bands/BandTypes.h"
#include "plugin/engine/path/FilterBank.h"
#include "plugin/engine/zerolatency/PrimeBudget.h"
#include "tests/plugin/engine/EngineTestSupport.h"
#include "tests/plugin/engine/FilterBankTestSupport.h"

namespace {

using EngineTestSupport::Channels;
constexpr double kRate = 48000.0;
constexpr int kBand = 5;

ParamMirrors Bell(double gainDb) {
  ParamMirrors m;
  EngineTestSupport::SetPeak(m, 2, 300.0, -4.0, 1.5);
  EngineTestSupport::SetPeak(m, kBand, 1000.0, gainDb, 1.0);
  return m;
}

// The fade's weight of the new chain at the k-th sample of `length`.
double FadeShare(int k, int length) {
  return 0.5 - 0.5 * std::cos(EngineTestSupport::kPi * std::min(k, length) / length);
}

// A host moving a bell's gain a hundredth of a dB every block of 128
// frames (a lane's points, which keep the band's state): each point fades
// in from a copy of the chain as it was over the block it comes before,
// so by the block's end the output is the chain at that point, exactly;
// the first point, long after any change, over 10 ms. Never a fade begun
// again from a chain further back than the last point.
TEST(ZeroLatencyChange, ALanesPointIsHeardWholeByTheNextPoint) {
  constexpr int kBlock = 128, kPoints = 40, kLead = 2048;
  PlayingBank changing(Bell(0.0));
  RedesignedChain running(kRate), copy(kRate);
  running.Design(changing.m);
  copy.Design(changing.m);
  const int total = kLead + (kPoints + 4) * kBlock;
  const Channels in = {EngineTestSupport::Noise(total, 31), EngineTestSupport::Noise(total, 32)};
  int changedAt = -100000, length = 480;
  for (int offset = 0; offset < total; offset += kBlock) {
    const int point = (offset - kLead) / kBlock;
    if (offset >= kLead && point < kPoints) {
      for (int k = 0; k < kNumBands; ++k) {
        CopyBandFilter(running.first[k], copy.first[k]);
        CopyBandFilter(running.second[k], copy.second[k]);
      }
      copy.chain = running.chain;
      changing.m.bandGain[kBand] += 0.01;
      changing.bank.DesignProcessBands(kBand, 1);
      running.Design(changing.m);
      length = point == 0 ? 480 : kBlock;
      changedAt = offset;
    }
    const Channels out = RunBank(changing.bank, in, 2, kBlock, offset, offset + kBlock);
    for (int i = offset; i < offset + kBlock; ++i) {
      double r[2] = {in[0][i], in[1][i]}, c[2] = {in[0][i], in[1][i]};
      running.Run(r[0], r[1]);
      copy.Run(c[0], c[1]);
      // The first point's 10 ms fade is taken over by the second one's
      // from the mix it reached: the copy then holds that mix's parts.
      if (i - changedAt >= length || changedAt < 0) {
        for (int ch = 0; ch < 2; ++ch) ASSERT_EQ(out[ch][i - offset], r[ch]) << ch << " at " << i;
      } else if (changedAt > kLead) {
        const double s = FadeShare(i - changedAt + 1, length);
        for (int ch = 0; ch < 2; ++ch) {
          if (changedAt == kLead + kBlock) continue;
          ASSERT_NEAR(out[ch][i - offset], s * r[ch] + (1.0 - s) * c[ch], 1e-12) << ch << " at " << i;
        }
      }
    }
  }
}

// A resonant steep cut moved 1 % a block (eight sections at Q 4): every
// move is far for its state, so each is primed, and lands within its block
// (one band's priming fits a fifth of a 128-frame block); the output at the
// end of each block is a bank held at that point from the start, but for
// the remnant of the priming's start from rest, 120 dB under the signal
// (noise, 84 dB up at the resonance).
TEST(ZeroLatencyChange, AResonantCutMovedEveryBlockLandsEachPointPrimed) {
  constexpr int kBlock = 128, kPoints = 30, kLead = 8192;
  ParamMirrors m;
  EngineTestSupport::SetPeak(m, kBand, 400.0, 0.0, 4.0);
  m.bandType[kBand] = kTypeAHighCut;
  m.bandSlope[kBand] = 15;
  PlayingBank changing(m);
  const int total = kLead + (kPoints + 2) * kBlock;
  const Channels in = {EngineTestSupport::Noise(total, 33), EngineTestSupport::Noise(total, 34)};
  RunBank(changing.bank, in, 2, kBlock, 0, kLead);
  double worst = 0.0, loudest = 0.0;
  for (int point = 0; point < kPoints; ++point) {
    const int offset = kLead + point * kBlock;
    changing.m.bandFreq[kBand] *= 1.01;
    changing.bank.DesignProcessBands(kBand, 1);
    const Channels out = RunBank(changing.bank, in, 2, kBlock, offset, offset + kBlock);
    EXPECT_FALSE(changing.bank.GetZeroLatency().GetChange().GetPrimer().IsActive()) << "point " << point;
    if (point % 10 != 9) continue;
    PlayingBank held(changing.m);
    const Channels h = RunBank(held.bank, in, 2, kBlock, 0, offset + kBlock);
    // The block's last frame: its step's fade is over.
    for (int ch = 0; ch < 2; ++ch) {
      worst = std::max(worst, std::fabs(out[ch][kBlock - 1] - h[ch][offset + kBlock - 1]));
      for (int i = 0; i < kBlock; ++i) loudest = std::max(loudest, std::fabs(h[ch][offset + i]));
    }
  }
  EXPECT_LT(worst, 1e-6 * loudest);
}

// A bank that takes over the bands of another, mid-way through a far move
// (its priming spread over blocks on the plain runner) and a fade, goes on
// exactly as the other would have: the bands, their record, the priming
// and the fade are the other's, not this bank's own.
TEST(ZeroLatencyChange, TheBandsTakenOverGoOnWithWhatTheyHadUnderWay) {
  constexpr int kBlock = 64;
  ParamMirrors m = Bell(3.0);
  m.bandType[kBand] = kTypeABandPass;
  m.bandSlope[kBand] = 15;
  m.bandFreq[kBand] = 10000.0;
  PlayingBank source(m), twin(m), taker(Bell(-6.0));
  for (FilterBank* bank : {&source.bank, &twin.bank}) bank->SetSectionKernel(SectionKernel::kPortable);
  const int total = 30000, at = 20000;
  const Channels in = {EngineTestSupport::Noise(total, 35), EngineTestSupport::Noise(total, 36)};
  for (PlayingBank* p : {&source, &twin}) RunBank(p->bank, in, 2, kBlock, 0, at);
  RunBank(taker.bank, in, 2, kBlock, 0, at);
  for (PlayingBank* p : {&source, &twin}) {
    p->m.bandFreq[kBand] = 50.0;
    p->m.bandGain[2] = -3.0;
    p->bank.DesignProcessBands(-1, 1);
  }
  for (PlayingBank* p : {&source, &twin}) RunBank(p->bank, in, 2, kBlock, at, at + kBlock);
  ASSERT_TRUE(source.bank.GetZeroLatency().GetChange().IsUnderWay());
  // The taker plays at the source's settings from here on.
  taker.m = source.m;
  taker.bank.TakeBandsFrom(source.bank);
  taker.bank.DesignProcessBands(-1, 1);
  const Channels a = RunBank(taker.bank, in, 2, kBlock, at + kBlock, total);
  const Channels b = RunBank(twin.bank, in, 2, kBlock, at + kBlock, total);
  EXPECT_EQ(a, b);
}

// Priming is paid in time: on the plain runner (its cost known), each
// block's share of a priming of twelve 96 dB/oct cuts moved from 8 kHz to
// 60 Hz stays within a fifth of the block's period, costed as the primer
// costs it, whatever the block's length; and blocks of 32 and of 512
// frames land it after about the same time.
TEST(ZeroLatencyChange, PrimingSpendsAShareOfEachBlocksPeriod) {
  ParamMirrors m;
  for (int b = 0; b < kNumBands; ++b) {
    m.bandActive[b] = 1;
    m.bandType[b] = kTypeDHighCut;
    m.bandSlope[b] = 15;
    m.bandFreq[b] = 8000.0;
    m.bandQ[b] = 0.7;
  }
  double landedMs[2] = {};
  for (int which = 0; which < 2; ++which) {
    const int block = which == 0 ? 32 : 512;
    PlayingBank changing(m);
    changing.bank.SetSectionKernel(SectionKernel::kPortable);
    const int total = 48000 + 40000;
    const Channels in = {EngineTestSupport::Noise(total, 37), EngineTestSupport::Noise(total, 38)};
    RunBank(changing.bank, in, 2, block, 0, 48000);
    for (int b = 0; b < kNumBands; ++b) changing.m.bandFreq[b] = 60.0;
    changing.bank.DesignProcessBands(-1, 1);
    const BandPrimer& primer = changing.bank.GetZeroLatency().GetChange().GetPrimer();
    BandCascade costing;
    costing.SetKernel(SectionKernel::kPortable);
    int offset = 48000;
    int64_t ran = 0;
    for (; offset < total && changing.bank.GetZeroLatency().GetChange().IsUnderWay(); offset += block) {
      RunBank(changing.bank, in, 2, block, offset, offset + block);
      if (!primer.IsActive()) continue;
      const int64_t frames = primer.GetFramesRun() - ran;
      ran = primer.GetFramesRun();
      const double ns = frames * costing.FrameCostNs(primer.GetChain(), &primer.GetDesign(0), &primer.GetDesign(0));
      EXPECT_LE(ns, PrimeBudget::BlockNs(block, kRate) + costing.FrameCostNs(primer.GetChain(), &primer.GetDesign(0),
                                                                                &primer.GetDesign(0)))
          << block << " frames at " << offset;
    }
    landedMs[which] = 1000.0 * (offset - 48000) / kRate;
    EXPECT_FALSE(changing.bank.GetZeroLatency().GetChange().IsUnderWay());
  }
  std::printf("[prime] twelve cuts from 8 kHz to 60 Hz land after %.1f ms in blocks of 32, %.1f ms in blocks of 512\n",
              landedMs[0], landedMs[1]);
  // The cuts stacked remember longer than the pace reaches back: both wait
  // for that, the larger block having started by its own run further back.
  EXPECT_NEAR(landedMs[0], landedMs[1], 25.0 + 1000.0 * 512 / kRate);
}

// A band on one channel ("Right": its first object does not run) turned
// into another type is primed once and lands once: both of its objects
// take the new design, so nothing is left to do afterwards, and the output
// is a bank held at the new settings (its state brought up from rest over
// the record, a remnant far below the signal).
TEST(ZeroLatencyChange, ABandOnOneChannelOfAnotherTypeLandsOnce) {
  constexpr int kBlock = 128, kLead = 24000;
  ParamMirrors m = Bell(0.0);
  EngineTestSupport::SetPeak(m, kBand, 1000.0, 6.0, 1.0, kChannelRight);
  PlayingBank changing(m);
  const int total = kLead + 12000;
  const Channels in = {EngineTestSupport::Noise(total, 39), EngineTestSupport::Noise(total, 40)};
  RunBank(changing.bank, in, 2, kBlock, 0, kLead);
  changing.m.bandType[kBand] = kTypeAHighShelf;
  changing.bank.DesignProcessBands(kBand, 1);
  int offset = kLead;
  for (; offset < total && changing.bank.GetZeroLatency().GetChange().IsUnderWay(); offset += kBlock) {
    RunBank(changing.bank, in, 2, kBlock, offset, offset + kBlock);
  }
  // Primed within a block or two, then the 10 ms fade.
  EXPECT_LT(offset - kLead, 8 * kBlock);
  EXPECT_TRUE(SameDesign(changing.bank.GetFirstBands()[kBand], changing.bank.GetZeroLatency().GetDesigns()[kBand]));
  EXPECT_TRUE(SameDesign(changing.bank.GetSecondBands()[kBand], changing.bank.GetZeroLatency().GetDesigns()[kBand]));
  PlayingBank held(changing.m);
  const Channels out = RunBank(changing.bank, in, 2, kBlock, offset, total);
  const Channels h = RunBank(held.bank, in, 2, kBlock, 0, total);
  double worst = 0.0, loudest = 0.0;
  for (int ch = 0; ch < 2; ++ch) {
    for (int i = offset; i < total; ++i) {
      worst = std::max(worst, std::fabs(out[ch][i - offset] - h[ch][i]));
      loudest = std::max(loudest, std::fabs(h[ch][i]));
    }
  }
  EXPECT_LT(worst, 1e-6 * loudest);
}

// One change that moves one band far (a steep cut, primed) and another a
// little (a bell's gain, which could keep its state) is heard as one: the
// bell waits for the cut's priming and lands with it, as a part of a
// change heard alone can be louder than the whole before and after.
TEST(ZeroLatencyChange, ASmallMoveInAChangeWaitsForItsFarMove) {
  constexpr int kBlock = 32, kLead = 24000;
  ParamMirrors m = Bell(0.0);
  m.bandType[kBand] = kTypeDHighCut;
  m.bandSlope[kBand] = 15;
  m.bandFreq[kBand] = 8000.0;
  PlayingBank changing(m);
  changing.bank.SetSectionKernel(SectionKernel::kPortable);
  const int total = kLead + 48000;
  const Channels in = {EngineTestSupport::Noise(total, 41), EngineTestSupport::Noise(total, 42)};
  RunBank(changing.bank, in, 2, kBlock, 0, kLead);
  BandFilter bellBefore;
  CopyBandDesign(changing.bank.GetFirstBands()[2], bellBefore);
  changing.m.bandFreq[kBand] = 60.0;
  changing.m.bandGain[2] += 0.005;
  changing.bank.DesignProcessBands(-1, 1);
  const ZeroLatencyChange& change = changing.bank.GetZeroLatency().GetChange();
  int primedBlocks = 0;
  for (int offset = kLead; offset < total; offset += kBlock) {
    RunBank(changing.bank, in, 2, kBlock, offset, offset + kBlock);
    if (!change.GetPrimer().IsActive()) break;
    ++primedBlocks;
    ASSERT_TRUE(SameDesign(changing.bank.GetFirstBands()[2], bellBefore)) << "at " << offset;
  }
  EXPECT_GT(primedBlocks, 1);
  EXPECT_TRUE(SameDesign(changing.bank.GetFirstBands()[2], changing.bank.GetZeroLatency().GetDesigns()[2]));
  EXPECT_TRUE(SameDesign(changing.bank.GetFirstBands()[kBand], changing.bank.GetZeroLatency().GetDesigns()[kBand]));
}

// Twelve bells, 40 Hz to 16 kHz at +3 dB, as a mix might have them.
ParamMirrors TwelveBells() {
  ParamMirrors m;
  for (int b = 0; b < kNumBands; ++b) {
    EngineTestSupport::SetPeak(m, b, 40.0 * std::pow(400.0, b / (kNumBands - 1.0)), 3.0, 1.0);
  }
  return m;
}

// A host automating the 40 Hz bell, the first of twelve, every 64-frame
// block (3 + 6 sin dB at 5 Hz: points up to a quarter of a dB apart): each
// point keeps the band's state and fades the band alone from a copy of
// itself, the eleven bands after it hearing the mix (the first point over
// 10 ms, the others within their block, so that each is heard whole by the
// next); the chain is never copied, nothing is primed. Once the lane stops
// the band rings on from its kept state for its memory only: 0.3 s later
// the output is an instance held at the last point.
TEST(ZeroLatencyChange, ABellsLaneKeepsItsStateAndFadesTheBandAlone) {
  constexpr int kBlock = 64, kLead = 4800, kPoints = 375;
  PlayingBank changing(TwelveBells());
  const int total = kLead + kPoints * kBlock + 14400;
  const Channels in = {EngineTestSupport::Noise(total, 43), EngineTestSupport::Noise(total, 44)};
  RunBank(changing.bank, in, 2, kBlock, 0, kLead);
  const ZeroLatencyChange& change = changing.bank.GetZeroLatency().GetChange();
  for (int point = 0; point < kPoints; ++point) {
    const int offset = kLead + point * kBlock;
    changing.m.bandGain[0] = 3.0 + 6.0 * std::sin(2.0 * EngineTestSupport::kPi * 5.0 * offset / kRate);
    changing.bank.DesignProcessBands(0, 1);
    RunBank(changing.bank, in, 2, kBlock, offset, offset + kBlock);
    ASSERT_FALSE(change.GetPrimer().IsActive()) << "point " << point;
    ASSERT_FALSE(change.GetFader().Uses(ChainFader::kOutgoing)) << "point " << point;
    ASSERT_FALSE(change.GetFader().Uses(ChainFader::kOutgoingLater)) << "point " << point;
    if (point == 0) {
      EXPECT_TRUE(change.GetBandFades().IsMoving());
    } else if (point > 1) {
      ASSERT_FALSE(change.IsUnderWay()) << "point " << point;
    }
  }
  const int end = kLead + kPoints * kBlock;
  const Channels out = RunBank(changing.bank, in, 2, kBlock, end, total);
  EXPECT_FALSE(change.IsUnderWay());
  PlayingBank held(changing.m);
  const Channels h = RunBank(held.bank, in, 2, kBlock, 0, total);
  double worst = 0.0, loudest = 0.0;
  for (int ch = 0; ch < 2; ++ch) {
    for (int i = total - 2400; i < total; ++i) {
      worst = std::max(worst, std::fabs(out[ch][i - end] - h[ch][i]));
      loudest = std::max(loudest, std::fabs(h[ch][i]));
    }
  }
  EXPECT_LT(worst, 1e-6 * loudest);
}

// A far move that comes while a band fades (a lane's point a block
// before) is primed meanwhile and lands once the band's fade is over: the
// chain's copy, which the landing fades from, would not hold the band's
// copy. A change that moves more bands at once than copies are kept for
// fades as a chain.
TEST(ZeroLatencyChange, AChainStepWaitsForTheBandsFades) {
  constexpr int kBlock = 64, kLead = 9600;
  ParamMirrors m = TwelveBells();
  m.bandType[6] = kTypeDHighCut;
  m.bandSlope[6] = 15;
  m.bandFreq[6] = 8000.0;
  PlayingBank changing(m);
  const int total = kLead + 48000;
  const Channels in = {EngineTestSupport::Noise(total, 45), EngineTestSupport::Noise(total, 46)};
  RunBank(changing.bank, in, 2, kBlock, 0, kLead);
  const ZeroLatencyChange& change = changing.bank.GetZeroLatency().GetChange();
  // A point long after any step: its band fades over 10 ms.
  changing.m.bandGain[2] += 0.1;
  changing.bank.DesignProcessBands(2, 1);
  RunBank(changing.bank, in, 2, kBlock, kLead, kLead + kBlock);
  ASSERT_TRUE(change.GetBandFades().IsMoving());
  changing.m.bandFreq[6] = 1000.0;
  changing.bank.DesignProcessBands(6, 1);
  int offset = kLead + kBlock, landedAt = -1;
  for (; offset < total && change.IsUnderWay(); offset += kBlock) {
    const bool bandsFaded = change.GetBandFades().IsMoving();
    RunBank(changing.bank, in, 2, kBlock, offset, offset + kBlock);
    if (landedAt < 0 && change.GetFader().Uses(ChainFader::kOutgoing)) {
      landedAt = offset;
      EXPECT_FALSE(bandsFaded) << "landed while a band faded, at " << offset;
    }
  }
  ASSERT_GE(landedAt, kLead + 480);
  // Twelve bells moved a little at once: one chain step.
  for (int b = 0; b < kNumBands; ++b) changing.m.bandGain[b] += 0.05;
  changing.bank.DesignProcessBands(-1, 1);
  RunBank(changing.bank, in, 2, kBlock, offset, offset + kBlock);
  EXPECT_FALSE(change.GetPrimer().IsActive());
  EXPECT_TRUE(change.GetFader().Uses(ChainFader::kOutgoing));
  EXPECT_FALSE(change.GetBandFades().IsMoving());
}

}  // namespace
