// Whether a moved "Zero Latency" band keeps its state (KeepOrPrime): the
// ring the model works out from the coefficients against what bands run
// sample by sample ring; the bands after the moved one; several moves at
// once; the ways a band's signal goes; how far back a priming reaches; and
// a table of moves of every type, played through the bank against banks
// held at the settings before and after.
#include "plugin/engine/zerolatency/KeepOrPrime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "plugin/engine/bands/BandDesign.h"
#include "plugin/engine/bands/BandProcessing.h"
#include "plugin/engine/bands/BandTypes.h"
#include "plugin/engine/path/FilterBank.h"
#include "tests/plugin/ListeningHarness.h"
#include "tests/plugin/engine/EngineTestSupport.h"
#include "tests/plugin/engine/FilterBankTestSupport.h"

namespace {

using EngineTestSupport::Channels;
constexpr double kRate = 48000.0;
constexpr double kPi = 3.14159265358979323846;

// One band's design inputs.
struct Design {
  int type, slope;
  double frequency, gain, q;
};

BandPoles PolesOf(const Design& d, double rate = kRate) {
  BandFilter band;
  DesignBand(band, d.type, d.frequency, d.gain, d.q, d.slope, rate, true);
  BandPoles poles;
  poles.Take(band);
  return poles;
}

// The resonances of a band's sections (angle of their poles, from the
// sections' own coefficients), from Q 1.5 up.
std::vector<double> ResonancesHz(const BandFilter& band) {
  std::vector<double> hz;
  ForEachRunningSection(band, [&](const BiquadSection& s) {
    const double disc = s.a1n * s.a1n - 4.0 * s.a2n;
    if (s.a2n <= 0.0 || disc >= 0.0) return;
    const double r = std::sqrt(s.a2n), angle = std::acos(-s.a1n / (2.0 * r));
    const double q = std::hypot(std::log(r), angle) / (-2.0 * std::log(r));
    if (q >= 1.5) hz.push_back(angle * kRate / (2.0 * kPi));
  });
  return hz;
}

// What a state kept through a redesign makes a chain ring, measured on the
// bands themselves: the chain (`moved` first, then `after`) run at the old
// design on a tone until steady, then with the moved band at the new one on
// its state, against the chain run at the new design all along; the peak
// of the difference from then on, weighed by a fade of fadeFrames from a
// copy as it was (0.5 - 0.5 cos; none for 0), over the louder held output
// (at least the floor of the tone's), at the tones the model looks at and
// at `extra`, each at four phases.
double MeasuredRing(const Design& d0, const Design& d1, const std::vector<Design>& after, int fadeFrames,
                    std::vector<double> tones = {}) {
  BandFilter before, moved;
  DesignBand(before, d0.type, d0.frequency, d0.gain, d0.q, d0.slope, kRate, true);
  DesignBand(moved, d1.type, d1.frequency, d1.gain, d1.q, d1.slope, kRate, true);
  std::vector<const BandPoles*> chain;
  std::vector<BandPoles> poles = {PolesOf(d0), PolesOf(d1)};
  for (const Design& a : after) poles.push_back(PolesOf(a));
  int64_t settle = std::max(poles[0].SettleFrames(1 << 20), poles[1].SettleFrames(1 << 20));
  for (size_t i = 2; i < poles.size(); ++i) settle += poles[i].SettleFrames(1 << 20);
  const int n = static_cast<int>(std::min<int64_t>(settle, 1 << 20)) + 2000;
  for (double f : ResonancesHz(moved)) tones.push_back(f);
  for (double f : {d0.frequency, d1.frequency, 0.0, 0.5 * kRate}) tones.push_back(f);
  for (const auto& [f, q] : {std::pair{d0.frequency, d0.q}, std::pair{d1.frequency, d1.q}}) {
    const double half = 0.5 / q, centre = std::sqrt(1.0 + half * half);
    for (double edge : {centre - half, centre + half}) {
      if (f * edge < 0.5 * kRate) tones.push_back(f * edge);
    }
  }
  double worst = 0.0;
  for (double f : tones) {
    for (int phase = 0; phase < 4; ++phase) {
      std::vector<BandFilter> kept(1 + after.size()), held(1 + after.size());
      DesignBand(kept[0], d0.type, d0.frequency, d0.gain, d0.q, d0.slope, kRate, true);
      DesignBand(held[0], d1.type, d1.frequency, d1.gain, d1.q, d1.slope, kRate, true);
      for (size_t i = 0; i < after.size(); ++i) {
        const Design& a = after[i];
        for (BandFilter* b : {&kept[i + 1], &held[i + 1]}) DesignBand(*b, a.type, a.frequency, a.gain, a.q, a.slope, kRate, true);
      }
      // The chain's output, and the moved band's own in `own`.
      const auto run = [](std::vector<BandFilter>& bands, double x, double* own) {
        for (size_t i = 0; i < bands.size(); ++i) {
          x = ProcessBandSample(bands[i], x);
          if (i == 0) *own = x;
        }
        return x;
      };
      const auto tone = [&](int i) { return 0.25 * std::cos(2.0 * kPi * f / kRate * i + phase * 0.7853981633974483); };
      double loud = 0.0, ownLoud = 0.0, ring = 0.0, own0 = 0.0, own1 = 0.0;
      for (int i = 0; i < n; ++i) {
        const double a = run(kept, tone(i), &own0), b = run(held, tone(i), &own1);
        if (i > n / 2) {
          loud = std::max({loud, std::fabs(a), std::fabs(b)});
          ownLoud = std::max({ownLoud, std::fabs(own0), std::fabs(own1)});
        }
      }
      DesignBand(kept[0], d1.type, d1.frequency, d1.gain, d1.q, d1.slope, kRate, true);
      for (int i = n; i < 2 * n; ++i) {
        const int k = i - n + 1;
        const double w = fadeFrames > 0 && k < fadeFrames ? 0.5 - 0.5 * std::cos(kPi * k / fadeFrames) : 1.0;
        ring = std::max(ring, w * std::fabs(run(kept, tone(i), &own0) - run(held, tone(i), &own1)));
      }
      worst = std::max(worst,
                       ring / std::max({loud, KeepOrPrime::kHeldFloor * 0.25, KeepOrPrime::kCutAfterFloor * ownLoud}));
    }
  }
  return worst;
}

// Ring is worked out from the coefficients; the bands, run, say what they
// ring. A single section's ring is found within a factor of 3 above it
// (its poles' peaks are met at a tone's worst phase, and the fade's weight
// at the decay's worst moment), and not below it but for the phases the
// tone was tried at; a cascade's adds its stages' peaks as if they met,
// each passed on at its pole's frequency, and is far where the band rings
// far. A bell's lane point keeps its state, at 40 Hz as at 1 kHz, a quarter
// of a dB every 64 frames or 1.75 dB every 448; a bell moved 3 dB, a loud
// bell's Q moved by half (its skirts ring), a shelf at Q 10 moved half a dB
// (its ring 2 dB above both settings on its bump), a steep cut's small
// moves, a direct form I high shelf's gain, a resonant cut and a notch of
// many sections moved down are far; a flat tilt moved in frequency keeps
// its sections' state exactly (its level alone moves).
TEST(KeepOrPrime, RingIsWhatAKeptStateMakesTheBandRing) {
  struct Case {
    const char* name;
    Design d0, d1;
    int fadeFrames;
    bool oneSection, far;
  };
  const Case cases[] = {
      {"bell 40 Hz +0.25 dB", {kTypeAPeak, 0, 40.0, 3.0, 1.0}, {kTypeAPeak, 0, 40.0, 3.25, 1.0}, 0, true, false},
      {"bell 40 Hz +0.25 dB through 64", {kTypeAPeak, 0, 40.0, 3.0, 1.0}, {kTypeAPeak, 0, 40.0, 3.25, 1.0}, 64, true,
       false},
      {"bell 40 Hz +1.75 dB through 448", {kTypeAPeak, 0, 40.0, 3.0, 1.0}, {kTypeAPeak, 0, 40.0, 4.75, 1.0}, 448, true,
       false},
      {"bell 40 Hz +3 dB through 448", {kTypeAPeak, 0, 40.0, 3.0, 1.0}, {kTypeAPeak, 0, 40.0, 6.0, 1.0}, 448, true, true},
      {"bell 150 Hz +1.75 dB through 448", {kTypeAPeak, 0, 150.0, 3.0, 1.0}, {kTypeAPeak, 0, 150.0, 4.75, 1.0}, 448,
       true, false},
      {"bell 1 kHz +0.25 dB", {kTypeAPeak, 0, 1000.0, 3.0, 1.0}, {kTypeAPeak, 0, 1000.0, 3.25, 1.0}, 0, true, false},
      {"bell 68 Hz +11.5 dB from Q 1.5 to 2.3 through 480", {kTypeAPeak, 0, 68.0, 11.5, 1.5},
       {kTypeAPeak, 0, 68.0, 11.5, 2.3}, 480, true, true},
      {"bell 1 kHz moved 1 %", {kTypeAPeak, 0, 1000.0, 6.0, 1.0}, {kTypeAPeak, 0, 1010.0, 6.0, 1.0}, 0, true, false},
      {"bell 1 kHz 0 to +3 dB", {kTypeAPeak, 0, 1000.0, 0.0, 1.0}, {kTypeAPeak, 0, 1000.0, 3.0, 1.0}, 0, true, true},
      {"low shelf 100 Hz Q 10 +0.5 dB through 480", {kTypeALowShelf, 0, 100.0, -6.0, 10.0},
       {kTypeALowShelf, 0, 100.0, -5.5, 10.0}, 480, true, true},
      {"low shelf 100 Hz Q 0.7 +0.1 dB", {kTypeALowShelf, 0, 100.0, -6.0, 0.7}, {kTypeALowShelf, 0, 100.0, -5.9, 0.7}, 0,
       true, false},
      {"high shelf 100 Hz Q 2 +0.5 dB through 480", {kTypeAHighShelf, 0, 100.0, -6.0, 2.0},
       {kTypeAHighShelf, 0, 100.0, -5.5, 2.0}, 480, true, true},
      {"96 dB/oct D - High Cut moved 0.25 %", {kTypeDHighCut, 15, 8000.0, 0.0, 0.7},
       {kTypeDHighCut, 15, 8020.0, 0.0, 0.7}, 0, false, true},
      {"96 dB/oct D - Low Cut moved 4 %", {kTypeDLowCut, 15, 200.0, 0.0, 0.7}, {kTypeDLowCut, 15, 208.0, 0.0, 0.7}, 0,
       false, true},
      {"96 dB/oct A - High Cut Q 4 moved 0.1 % through 480", {kTypeAHighCut, 15, 400.0, 0.0, 4.0},
       {kTypeAHighCut, 15, 400.4, 0.0, 4.0}, 480, false, true},
      {"12 dB/oct A - High Cut moved 4 %", {kTypeAHighCut, 1, 1000.0, 0.0, 0.7}, {kTypeAHighCut, 1, 1040.0, 0.0, 0.7}, 0,
       true, true},
      {"eight notch sections at Q 30 from 200 to 50 Hz", {kTypeANotch, 7, 200.0, 0.0, 30.0},
       {kTypeANotch, 7, 50.0, 0.0, 30.0}, 480, false, true},
      {"flat tilt +6 dB from 1 kHz to 250 Hz", {kTypeAFlatTilt, 0, 1000.0, 6.0, 0.7},
       {kTypeAFlatTilt, 0, 250.0, 6.0, 0.7}, 480, false, false},
  };
  for (const Case& c : cases) {
    double unfaded = 0.0;
    const double ring = KeepOrPrime::Ring(PolesOf(c.d0), PolesOf(c.d1), c.fadeFrames, &unfaded);
    const double measured = MeasuredRing(c.d0, c.d1, {}, c.fadeFrames);
    std::printf("[ring] %-50s %9.4f (unfaded %9.4f), measured %9.4f\n", c.name, ring, unfaded, measured);
    if (c.oneSection) {
      EXPECT_GE(ring, 0.95 * measured) << c.name;
      EXPECT_LE(ring, 3.0 * measured) << c.name;
    } else {
      EXPECT_EQ(ring > KeepOrPrime::kFarMove, measured > KeepOrPrime::kFarMove) << c.name;
    }
    EXPECT_GE(unfaded, ring) << c.name;
    EXPECT_EQ(ring > KeepOrPrime::kFarMove || unfaded > KeepOrPrime::kMostKeptRing, c.far) << c.name;
  }
  // Nothing moved, nothing rings; designs of another shape cannot be
  // compared stage by stage.
  const BandPoles cut = PolesOf({kTypeDHighCut, 15, 1000.0, 0.0, 0.7});
  EXPECT_EQ(KeepOrPrime::Ring(cut, cut), 0.0);
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(KeepOrPrime::Ring(PolesOf({kTypeAHighCut, 3, 1000.0, 0.0, 1.0}), PolesOf({kTypeAHighCut, 7, 1000.0, 0.0, 1.0})),
            inf);
  EXPECT_EQ(KeepOrPrime::Ring(PolesOf({kTypeDHighCut, 7, 1000.0, 0.0, 1.0}), PolesOf({kTypeAHighCut, 7, 1000.0, 0.0, 1.0})),
            inf);
}

// A chain of the moved band and the bands after it, as the mirrors would
// have them: band 2 moved, the others after it on "All".
struct Chain {
  BandPoles poles[kNumBands];
  BandChain chain;
  ParamMirrors m;
  explicit Chain(const std::vector<Design>& bands) {
    for (size_t i = 0; i < bands.size(); ++i) {
      const Design& d = bands[i];
      const int b = 2 + static_cast<int>(i);
      EngineTestSupport::SetPeak(m, b, d.frequency, d.gain, d.q);
      m.bandType[b] = d.type;
      m.bandSlope[b] = d.slope;
      poles[b] = PolesOf(d);
    }
    chain.Select(m);
  }
};

// The bands after a moved one hear its step and pass on its ring: a flat
// tilt moved in frequency keeps its own state exactly, but a resonant cut
// after it rings from its change of level (the tone it cuts away, heard
// over the floor); a bell moved a little before a gentle bell keeps its
// state, before a 96 dB/oct cut too (a step at 119 Hz reaches little of
// the cut's resonances at 8 kHz); a small move of a bell near the
// resonance of a resonant bell after it is lifted by it. Each as measured
// on the bands run sample by sample.
TEST(KeepOrPrime, TheBandsAfterTheMovedOneHearTheMove) {
  struct Case {
    const char* name;
    Design d0, d1;
    std::vector<Design> after;
    std::vector<double> tones;  // where the bands after ring
    bool far;
  };
  const Case cases[] = {
      {"flat tilt 1 kHz to 250 Hz before a resonant 96 dB/oct low cut at 60 Hz",
       {kTypeAFlatTilt, 0, 1000.0, 6.0, 0.7},
       {kTypeAFlatTilt, 0, 250.0, 6.0, 0.7},
       {{kTypeALowCut, 15, 60.0, 0.0, 4.0}},
       {30.0, 60.0},
       true},
      {"bell 119 Hz +0.1 dB before a gentle bell",
       {kTypeAPeak, 0, 119.0, 3.0, 1.0},
       {kTypeAPeak, 0, 119.0, 3.1, 1.0},
       {{kTypeAPeak, 0, 500.0, 3.0, 1.0}},
       {},
       false},
      {"bell 119 Hz +0.1 dB before a 96 dB/oct D - High Cut at 8 kHz",
       {kTypeAPeak, 0, 119.0, 3.0, 1.0},
       {kTypeAPeak, 0, 119.0, 3.1, 1.0},
       {{kTypeDHighCut, 15, 8000.0, 0.0, 0.7}},
       {7900.0},
       false},
      {"bell 150 Hz +2 dB before a bell of Q 8 +12 dB at 160 Hz",
       {kTypeAPeak, 0, 150.0, 3.0, 1.0},
       {kTypeAPeak, 0, 150.0, 5.0, 1.0},
       {{kTypeAPeak, 0, 160.0, 12.0, 8.0}},
       {160.0},
       true},
  };
  for (const Case& c : cases) {
    std::vector<Design> all = {c.d1};
    all.insert(all.end(), c.after.begin(), c.after.end());
    const Chain after(all);
    const BandPoles from = PolesOf(c.d0);
    KeepOrPrime::Paths paths;
    KeepOrPrime::FindRinging(after.chain, 2, after.poles, &paths);
    ASSERT_EQ(paths.count, 1) << c.name;
    double unfaded = 0.0;
    const double ring = KeepOrPrime::Ring(from, after.poles[2], after.poles, paths.path[0], 480, &unfaded);
    const double alone = KeepOrPrime::Ring(from, after.poles[2], 480);
    const double measured = MeasuredRing(c.d0, c.d1, c.after, 480, c.tones);
    std::printf("[after] %-72s %8.4f (alone %8.4f), measured %8.4f\n", c.name, ring, alone, measured);
    KeepOrPrime decide;
    EXPECT_EQ(decide.IsFar(2, after.chain, from, after.poles, 480), c.far) << c.name;
    EXPECT_EQ(measured > KeepOrPrime::kFarMove, c.far) << c.name;
    EXPECT_GE(ring, 0.9 * std::min(measured, 1.0)) << c.name;
  }
}

// Moves made before one block ring together: ten bells moved a twentieth
// of a dB each keep their states; 1.5 dB each, though each alone would keep
// it, are primed together.
TEST(KeepOrPrime, SeveralMovesBeforeOneBlockRingTogether) {
  for (const double step : {0.05, 1.5}) {
    std::vector<Design> before, after;
    for (int b = 0; b < 10; ++b) {
      const double hz = 40.0 * std::pow(400.0, b / 9.0);
      before.push_back({kTypeAPeak, 0, hz, 3.0, 1.0});
      after.push_back({kTypeAPeak, 0, hz, 3.0 + step, 1.0});
    }
    const Chain was(before), now(after);
    const BandPoles* from[kNumBands] = {};
    bool far[kNumBands] = {};
    int fades[kNumBands] = {};
    for (int b = 2; b < kNumBands; ++b) {
      from[b] = &was.poles[b];
      fades[b] = 480;
    }
    KeepOrPrime decide;
    double sum = 0.0;
    for (int b = 2; b < kNumBands; ++b) {
      EXPECT_FALSE(decide.IsFar(b, now.chain, *from[b], now.poles, 480)) << b;
      sum += KeepOrPrime::Ring(*from[b], now.poles[b], 480);
    }
    std::printf("[several] ten bells moved %.2f dB: rings %.4f together\n", step, sum);
    decide.FindFar(now.chain, from, now.poles, fades, far);
    for (int b = 2; b < kNumBands; ++b) EXPECT_EQ(far[b], step > 0.1) << step << " dB, band " << b;
  }
}

// A band's output reaches the bands after it that run its channel, and a
// left or right band's both the mid and the side bands after it.
TEST(KeepOrPrime, ThePathsFollowTheChannels) {
  ParamMirrors m;
  const int modes[] = {kChannelLeft, kChannelAll, kChannelRight, kChannelMid, kChannelSide, kChannelAll};
  for (int b = 0; b < 6; ++b) EngineTestSupport::SetPeak(m, b, 100.0 * (b + 1), 3.0, 1.0, modes[b]);
  BandChain chain;
  chain.Select(m);
  const auto paths = [&](int band) {
    KeepOrPrime::Paths p;
    KeepOrPrime::FindPaths(chain, band, &p);
    std::string text;
    for (int i = 0; i < p.count; ++i) {
      text += "[";
      for (int j = 0; j < p.path[i].count; ++j) text += std::to_string(p.path[i].bands[j]);
      text += "]";
    }
    return text;
  };
  // Running order: the left/right pass (0, 1, 2, 5), then mid (3), side (4).
  EXPECT_EQ(paths(0), "[153][154]");
  EXPECT_EQ(paths(1), "[53][54][253][254]");
  EXPECT_EQ(paths(2), "[53][54]");
  EXPECT_EQ(paths(3), "[]");
  EXPECT_EQ(paths(4), "[]");
  EXPECT_EQ(paths(-1), "[0153][0154][1253][1254]");
}

// How far back a priming reaches: along the chain it primes, bands alike
// in series remembering far longer than one; measured on the chain run from
// rest, whose impulse response has fallen 80 dB below its peak, and as far
// again as the chain's gain, by then (and not long before: within about a
// third, the envelope its poles set).
TEST(KeepOrPrime, APrimingReachesAsFarBackAsTheChainRemembers) {
  for (const int count : {1, 4, 12}) {
    std::vector<Design> cuts(static_cast<size_t>(count), Design{kTypeDHighCut, 7, 400.0, 0.0, 0.7});
    ParamMirrors m;
    BandPoles poles[kNumBands];
    std::vector<BandFilter> bands(static_cast<size_t>(count));
    for (int b = 0; b < count; ++b) {
      EngineTestSupport::SetPeak(m, b, 400.0, 0.0, 0.7);
      m.bandType[b] = kTypeDHighCut;
      m.bandSlope[b] = 7;
      DesignBand(bands[static_cast<size_t>(b)], kTypeDHighCut, 400.0, 0.0, 0.7, 7, kRate, true);
      poles[b].Take(bands[static_cast<size_t>(b)]);
    }
    BandChain chain;
    chain.Select(m);
    const int64_t reach = KeepOrPrime::Reach(chain, poles, int64_t{1} << 40);
    const int n = static_cast<int>(3 * reach + 1000);
    std::vector<double> h(static_cast<size_t>(n));
    double peak = 0.0, gain = 1.0;
    for (int i = 0; i < n; ++i) {
      double x = i == 0 ? 1.0 : 0.0;
      for (BandFilter& b : bands) x = ProcessBandSample(b, x);
      h[static_cast<size_t>(i)] = x;
      peak = std::max(peak, std::fabs(x));
    }
    for (int b = 0; b < count; ++b) gain *= std::max(1.0, poles[b].GetPeakGain());
    int last = 0;
    for (int i = 0; i < n; ++i) {
      if (std::fabs(h[static_cast<size_t>(i)]) > peak * 1e-4 / gain) last = i;
    }
    std::printf("[reach] %2d cuts: %lld frames, the response under 80 dB after %d\n", count,
                static_cast<long long>(reach), last);
    EXPECT_GE(reach, last) << count;
    EXPECT_LE(reach, last * 1.35 + 200) << count;
  }
}

// ---- A table of moves, played ---------------------------------------------

// One move of band 5 in the "Zero Latency" bank at a host rate and factor,
// on one channel mode, with bands around it: 0 none, 1 a bell before it, 2 a
// resonant 24 dB/oct "A - High Cut" (Q 4, 3 kHz) after it, 3 a bell of Q 8
// and +12 dB at 150 Hz after it, 4 a resonant 96 dB/oct "A - Low Cut" (Q 4,
// 60 Hz) after it; on tones (at both frequencies, 997 and 60 Hz) or pink
// noise.
struct Move {
  Design d0, d1;
  int chMode, context;
  double hostRate;
  int factor;
  bool pink;
};

constexpr int kMoved = 5;

void PrintTo(const Move& c, std::ostream* os) {
  *os << "type " << c.d0.type << " slope " << c.d0.slope << " Q " << c.d0.q << "->" << c.d1.q << " " << c.d0.frequency
      << "->" << c.d1.frequency << " Hz " << c.d0.gain << "->" << c.d1.gain << " dB ch " << c.chMode << " context "
      << c.context << " " << c.hostRate << " x" << c.factor << (c.pink ? " pink" : " tones");
}

ParamMirrors Around(const Move& c, const Design& d) {
  ParamMirrors m;
  m.osFactor = c.factor;
  EngineTestSupport::SetPeak(m, kMoved, d.frequency, d.gain, d.q, c.chMode);
  m.bandType[kMoved] = d.type;
  m.bandSlope[kMoved] = d.slope;
  const auto set = [&m](int band, const Design& around) {
    EngineTestSupport::SetPeak(m, band, around.frequency, around.gain, around.q);
    m.bandType[band] = around.type;
    m.bandSlope[band] = around.slope;
  };
  if (c.context == 1) set(1, {kTypeAPeak, 0, 300.0, -4.0, 1.5});
  if (c.context == 2) set(9, {kTypeAHighCut, 3, 3000.0, 0.0, 4.0});
  if (c.context == 3) set(9, {kTypeAPeak, 0, 150.0, 12.0, 8.0});
  if (c.context == 4) set(9, {kTypeALowCut, 15, 60.0, 0.0, 4.0});
  return m;
}

Channels Played(const Move& c, int n) {
  const double rate = c.hostRate * c.factor;
  Channels x(2, std::vector<double>(static_cast<size_t>(n), 0.0));
  if (c.pink) {
    const std::vector<double> a = listening::Pink(n, 0x1234567ull), b = listening::Pink(n, 0x89ABCDEull);
    for (int i = 0; i < n; ++i) {
      x[0][i] = a[i];
      x[1][i] = 0.6 * a[i] + 0.4 * b[i];
    }
    return x;
  }
  for (double hz : {c.d0.frequency, c.d1.frequency, 997.0, 60.0}) {
    if (hz >= 0.45 * rate) continue;
    for (int i = 0; i < n; ++i) {
      const double phase = 2.0 * kPi * hz * i / rate;
      x[0][i] += 0.1 * std::sin(phase);
      x[1][i] += 0.05 * std::cos(phase);
    }
  }
  return x;
}

// The move made at a block edge while the bank plays, against banks held at
// the settings before and after it from the same start: the peak of every
// 2 ms window from the move on over the louder held bank's (at least -80 dB
// under the input), in dB; and whether the move kept its state.
double OverLouderHeld(const Move& c, bool* kept) {
  const double rate = c.hostRate * c.factor;
  const int block = 64 * c.factor;
  const int at = static_cast<int>(0.2 * rate) / block * block;
  const int total = at + static_cast<int>(0.4 * rate);
  const Channels in = Played(c, total);
  const ParamMirrors before = Around(c, c.d0), after = Around(c, c.d1);
  PlayingBank changing(before, c.hostRate, 64), held0(before, c.hostRate, 64), held1(after, c.hostRate, 64);
  for (PlayingBank* b : {&changing, &held0, &held1}) b->bank.Init(c.hostRate, 64, c.factor);
  RunBank(changing.bank, in, 2, block, 0, at);
  changing.m = after;
  changing.bank.DesignProcessBands(-1, c.factor);
  const Channels first = RunBank(changing.bank, in, 2, block, at, at + block);
  const ZeroLatencyChange& change = changing.bank.GetZeroLatency().GetChange();
  // Kept: taken in place and faded where the band stands (a priming,
  // landed in the block or not, fades the chain).
  *kept = change.GetBandFades().IsMoving();
  const Channels rest = RunBank(changing.bank, in, 2, block, at + block, total);
  const Channels h0 = RunBank(held0.bank, in, 2, block), h1 = RunBank(held1.bank, in, 2, block);
  double inPeak = 0.0;
  for (const std::vector<double>& ch : in) {
    for (double v : ch) inPeak = std::max(inPeak, std::fabs(v));
  }
  const int window = static_cast<int>(0.002 * rate);
  double over = -400.0;
  for (int ch = 0; ch < 2; ++ch) {
    for (int w = at; w + window <= total; w += window) {
      double got = 0.0, louder = 1e-4 * inPeak;
      for (int i = w; i < w + window; ++i) {
        const double o = i < at + block ? first[ch][i - at] : rest[ch][i - at - block];
        if (!std::isfinite(o)) return 400.0;
        got = std::max(got, std::fabs(o));
        louder = std::max({louder, std::fabs(h0[ch][i]), std::fabs(h1[ch][i])});
      }
      over = std::max(over, 20.0 * std::log10(std::max(got, 1e-30) / louder));
    }
  }
  return over;
}

const char* const kTypeNames[kNumOfferedBandTypes] = {
    "APeak",   "ALowCut", "AHighCut", "ALowShelf", "AHighShelf", "ATiltShelf", "AFlatTilt", "ABandPass",
    "ANotch",  "DPeak",   "DLowCut",  "DHighCut",  "DLowShelf",  "DHighShelf", "DTiltShelf", "DBandPass"};

// Every slope (the gentlest, a middle one, the steepest) and Q at the ends
// of its range and between, each moved up, down, two octaves down and into
// the bass, by a lane's point, and in Q and gain; the rate, factor, channel
// mode, the bands around and the signal turn from move to move, so the
// table meets them all.
std::vector<Move> MovesOf(int type) {
  static const struct {
    double hostRate;
    int factor;
  } kRates[] = {{44100.0, 1}, {48000.0, 2}, {96000.0, 1}, {48000.0, 4}, {44100.0, 2}, {96000.0, 4}, {48000.0, 1}};
  static const int kChannels[] = {kChannelAll, kChannelLeft, kChannelAll, kChannelMid, kChannelSide, kChannelRight};
  std::vector<Move> moves;
  int k = type * 7;
  const auto add = [&](const Design& d0, const Design& d1) {
    const auto& r = kRates[k % 7];
    moves.push_back({d0, d1, kChannels[k % 6], k % 5, r.hostRate, r.factor, k % 2 == 1});
    ++k;
  };
  const std::vector<int> slopes = BandTypeUsesSlope(type) ? std::vector<int>{0, 7, 15} : std::vector<int>{0};
  for (const int slope : slopes) {
    for (const double q : {0.01, 1.0, 100.0}) {
      const double f = k % 2 == 0 ? 200.0 : 2000.0;
      const Design d{type, slope, f, 6.0, q};
      for (const double to : {f * 1.01, f * 1.25, f * 0.8, f * 0.25, 12.0}) add(d, {type, slope, to, 6.0, q});
      add(d, {type, slope, f, 6.0, q * 1.02});
      if (BandTypeUsesGain(type)) {
        add(d, {type, slope, f, 6.25, q});
        add(d, {type, slope, f, 9.0, q});
      }
    }
  }
  return moves;
}

class MovesOfEveryType : public ::testing::TestWithParam<int> {};

// Whatever the move keeps or primes, what is heard never rises more than
// 0.5 dB above the louder of the banks held at the settings before and
// after it.
TEST_P(MovesOfEveryType, AreNeverHeardAboveTheLouderHeldBank) {
  const int type = GetParam();
  std::vector<Move> moves = MovesOf(type);
#ifdef BRIMLOW_SLOW_BUILD
  // Sanitizer and Debug builds play every fifth.
  std::vector<Move> some;
  for (size_t i = 0; i < moves.size(); i += 5) some.push_back(moves[i]);
  moves = some;
#endif
  int kept = 0;
  double worstKept = -400.0, worst = -400.0;
  for (const Move& move : moves) {
    bool keeps = false;
    const double over = OverLouderHeld(move, &keeps);
    EXPECT_LE(over, 0.5) << ::testing::PrintToString(move) << (keeps ? " (kept)" : " (primed)");
    kept += keeps ? 1 : 0;
    worst = std::max(worst, over);
    if (keeps) worstKept = std::max(worstKept, over);
  }
  std::printf("[table] %-10s %3zu moves, %3d kept (worst %+.2f dB), worst %+.2f dB\n", kTypeNames[type], moves.size(),
              kept, worstKept, worst);
}

INSTANTIATE_TEST_SUITE_P(Types, MovesOfEveryType, ::testing::Range(0, static_cast<int>(kNumOfferedBandTypes)),
                         [](const ::testing::TestParamInfo<int>& info) { return std::string(kTypeNames[info.param]); });

// The moves a lane makes keep their state where they ring little (what
// keeps a lane's cost near its band's), and the notch moved far down is
// primed.
TEST(KeepOrPrime, ALanesPointKeepsItsStateAndANotchMovedDownIsPrimed) {
  const Move point{{kTypeAPeak, 0, 200.0, 6.0, 1.0}, {kTypeAPeak, 0, 200.0, 6.25, 1.0}, kChannelAll, 0, 48000.0, 1,
                   true};
  const Move shelf{{kTypeALowShelf, 0, 200.0, 6.0, 0.7}, {kTypeALowShelf, 0, 200.0, 6.1, 0.7}, kChannelAll, 1, 48000.0,
                   4, false};
  const Move notch{{kTypeANotch, 15, 200.0, 0.0, 30.0}, {kTypeANotch, 15, 12.0, 0.0, 30.0}, kChannelAll, 0, 48000.0, 4,
                   false};
  for (const auto& [move, keeps] : {std::pair{point, true}, std::pair{shelf, true}, std::pair{notch, false}}) {
    bool kept = false;
    EXPECT_LE(OverLouderHeld(move, &kept), 0.5) << ::testing::PrintToString(move);
    EXPECT_EQ(kept, keeps) << ::testing::PrintToString(move);
  }
}

}  // namespace
