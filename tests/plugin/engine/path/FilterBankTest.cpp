#include "plugin/engine/path/FilterBank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <vector>

#include "plugin/engine/bands/BandCopy.h"
#include "plugin/engine/bands/BandDesign.h"
#include "plugin/engine/bands/BandProcessing.h"
#include "plugin/engine/bands/BandTypes.h"
#include "tests/plugin/engine/EngineTestSupport.h"
#include "tests/plugin/engine/FilterBankTestSupport.h"

namespace {

using EngineTestSupport::Channels;
constexpr double kRate = 48000.0;
constexpr int kMaxFrames = 8192;

// The zero-latency chain written out band by band on bands of its own:
// left/right bands, then mid/side bands on the mid/side signals.
Channels Reference(const ParamMirrors& m, const Channels& in) {
  BandFilter a[kNumBands], b[kNumBands];
  for (int k = 0; k < kNumBands; ++k) {
    for (BandFilter* band : {&a[k], &b[k]}) {
      DesignBand(*band, m.bandType[k], m.bandFreq[k], m.bandGain[k], m.bandQ[k], m.bandSlope[k], kRate, false);
    }
  }
  const int n = static_cast<int>(in[0].size());
  Channels out(2, std::vector<double>(n));
  for (int i = 0; i < n; ++i) {
    double l = in[0][i], r = in[1][i];
    for (int k = 0; k < kNumBands; ++k) {
      if (!m.bandActive[k]) continue;
      if (m.bandChMode[k] == 0 || m.bandChMode[k] == 1) l = ProcessBandSample(a[k], l);
      if (m.bandChMode[k] == 0 || m.bandChMode[k] == 2) r = ProcessBandSample(b[k], r);
    }
    double mid = (l + r) * 0.5, side = (l - r) * 0.5;
    for (int k = 0; k < kNumBands; ++k) {
      if (!m.bandActive[k]) continue;
      if (m.bandChMode[k] == 3) mid = ProcessBandSample(a[k], mid);
      if (m.bandChMode[k] == 4) side = ProcessBandSample(b[k], side);
    }
    out[0][i] = mid + side;
    out[1][i] = mid - side;
  }
  return out;
}

class FilterBankTest : public ::testing::Test {
 protected:
  void SetUp() override { bank.Init(kRate, kMaxFrames, 1); }
  void Redesign() {
    bank.DesignProcessBands(-1, 1);
    bank.DesignDisplayBands(-1, 1);
  }
  void EnterFirMode(int mode) {
    m.filterMode = mode;
    bank.BuildImpulseResponse(FirImpulseBuilder::LengthFor(mode, 1), 1);
    bank.UpdateConvolution(true, 1);
  }

