// "Zero Latency" bands moved far in one change while the blocks play: heard
// as a move from the filter before to the filter after, judged against
// banks held at the settings before and after the change; and small moves,
// as a host automating a lane makes them, heard exactly as before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "plugin/engine/bands/BandCopy.h"
#include "plugin/engine/bands/BandDesign.h"
#include "plugin/engine/bands/BandProcessing.h"
#include "plugin/engine/bands/BandTypes.h"
#include "plugin/engine/path/FilterBank.h"
#include "tests/plugin/engine/EngineTestSupport.h"
#include "tests/plugin/engine/FilterBankTestSupport.h"

namespace {

using EngineTestSupport::Channels;
constexpr int kMaxFrames = 8192;
constexpr int kBlock = 256;
constexpr int kBand = 7;  // band 8

// A bank at the mirrors as the engine has one: with the record its bands
// are brought up to the present on.
struct RecordingBank {
  RecordingBank(const ParamMirrors& settings, double rate) : m(settings) {
    bank.Init(rate, kMaxFrames, 1);
    bank.SetHostRate(rate);
    bank.DesignProcessBands(-1, 1);
  }
  ParamMirrors m;
  FilterBank bank{&m};
};

ParamMirrors OneBand(int type, int slope, double q, double frequencyHz) {
  ParamMirrors m;
  EngineTestSupport::SetPeak(m, kBand, frequencyHz, 7.0, q);
  m.bandType[kBand] = type;
  m.bandSlope[kBand] = slope;
  return m;
}

// Noise on both channels, and a low tone, which a cut or a band-pass from
// rest would turn into a thump.
Channels Signal(int n, double rate) {
  Channels in = {EngineTestSupport::Noise(n, 21), EngineTestSupport::Noise(n, 22)};
  const std::vector<double> tone = EngineTestSupport::Sine(n, 73.0, rate, 0.25);
  for (std::vector<double>& c : in) {
    for (int i = 0; i < n; ++i) c[i] = 0.25 * c[i] + tone[i];
  }
  return in;
}

double Peak(const Channels& s, int from, int to, int offset = 0) {
  double peak = 0.0;
  for (const std::vector<double>& c : s) {
    for (int i = from; i < to; ++i) peak = std::max(peak, std::fabs(c[i - offset]));
  }
  return peak;
}

struct FarMove {
  std::string name;
  int type, slope;
  double q, fromHz, toHz, rate;
};

void PrintTo(const FarMove& c, std::ostream* os) { *os << c.name; }

class FarMoves : public ::testing::TestWithParam<FarMove> {};

// Over every 10 ms from the change on, the changed bank's peak is never
// above the louder held bank's by more than 1 dB, nor below the quieter
// one's by more than 6 dB (a crossfade of two unlike signals can dip by 3);
// -80 dB below the input stands for silence. Once the band has settled it
// plays what the bank held at the new setting plays.
TEST_P(FarMoves, AreHeardAsAMoveFromOneFilterToTheOther) {
  const FarMove c = GetParam();
  const ParamMirrors before = OneBand(c.type, c.slope, c.q, c.fromHz);
  ParamMirrors after = before;
  after.bandFreq[kBand] = c.toHz;
  RecordingBank changing(before, c.rate), held0(before, c.rate), held1(after, c.rate);
  const int total = static_cast<int>(1.5 * c.rate);
  const int at = static_cast<int>(0.5 * c.rate) / kBlock * kBlock;
  const Channels in = Signal(total, c.rate);
  RunBank(changing.bank, in, 2, kBlock, 0, at);
  changing.m = after;
  changing.bank.DesignProcessBands(-1, 1);
  const Channels out = RunBank(changing.bank, in, 2, kBlock, at, total);
  const Channels b = RunBank(held0.bank, in, 2, kBlock), a = RunBank(held1.bank, in, 2, kBlock);

  const double silence = 1e-4 * Peak(in, 0, total);
  const int window = static_cast<int>(0.01 * c.rate);
  for (int w = at; w + window <= total; w += window) {
    const double got = Peak(out, w, w + window, at);
    const double pb = Peak(b, w, w + window), pa = Peak(a, w, w + window);
    ASSERT_LE(got, std::max(pb, pa) * 1.122 + silence) << "at " << (w - at) * 1000.0 / c.rate << " ms";
    ASSERT_GE(got, std::min(pb, pa) * 0.5 - silence) << "at " << (w - at) * 1000.0 / c.rate << " ms";
  }
  const int end = total - window;
  double worst = 0.0;
  for (int ch = 0; ch < 2; ++ch) {
    for (int i = end; i < total; ++i) worst = std::max(worst, std::fabs(out[ch][i - at] - a[ch][i]));
  }
  EXPECT_LE(worst, 1e-3 * Peak(a, end, total) + silence);
}

std::vector<FarMove> Moves() {
  std::vector<FarMove> moves = {
      {"DHighCut48Q1To50", kTypeDHighCut, 7, 1.0, 10503.0, 50.0, 48000.0},
      {"DBandPass96Q92To10", kTypeDBandPass, 15, 92.0, 10503.0, 10.0, 96000.0},
      {"DHighCut48Q07From5kTo200", kTypeDHighCut, 7, 0.7, 5000.0, 200.0, 48000.0},
      {"AHighCut48To50", kTypeAHighCut, 7, 1.0, 10503.0, 50.0, 48000.0},
      {"ALowCut48To50", kTypeALowCut, 7, 1.0, 10503.0, 50.0, 48000.0},
      {"ABandPass48To50", kTypeABandPass, 7, 1.0, 10503.0, 50.0, 48000.0},
  };
  // Every type at its gentlest, a middle and its steepest slope, down and
  // up by eight octaves.
  const char* names[kNumOfferedBandTypes] = {"APeak",     "ALowCut",    "AHighCut",    "ALowShelf",
                                             "AHighShelf", "ATiltShelf", "AFlatTilt",   "ABandPass",
                                             "ANotch",     "DPeak",      "DLowCut",     "DHighCut",
                                             "DLowShelf",  "DHighShelf", "DTiltShelf",  "DBandPass"};
  for (int type = 0; type < kNumOfferedBandTypes; ++type) {
    for (int slope : {0, 7, 15}) {
      for (bool down : {true, false}) {
        const std::string name = std::string(names[type]) + "Slope" + std::to_string(slope) + (down ? "Down" : "Up");
        moves.push_back({name, type, slope, 2.0, down ? 12800.0 : 50.0, down ? 50.0 : 12800.0, 48000.0});
      }
    }
  }
  return moves;
}

INSTANTIATE_TEST_SUITE_P(Table, FarMoves, ::testing::ValuesIn(Moves()),
                         [](const ::testing::TestParamInfo<FarMove>& info) { return info.param.name; });

// The fade's weight of the new chain at the k-th sample of 480 (10 ms).
double FadeShare(int k) { return 0.5 - 0.5 * std::cos(EngineTestSupport::kPi * std::min(k, 480) / 480.0); }

void CopyChain(RedesignedChain& from, RedesignedChain& to) {
  for (int k = 0; k < kNumBands; ++k) {
    CopyBandFilter(from.first[k], to.first[k]);
    CopyBandFilter(from.second[k], to.second[k]);
  }
  to.chain = from.chain;
}

// A host automating a steep band's frequency lane, a step of a two-hundredth
// of a percent every 512 frames, behind a bell that stays: each step fades
// over 10 ms from a copy of the band as it was to the band redesigned on
// the state it had (the last band: the chain's output so). No band starts
// over, nothing is held back: what small moves always gave.
TEST(FilterBankSmallMoves, AnAutomatedLaneFadesEachStepFromTheChainAsItWas) {
  constexpr double kRate = 48000.0;
  ParamMirrors m = OneBand(kTypeDHighCut, 15, 1.0, 2000.0);
  EngineTestSupport::SetPeak(m, 2, 300.0, -4.0, 1.5);
  RecordingBank changing(m, kRate);
  RedesignedChain running(kRate), copy(kRate);
  running.Design(m);
  copy.Design(m);
  constexpr int kStep = 512, kSteps = 30;
  const int total = kStep * (kSteps + 4);
  const Channels in = Signal(total, kRate);
  int changedAt = -480;
  for (int offset = 0; offset < total; offset += kStep) {
    if (offset >= 2 * kStep && offset < (kSteps + 2) * kStep) {
      CopyChain(running, copy);
      changing.m.bandFreq[kBand] *= 0.99995;
      changing.bank.DesignProcessBands(-1, 1);
      running.Design(changing.m);
      changedAt = offset;
    }
    const Channels out = RunBank(changing.bank, in, 2, kStep, offset, offset + kStep);
    for (int i = offset; i < offset + kStep; ++i) {
      double r[2] = {in[0][i], in[1][i]}, c[2] = {in[0][i], in[1][i]};
      running.Run(r[0], r[1]);
      copy.Run(c[0], c[1]);
      const double s = FadeShare(i - changedAt + 1);
      for (int ch = 0; ch < 2; ++ch) {
        ASSERT_NEAR(out[ch][i - offset], s * r[ch] + (1.0 - s) * c[ch], 1e-12) << ch << " at " << i;
      }
    }
  }
}

// A move whose band remembers more than one block's share of the work can
// bring up to the present (sixteen band-pass sections at 50 Hz, in blocks
// of 64 frames, on the plain section runner: 16 x 6 ns a frame): the chain
// as it was is heard alone, untouched, for the blocks it takes, then faded
// from. The bands before the moved one go on with their own state
// throughout.
TEST(FilterBankFarMoves, AreHeldOnTheChainAsItWasUntilTheMovedBandIsUpToThePresent) {
  constexpr double kRate = 48000.0;
  constexpr int kSmall = 64;
  ParamMirrors before = OneBand(kTypeABandPass, 15, 1.0, 10503.0);
  EngineTestSupport::SetPeak(before, 2, 300.0, -4.0, 1.5);
  ParamMirrors after = before;
  after.bandFreq[kBand] = 50.0;
  RecordingBank changing(before, kRate), held0(before, kRate), held1(after, kRate);
  changing.bank.SetSectionKernel(SectionKernel::kPortable);
  const int total = static_cast<int>(kRate), at = 24000;
  const Channels in = Signal(total, kRate);
  RunBank(changing.bank, in, 2, kSmall, 0, at);
  changing.m = after;
  changing.bank.DesignProcessBands(-1, 1);
  const Channels out = RunBank(changing.bank, in, 2, kSmall, at, total);
  const Channels b = RunBank(held0.bank, in, 2, kSmall), a = RunBank(held1.bank, in, 2, kSmall);
  int held = at;
  while (held < total && out[0][held - at] == b[0][held] && out[1][held - at] == b[1][held]) ++held;
  EXPECT_GE(held - at, 2 * kSmall);
  EXPECT_LE(held - at, 8 * kSmall);
  EXPECT_EQ((held - at) % kSmall, 0);
  // The bell before the moved band never started over.
  EXPECT_EQ(changing.bank.GetFirstBands()[2].mStages[0].y1, held0.bank.GetFirstBands()[2].mStages[0].y1);
  // And the fade ends on what the bank held at the new setting gives.
  double worst = 0.0;
  for (int ch = 0; ch < 2; ++ch) {
    for (int i = total - 4800; i < total; ++i) worst = std::max(worst, std::fabs(out[ch][i - at] - a[ch][i]));
  }
  EXPECT_LE(worst, 1e-6);
}

// A host reset while the chain as it was is held: the next block plays the
// chain the settings ask for, the moved band from rest (its state belongs
// to the filter it ran), without a fade.
TEST(FilterBankFarMoves, EndingTheFadesDuringAHoldPlaysTheMovedBandAsItStands) {
  constexpr double kRate = 48000.0;
  constexpr int kSmall = 64;
  ParamMirrors before = OneBand(kTypeABandPass, 15, 1.0, 10503.0);
  ParamMirrors after = before;
  after.bandFreq[kBand] = 50.0;
  RecordingBank changing(before, kRate);
  changing.bank.SetSectionKernel(SectionKernel::kPortable);
  const int total = 30000, at = 24000;
  const Channels in = Signal(total, kRate);
  RunBank(changing.bank, in, 2, kSmall, 0, at);
  changing.m = after;
  changing.bank.DesignProcessBands(-1, 1);
  RunBank(changing.bank, in, 2, kSmall, at, at + kSmall);
  changing.bank.EndFades();
  const Channels out = RunBank(changing.bank, in, 2, kSmall, at + kSmall, total);
  RedesignedChain reference(kRate);
  reference.Design(after);
  for (int i = at + kSmall; i < total; ++i) {
    double x[2] = {in[0][i], in[1][i]};
    reference.Run(x[0], x[1]);
    if (i < at + kSmall) continue;
    for (int ch = 0; ch < 2; ++ch) ASSERT_NEAR(out[ch][i - at - kSmall], x[ch], 1e-12) << ch << " at " << i;
  }
}

}  // namespace