  ParamMirrors m;
  FilterBank bank{&m};
};

TEST_F(FilterBankTest, ZeroLatencyRunsLeftRightThenMidSideBands) {
  EngineTestSupport::SetPeak(m, 0, 120.0, 6.0, 0.8, 0);
  EngineTestSupport::SetPeak(m, 2, 900.0, -9.0, 2.0, 1);
  EngineTestSupport::SetPeak(m, 5, 3000.0, 4.0, 1.0, 2);
  EngineTestSupport::SetPeak(m, 7, 6000.0, 8.0, 3.0, 3);
  EngineTestSupport::SetPeak(m, 9, 250.0, -5.0, 0.5, 4);
  m.bandType[9] = 3;  // "A - Low Shelf"
  Redesign();
  const Channels in = {EngineTestSupport::Noise(6000, 1), EngineTestSupport::Noise(6000, 2)};
  const Channels out = RunBank(bank, in, 2, 137);
  const Channels expected = Reference(m, in);
  for (int c = 0; c < 2; ++c) {
    for (int i = 0; i < 6000; ++i) ASSERT_NEAR(out[c][i], expected[c][i], 1e-12) << c << " " << i;
  }
}

TEST_F(FilterBankTest, MonoZeroLatencyKeepsTheLeftChainsResult) {
  // Output 0 is the left chain, as in the FIR modes: a "Right" band is not heard.
  EngineTestSupport::SetPeak(m, 1, 1000.0, 12.0, 1.0, 2);
  Redesign();
  const std::vector<double> noise = EngineTestSupport::Noise(4000, 3);
  EXPECT_EQ(RunBank(bank, {noise}, 1, 256)[0], noise);

  m.bandChMode[1] = 1;  // "Left"
  bank.ResetProcessBands();
  const std::vector<double> left = RunBank(bank, {noise}, 1, 256)[0];
  const Channels expected = Reference(m, {noise, noise});
  for (int i = 0; i < 4000; ++i) ASSERT_NEAR(left[i], expected[0][i], 1e-12) << i;
}

// Hosts hand the same buffers in and out: both paths, stereo and mono,
// give in place what they give on buffers apart.
TEST_F(FilterBankTest, ItGivesInPlaceWhatItGivesApart) {
  EngineTestSupport::SetPeak(m, 3, 500.0, 10.0, 4.0);
  EngineTestSupport::SetPeak(m, 5, 2000.0, -6.0, 1.0, 4);  // a "Side" band
  for (int mode : {0, 1}) {
    for (int channels : {2, 1}) {
      Channels out[2];
      for (int inPlace = 0; inPlace < 2; ++inPlace) {
        ParamMirrors mirrors = m;
        mirrors.filterMode = mode;
        FilterBank b(&mirrors);
        b.Init(kRate, kMaxFrames, 1);
        if (mode > 0) {
          b.BuildImpulseResponse(FirImpulseBuilder::LengthFor(mode, 1), 1);
          b.UpdateConvolution(true, 1);
        }
        Channels in = {EngineTestSupport::Noise(16000, 21), EngineTestSupport::Noise(16000, 22)};
        in.resize(channels);
        out[inPlace] = RunBank(b, in, channels, 400, 0, -1, inPlace);
      }
      for (int c = 0; c < channels; ++c) EXPECT_EQ(out[1][c], out[0][c]) << mode << " " << channels << " " << c;
    }
  }
}

struct FlipCase {
  int chMode;
  bool sideInput;  // feed pure side (left = -right) instead of right only
};

class ImpulseChannelFlip : public FilterBankTest, public ::testing::WithParamInterface<FlipCase> {};

// A band that acts on one channel of a pair makes the two impulse channels
// differ, and the engine switches between its shared-transform and its
// two-channel way of working. The channel the band does not touch must
// come through as the plain delayed input all along.
TEST_P(ImpulseChannelFlip, TheUntouchedChannelStaysExact) {
  const FlipCase c = GetParam();
  EnterFirMode(1);
  const int latency = bank.GetFirLatency();
  ASSERT_EQ(latency, 4096);
  const int total = 48000, block = 480;
  const std::vector<double> tone = EngineTestSupport::Sine(total, 440.0, kRate, 0.5);
  std::vector<double> left(total, 0.0);
  if (c.sideInput) {
    for (int i = 0; i < total; ++i) left[i] = -tone[i];
  }
  const Channels in = {left, tone};
  EngineTestSupport::SetPeak(m, 6, 440.0, 12.0, 2.0, c.chMode);
  m.bandActive[6] = 0;

  Channels out(2, std::vector<double>(total));
  for (int offset = 0; offset < total; offset += block) {
    // Toggled every 4000 frames, swapping the impulse without a reset.
    const int active = (offset / 4000) % 2;
    if (active != m.bandActive[6]) {
      m.bandActive[6] = active;
      bank.BuildImpulseResponse(FirImpulseBuilder::LengthFor(1, 1), 1);
      bank.UpdateConvolution(false, 1);
    }
    const Channels piece = RunBank(bank, in, 2, block, offset, offset + block);
    for (int ch = 0; ch < 2; ++ch) std::copy(piece[ch].begin(), piece[ch].end(), out[ch].begin() + offset);
  }
  for (int t = 0; t < total; ++t) {
    const double delayedRight = t >= latency ? tone[t - latency] : 0.0;
    const double delayedLeft = t >= latency ? left[t - latency] : 0.0;
    if (c.sideInput) {
      // A "Mid" band hears nothing of a pure side signal.
      ASSERT_NEAR(out[0][t], delayedLeft, 1e-6) << t;
      ASSERT_NEAR(out[1][t], delayedRight, 1e-6) << t;
    } else {
      ASSERT_NEAR(out[0][t], 0.0, 1e-9) << t;  // silent left, whatever its band does
      ASSERT_NEAR(out[1][t], delayedRight, 1e-6) << t;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Pairs, ImpulseChannelFlip,
                         ::testing::Values(FlipCase{1, false}, FlipCase{3, true}));

// The zero-latency path as it ran one frame at a time, on banks of its own
// designed like the bank's: the left/right pass and the mid/side round
// trip (only with mid/side bands). Bands marked in `fading` (by Fade) run
// beside a copy of themselves as they were, their output moving from the
// copy's to their own along a raised cosine of 480 frames (10 ms), the
// bands after them hearing the mix.
struct PerSampleZeroLatency : RedesignedChain {
  PerSampleZeroLatency() : RedesignedChain(kRate) {}
  // Before the bands `bands` marks are redesigned at frame `at`.
  void Fade(const bool* bands, int at) {
    for (int b = 0; b < kNumBands; ++b) {
      fading[b] = bands[b];
      if (!bands[b]) continue;
      CopyBandFilter(first[b], oldFirst[b]);
      CopyBandFilter(second[b], oldSecond[b]);
    }
    fadeAt = at;
  }
  void Process(const ParamMirrors& m, const double* in0, const double* in1, double* out0, double* out1, int n,
               int at = 0) {
    chain.Select(m);
    for (int i = 0; i < n; ++i) {
      const int k = at + i - fadeAt + 1;
      const double s = 0.5 - 0.5 * std::cos(EngineTestSupport::kPi * std::min(k, 480) / 480.0);
      double l = in0[i], r = in1[i];
      RunEntries(1, l, r, s);
      if (chain.HasPass2()) {
        double mid = (l + r) * 0.5, side = (l - r) * 0.5;
        RunEntries(2, mid, side, s);
        l = mid + side;
        r = mid - side;
      }
      out0[i] = l;
      out1[i] = r;
    }
  }
  // One pass, as BandChain::RunPass1 and RunPass2 run it, with the fades.
  void RunEntries(int pass, double& x0, double& x1, double s) {
    const BandChain::Entry* entries = chain.Entries(pass);
    for (int i = 0; i < chain.Count(pass); ++i) {
      const BandChain::Entry e = entries[i];
      const bool runs0 = pass == 1 ? e.channel != BandChain::kSecondOnly : e.channel == BandChain::kFirstOnly;
      const bool runs1 = pass == 1 ? e.channel != BandChain::kFirstOnly : e.channel != BandChain::kFirstOnly;
      const double a = runs0 ? ProcessBandSample(first[e.band], x0) : x0;
      const double b = runs1 ? ProcessBandSample(second[e.band], x1) : x1;
      if (fading[e.band] && s < 1.0) {
        const double oa = runs0 ? ProcessBandSample(oldFirst[e.band], x0) : x0;
        const double ob = runs1 ? ProcessBandSample(oldSecond[e.band], x1) : x1;
        x0 = s * a + (1.0 - s) * oa;
        x1 = s * b + (1.0 - s) * ob;
      } else {
        x0 = a;
        x1 = b;
      }
    }
  }
  BandFilter oldFirst[kNumBands], oldSecond[kNumBands];
  bool fading[kNumBands] = {};
  int fadeAt = -100000;
};

uint64_t Bits(double v) {
  uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

class ZeroLatencyBlocks : public FilterBankTest, public ::testing::WithParamInterface<int> {};

// Blocks of one size through a script of sound with every channel mode, a
// redesign and a long silence, stereo and mono: the bank's output is the
// per-sample path's, bit for bit, until the redesign, two small moves
// (a lane's points, which keep the bands' state): from then on each of the
// two bands fades from a copy of itself as it was (one of them a "Mid"
// band, inside the mid/side round trip), the bands after it hearing the
// mix, as the per-sample path does it.
TEST_P(ZeroLatencyBlocks, EqualsThePerSampleChainBitForBit) {
  const int block = GetParam();
  EngineTestSupport::SetPeak(m, 0, 120.0, 6.0, 0.8, 0);
  EngineTestSupport::SetPeak(m, 2, 900.0, -9.0, 2.0, 1);
  EngineTestSupport::SetPeak(m, 5, 3000.0, 4.0, 1.0, 2);
  EngineTestSupport::SetPeak(m, 7, 6000.0, 8.0, 3.0, 3);
  EngineTestSupport::SetPeak(m, 9, 250.0, -5.0, 0.5, 4);
  m.bandType[2] = 1;  // "A - Low Cut"
  m.bandSlope[2] = 4;
  m.bandType[9] = 12;  // "D - Low Shelf"
  m.bandSlope[9] = 3;
  for (int nIn : {2, 1}) {
    FilterBank fresh(&m);
    fresh.Init(kRate, kMaxFrames, 1);
    PerSampleZeroLatency ref;
    ref.Design(m);
    const int total = 24000;
    std::vector<double> l = EngineTestSupport::Noise(total, 11), r = EngineTestSupport::Noise(total, 12);
    for (int i = 16000; i < total; ++i) l[i] = r[i] = 0.0;
    if (nIn == 1) r = l;
    std::vector<double> want0(total), want1(total);
    int movedAt = total;
    for (int offset = 0; offset < total; offset += block) {
      const int n = std::min(block, total - offset);
      const int phase = offset / 4000;
      if (phase == 3 && m.bandGain[0] == 6.0) {
        m.bandGain[0] = 6.02;
        m.bandFreq[7] = 6003.0;
        fresh.DesignProcessBands(-1, 1);
        bool moved[kNumBands] = {};
        moved[0] = moved[7] = true;
        ref.Fade(moved, offset);
        ref.Design(m);
        movedAt = offset;
      }
      std::vector<double> in0(l.begin() + offset, l.begin() + offset + n);
      std::vector<double> in1(r.begin() + offset, r.begin() + offset + n);
      std::vector<double> out0(n), out1(n);
      double* ins[2] = {in0.data(), in1.data()};
      double* outs[2] = {out0.data(), out1.data()};
      fresh.ProcessChannels(ins, outs, n, nIn, nIn);
      ref.Process(m, l.data() + offset, r.data() + offset, want0.data() + offset, want1.data() + offset, n, offset);
      for (int i = 0; i < n; ++i) {
        if (offset + i >= movedAt) {
          ASSERT_NEAR(out0[i], want0[offset + i], 1e-12) << nIn << " inputs, frame " << offset + i;
          if (nIn == 2) {
            ASSERT_NEAR(out1[i], want1[offset + i], 1e-12) << "frame " << offset + i;
          }
          continue;
        }
        ASSERT_EQ(Bits(out0[i]), Bits(want0[offset + i])) << nIn << " inputs, frame " << offset + i;
        if (nIn == 2) {
          ASSERT_EQ(Bits(out1[i]), Bits(want1[offset + i])) << "frame " << offset + i;
        }
      }
    }
    m.bandGain[0] = 6.0;
    m.bandFreq[7] = 6000.0;
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, ZeroLatencyBlocks, ::testing::Values(1, 137, 512, 8192));

// Twice the host rate would let the display put a band up to 0.495 x that
// rate; without oversampling it is heard at 0.495 x the host rate, and the
// display draws it there too, also after the FIR builder borrowed its bank.
TEST_F(FilterBankTest, DisplayBandsSitWhereTheBandIsHeard) {
  EngineTestSupport::SetPeak(m, 0, 30000.0, -12.0, 0.5);
  EngineTestSupport::SetPeak(m, 1, 48000.0, 6.0, 2.0);
  m.bandType[1] = kTypeDHighShelf;
  for (int factor : {1, 2, 4}) {
    bank.DesignProcessBands(-1, factor);
    bank.DesignDisplayBands(-1, factor);
    for (int pass = 0; pass < 2; ++pass) {
      for (int b = 0; b < 2; ++b) {
        const double heard = bank.GetFirstBands()[b].mFrequency;
        EXPECT_DOUBLE_EQ(heard, std::min(m.bandFreq[b], 0.495 * factor * kRate)) << b << " x" << factor;
        const double drawn = bank.GetDisplayBands()[b].mFrequency;
        EXPECT_DOUBLE_EQ(drawn, std::min(heard, 0.495 * 2 * kRate)) << b << " x" << factor;
        EXPECT_EQ(bank.GetDisplayBands()[b].mSampleRate, 2 * kRate);
      }
      bank.BuildImpulseResponse(FirImpulseBuilder::LengthFor(1, factor), factor);
    }
  }
}

TEST_F(FilterBankTest, MonoFirPathWritesOnlyItsOwnOutput) {
  EngineTestSupport::SetPeak(m, 0, 2000.0, 6.0, 1.0);
  EnterFirMode(4);
  const std::vector<double> noise = EngineTestSupport::Noise(20000, 6);
  const std::vector<double> mono = RunBank(bank, {noise}, 1, 1000)[0];

  FilterBank stereoBank(&m);
  stereoBank.Init(kRate, kMaxFrames, 1);
  stereoBank.BuildImpulseResponse(FirImpulseBuilder::LengthFor(4, 1), 1);
  stereoBank.UpdateConvolution(true, 1);
  const Channels stereo = RunBank(stereoBank, {noise, noise}, 2, 1000);
  for (int i = 0; i < 20000; ++i) ASSERT_NEAR(mono[i], stereo[0][i], 1e-12) << i;
}

// ---- Changes while "Zero Latency" plays -------------------------------------

// Four bands and the band the changes act on, the last in the chain.
void ChangeBase(ParamMirrors& m) {
  EngineTestSupport::SetPeak(m, 0, 80.0, 4.0, 0.7);
  m.bandType[0] = kTypeALowShelf;
  EngineTestSupport::SetPeak(m, 1, 400.0, -6.0, 2.0);
  EngineTestSupport::SetPeak(m, 2, 3000.0, 5.0, 1.0);
  EngineTestSupport::SetPeak(m, 3, 7000.0, -3.0, 0.7);
  EngineTestSupport::SetPeak(m, 4, 1000.0, 6.0, 1.0);
}

struct BankChange {
  const char* name;
  void (*setup)(ParamMirrors&);
  void (*change)(ParamMirrors&);
  // 0: the output goes on exactly as before; 1: a fade from the chain as
  // it was to the new one, both running on from their state; 2: the same,
  // with the moved band's state brought up to the present for its new
  // place (on identical channels the one it had, but for the remnant, 80 dB
  // down, of the priming's start from rest).
  int heard;
};

class FilterBankChanges : public ::testing::TestWithParam<BankChange> {};

// A bank at the mirrors, designed before its first block.
struct HeldBank {
  explicit HeldBank(const ParamMirrors& settings) : m(settings) {
    bank.Init(kRate, kMaxFrames, 1);
    bank.DesignProcessBands(-1, 1);
  }
  ParamMirrors m;
  FilterBank bank{&m};
};

// The fade's weight of the new chain at the k-th sample of `length` (480:
// 10 ms).
double FadeShare(int k, int length = 480) {
  return 0.5 - 0.5 * std::cos(EngineTestSupport::kPi * std::min(k, length) / length);
}

TEST_P(FilterBankChanges, ANewChainFadesInAndOneThatAltersNothingChangesNothing) {
  const BankChange c = GetParam();
  ParamMirrors before;
  ChangeBase(before);
  c.setup(before);
  ParamMirrors after = before;
  c.change(after);
  HeldBank changing(before), held0(before), held1(after);

  // Both channels alike: on them a move between "All" and "Mid" alters nothing.
  const std::vector<double> noise = EngineTestSupport::Noise(8000, 7);
  const Channels in = {noise, noise};
  const int at = 2048;
  const Channels first = RunBank(changing.bank, in, 2, 256, 0, at);
  changing.m = after;
  changing.bank.DesignProcessBands(-1, 1);
  const Channels second = RunBank(changing.bank, in, 2, 256, at, 8000);
  const Channels b = RunBank(held0.bank, in, 2, 256), a = RunBank(held1.bank, in, 2, 256);
  for (int ch = 0; ch < 2; ++ch) {
    for (int i = 0; i < at; ++i) ASSERT_EQ(first[ch][i], b[ch][i]) << ch << " " << i;
    for (int i = at; i < 8000; ++i) {
      const double got = second[ch][i - at];
      if (c.heard == 0) {
        ASSERT_EQ(got, b[ch][i]) << ch << " " << i;
        ASSERT_EQ(got, a[ch][i]) << ch << " " << i;
        continue;
      }
      // The chain as it was and the changed one both run on from their
      // state: the mix of the two held banks, then the new one exactly.
      const double s = FadeShare(i - at + 1);
      const double tolerance = c.heard == 2 ? 1e-4 : 1e-12;
      ASSERT_NEAR(got, s * a[ch][i] + (1.0 - s) * b[ch][i], tolerance) << ch << " " << i;
      if (i - at >= 479 && c.heard == 1) {
        ASSERT_EQ(got, a[ch][i]) << ch << " " << i;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, FilterBankChanges,
    ::testing::Values(
        BankChange{"SlopeOfABell", [](ParamMirrors&) {}, [](ParamMirrors& m) { m.bandSlope[4] = 5; }, 0},
        BankChange{"TypeOfABandThatIsOff", [](ParamMirrors&) {}, [](ParamMirrors& m) { m.bandType[6] = kTypeDLowCut; },
                   0},
        BankChange{"AllToMid", [](ParamMirrors&) {}, [](ParamMirrors& m) { m.bandChMode[4] = kChannelMid; }, 2},
        BankChange{"MidToAll", [](ParamMirrors& m) { m.bandChMode[4] = kChannelMid; },
                   [](ParamMirrors& m) { m.bandChMode[4] = kChannelAll; }, 2},
        BankChange{"LeftToAll", [](ParamMirrors& m) { m.bandChMode[4] = kChannelLeft; },
                   [](ParamMirrors& m) { m.bandChMode[4] = kChannelAll; }, 2},
        BankChange{"BandOff", [](ParamMirrors&) {}, [](ParamMirrors& m) { m.bandActive[4] = 0; }, 1},
        BankChange{"AllToLeft", [](ParamMirrors&) {}, [](ParamMirrors& m) { m.bandChMode[4] = kChannelLeft; }, 1},
        BankChange{"SoloOff", [](ParamMirrors& m) { m.bandSolo[2] = 1; }, [](ParamMirrors& m) { m.bandSolo[2] = 0; },
                   1},
        BankChange{"SoloOffOfAMidBand",
                   [](ParamMirrors& m) {
                     m.bandChMode[4] = kChannelMid;
                     m.bandSolo[4] = 1;
                   },
                   [](ParamMirrors& m) { m.bandSolo[4] = 0; }, 1}),
    [](const ::testing::TestParamInfo<BankChange>& info) { return info.param.name; });

// Left/right and mid/side bands do not commute: a band moved between the
// passes while playing runs where a fresh bank runs it (every left/right
// band before every mid/side one), and the bands whose input that changes
// are brought up to the present there, so once faded the output is a fresh
// bank's, to -100 dB, on channels that differ. There and back again: the
// bank held at the settings from its start.
TEST_F(FilterBankTest, ABandMovedBetweenPassesEndsAsAFreshBank) {
  ChangeBase(m);
  // "All" bands commute with mid/side ones; "Left" and "Right" ones do not.
  m.bandChMode[2] = kChannelLeft;
  m.bandChMode[4] = kChannelRight;
  Redesign();
  ParamMirrors after = m;
  after.bandChMode[1] = kChannelMid;
  after.bandChMode[3] = kChannelSide;
  HeldBank held0(m), held1(after);
  const Channels in = {EngineTestSupport::Noise(30000, 14), EngineTestSupport::Noise(30000, 15)};
  RunBank(bank, in, 2, 256, 0, 2048);
  m = after;
  bank.DesignProcessBands(-1, 1);
  const Channels moved = RunBank(bank, in, 2, 256, 2048, 16384);
  m.bandChMode[1] = kChannelAll;
  m.bandChMode[3] = kChannelAll;
  bank.DesignProcessBands(-1, 1);
  const Channels back = RunBank(bank, in, 2, 256, 16384, 30000);
  const Channels b = RunBank(held0.bank, in, 2, 256), a = RunBank(held1.bank, in, 2, 256);
  double peak = 0.0;
  for (const std::vector<double>& c : a) {
    for (double x : c) peak = std::max(peak, std::fabs(x));
  }
  double worst = 0.0;
  for (int ch = 0; ch < 2; ++ch) {
    for (int i = 2048 + 4800; i < 16384; ++i) worst = std::max(worst, std::fabs(moved[ch][i - 2048] - a[ch][i]));
    for (int i = 16384 + 4800; i < 30000; ++i) worst = std::max(worst, std::fabs(back[ch][i - 16384] - b[ch][i]));
  }
  std::printf("[mid/side] from 100 ms after each move: %.1f dB of the peak from a fresh bank\n",
              20.0 * std::log10(worst / peak + 1e-300));
  EXPECT_LE(worst, 1e-5 * peak);
}

// A small move (two hundredths of a decibel and a twentieth of a percent,
// as a host automating a lane every block makes them): the band keeps its
// state.
TEST_F(FilterBankTest, ACoefficientChangeFadesFromTheChainAsItWas) {
  ChangeBase(m);
  Redesign();
  HeldBank held0(m);
  const int at = 2048, total = 6000;
  const Channels in = {EngineTestSupport::Noise(total, 15), EngineTestSupport::Noise(total, 16)};
  RunBank(bank, in, 2, 256, 0, at);
  ParamMirrors after = m;
  after.bandGain[4] = 5.98;
  after.bandFreq[4] = 1000.5;
  m = after;
  bank.DesignProcessBands(-1, 1);
  const Channels out = RunBank(bank, in, 2, 256, at, total);
  const Channels b = RunBank(held0.bank, in, 2, 256);
  // The changed chain: every band per sample, band 4 redesigned at the
  // change under the state it had (the path a change took before).
  BandFilter first[kNumBands], second[kNumBands];
  ParamMirrors before;
  ChangeBase(before);
  const auto design = [&](const ParamMirrors& s) {
    for (int k = 0; k < kNumBands; ++k) {
      for (BandFilter* band : {&first[k], &second[k]}) {
        DesignBand(*band, s.bandType[k], s.bandFreq[k], s.bandGain[k], s.bandQ[k], s.bandSlope[k], kRate, false);
      }
    }
  };
  design(before);
  BandChain chain;
  chain.Select(before);
  for (int i = 0; i < total; ++i) {
    if (i == at) design(after);
    double l = in[0][i], r = in[1][i];
    chain.RunPass1(first, second, l, r);
    if (i < at) continue;
    const double changed[2] = {l, r};
    const double s = FadeShare(i - at + 1);
    for (int ch = 0; ch < 2; ++ch) {
      const double got = out[ch][i - at];
      ASSERT_NEAR(got, s * changed[ch] + (1.0 - s) * b[ch][i], 1e-12) << ch << " " << i;
      if (i - at >= 479) {
        ASSERT_EQ(got, changed[ch]) << ch << " " << i;
      }
    }
  }
}

// A second small move during the fade of the first (a lane's next point,
// a block later): a copy of the chain as it is heard takes its share, and
// the changed chain fades in from the mix heard over the time since the
// first change, so the output reaches the latest settings by when a third
// point would come, never lagging the lane.
TEST_F(FilterBankTest, AChangeDuringAFadeFadesInOverTheTimeSinceTheLast) {
  ChangeBase(m);
  Redesign();
  const ParamMirrors before = m;
  ParamMirrors first = m, second = m;
  first.bandGain[4] = 5.98;
  second.bandGain[4] = 5.98;
  second.bandFreq[4] = 1000.5;
  const int at = 2048, later = at + 256, total = 6000;
  const Channels in = {EngineTestSupport::Noise(total, 17), EngineTestSupport::Noise(total, 18)};
  RunBank(bank, in, 2, 128, 0, at);
  m = first;
  bank.DesignProcessBands(-1, 1);
  const Channels a = RunBank(bank, in, 2, 128, at, later);
  m = second;
  bank.DesignProcessBands(-1, 1);
  const Channels b = RunBank(bank, in, 2, 128, later, total);
  // held: the settings before throughout; once: the first change alone;
  // twice: both changes, each under the state it found.
  RedesignedChain held, once, twice;
  for (RedesignedChain* c : {&held, &once, &twice}) c->Design(before);
  const double shareAtLater = FadeShare(later - at);
  for (int i = 0; i < total; ++i) {
    if (i == at) {
      once.Design(first);
      twice.Design(first);
    }
    if (i == later) twice.Design(second);
    double x[3][2];
    RedesignedChain* chains[3] = {&held, &once, &twice};
    for (int c = 0; c < 3; ++c) {
      x[c][0] = in[0][i];
      x[c][1] = in[1][i];
      chains[c]->Run(x[c][0], x[c][1]);
    }
    if (i < at) continue;
    for (int ch = 0; ch < 2; ++ch) {
      double want;
      if (i < later) {
        const double s = FadeShare(i - at + 1);
        want = s * x[1][ch] + (1.0 - s) * x[0][ch];
      } else {
        const double s = FadeShare(i - later + 1, 256);
        want = s * x[2][ch] + (1.0 - s) * (shareAtLater * x[1][ch] + (1.0 - shareAtLater) * x[0][ch]);
      }
      const double got = i < later ? a[ch][i - at] : b[ch][i - later];
      ASSERT_NEAR(got, want, 1e-12) << ch << " " << i;
      if (i - later >= 255) {
        ASSERT_EQ(got, x[2][ch]) << ch << " " << i;
      }
    }
  }
}

TEST_F(FilterBankTest, AStructureChangeBringsThatBandUpToThePresentUnderAFade) {
  ChangeBase(m);
  Redesign();
  ParamMirrors after = m;
  after.bandType[4] = kTypeDPeak;
  HeldBank held0(m), held1(after);
  const Channels in = {EngineTestSupport::Noise(6000, 8), EngineTestSupport::Noise(6000, 9)};
  RunBank(bank, in, 2, 512, 0, 2048);
  m = after;
  bank.DesignProcessBands(-1, 1);
  const Channels out = RunBank(bank, in, 2, 512, 2048, 6000);
  const Channels b = RunBank(held0.bank, in, 2, 512), a = RunBank(held1.bank, in, 2, 512);
  // The bands before the changed one ran on: their state is the held
  // bank's, the changed band's own is new.
  const BandFilter* kept = bank.GetFirstBands();
  const BandFilter* held = held0.bank.GetFirstBands();
  for (int k = 0; k < 4; ++k) EXPECT_EQ(kept[k].mStages[0].y1, held[k].mStages[0].y1) << k;
  // The new band was brought up to the present on what it heard, not
  // started from rest: the fade goes from the bank held at the settings
  // before to the one held at those after, but for the remnant (80 dB
  // down) of the priming's own start from rest.
  for (int ch = 0; ch < 2; ++ch) {
    for (int i = 2048; i < 6000; ++i) {
      const double s = FadeShare(i - 2048 + 1);
      ASSERT_NEAR(out[ch][i - 2048], s * a[ch][i] + (1.0 - s) * b[ch][i], 1e-4) << ch << " " << i;
    }
  }
}

TEST_F(FilterBankTest, BandsRunOnWhileAnotherIsSoloedSoSoloOffFadesToTheCurrentChain) {
  ChangeBase(m);
  Redesign();
  HeldBank never(m);
  const Channels in = {EngineTestSupport::Noise(12000, 10), EngineTestSupport::Noise(12000, 11)};
  RunBank(bank, in, 2, 256, 0, 2048);
  m.bandSolo[1] = 1;
  bank.DesignProcessBands(-1, 1);
  const Channels soloed = RunBank(bank, in, 2, 256, 2048, 6144);
  m.bandSolo[1] = 0;
  bank.DesignProcessBands(-1, 1);
  const Channels back = RunBank(bank, in, 2, 256, 6144, 12000);
  const Channels whole = RunBank(never.bank, in, 2, 256);
  // Soloed (after its fade): band 1 alone, as if it had always been (but
  // for the remnant, 80 dB down, of its priming's start from rest).
  BandFilter alone[2];
  for (BandFilter& f : alone) DesignBand(f, kTypeAPeak, 400.0, -6.0, 2.0, 0, kRate, false);
  for (int ch = 0; ch < 2; ++ch) {
    for (int i = 0; i < 6144; ++i) {
      const double solo = ProcessBandSample(alone[ch], in[ch][i]);
      if (i - 2048 >= 479) {
        ASSERT_NEAR(soloed[ch][i - 2048], solo, 1e-4) << ch << " " << i;
      }
    }
    // Back: the whole chain never stopped, so it is the never-soloed bank
    // bit for bit once the fade is over.
    for (int i = 6144 + 479; i < 12000; ++i) ASSERT_EQ(back[ch][i - 6144], whole[ch][i]) << ch << " " << i;
  }
}

TEST_F(FilterBankTest, SettingsBeforeTheFirstBlockOrAfterAResetTakeEffectAtOnce) {
  ChangeBase(m);
  m.bandSolo[3] = 1;
  Redesign();
  HeldBank held(m);
  const Channels in = {EngineTestSupport::Noise(3000, 12), EngineTestSupport::Noise(3000, 13)};
  EXPECT_EQ(RunBank(bank, in, 2, 300), RunBank(held.bank, in, 2, 300));
  m.bandSolo[3] = 0;
  m.bandActive[2] = 0;
  bank.DesignProcessBands(-1, 1);
  bank.ResetProcessBands();
  HeldBank fresh(m);
  EXPECT_EQ(RunBank(bank, in, 2, 300), RunBank(fresh.bank, in, 2, 300));
}

}  // namespace

namespace {

// A bank that takes over the bands' state from another that heard the
// input goes on exactly as the per-sample chain that heard all of it, even
// when it played a FIR mode meanwhile (whose end would otherwise restart
// its bands from rest); without the state it does not.
TEST_F(FilterBankTest, BandsStartedFromAnotherBankGoOnAsTheChainThatHeardItAll) {
  EngineTestSupport::SetPeak(m, 0, 60.0, 9.0, 4.0, 0);
  EngineTestSupport::SetPeak(m, 3, 700.0, -6.0, 1.5, 3);
  EngineTestSupport::SetPeak(m, 6, 2500.0, 5.0, 2.0, 1);
  Redesign();
  constexpr int kHead = 4000, kTotal = 7000;
  const Channels in = {EngineTestSupport::Noise(kTotal, 5), EngineTestSupport::Noise(kTotal, 6)};
  const Channels expected = Reference(m, in);

  FilterBank heard(&m);
  heard.Init(kRate, kMaxFrames, 1);
  RunBank(heard, in, 2, 64, 0, kHead);

  for (bool takeState : {true, false}) {
    SCOPED_TRACE(takeState);
    FilterBank next(&m);
    next.Init(kRate, kMaxFrames, 1);
    // A FIR mode played first.
    m.filterMode = 2;
    next.BuildImpulseResponse(FirImpulseBuilder::LengthFor(2, 1), 1);
    next.UpdateConvolution(true, 1);
    RunBank(next, in, 2, 64, 0, 512);
    m.filterMode = 0;
    next.SetActiveMode(0);
    if (takeState) next.TakeBandsFrom(heard);
    const Channels out = RunBank(next, in, 2, 64, kHead, kTotal);
    double worst = 0.0;
    for (int c = 0; c < 2; ++c) {
      for (int i = kHead; i < kTotal; ++i) worst = std::max(worst, std::fabs(out[c][i - kHead] - expected[c][i]));
    }
    if (takeState) {
      EXPECT_LE(worst, 1e-12);
    } else {
      EXPECT_GT(worst, 1e-3);
    }
  }
}

}  // namespace
