#include "plugin/engine/BandPoles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <limits>
#include <vector>

#include "plugin/engine/BandDesign.h"
#include "plugin/engine/BandProcessing.h"
#include "plugin/engine/BandTypes.h"
#include "plugin/engine/KeepOrPrime.h"

namespace {

constexpr double kRate = 48000.0;

// 2 pi f / rate: |s| of a pole at f.
double kPiOver(double frequencyHz) { return 2.0 * 3.14159265358979323846 * frequencyHz / kRate; }

BandPoles PolesOf(int type, double frequencyHz, double q, int slope, double gainDb = 0.0) {
  BandFilter band;
  DesignBand(band, type, frequencyHz, gainDb, q, slope, kRate, true);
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
    if (q >= 1.5) hz.push_back(angle / kPiOver(1.0));
  });
  return hz;
}

// What a state kept through a redesign makes the band ring, measured on the
// band itself: run at the old design on a tone until steady, then at the
// new one on its state, against the band run at the new design all along;
// the peak of the difference from then on, weighed by a fade of
// fadeFrames from a copy of the band as it was (0.5 - 0.5 cos; none for
// 0), over the louder held output (at least the floor of the tone's), at
// the tones Ring looks at (either design's frequency, and edges where Q
// moves, the resonances, 0 Hz, the Nyquist frequency), each at four phases.
double MeasuredRing(int type, int slope, double f0, double g0, double q0, double f1, double g1, double q1,
                    int fadeFrames) {
  BandFilter before, after;
  DesignBand(before, type, f0, g0, q0, slope, kRate, true);
  DesignBand(after, type, f1, g1, q1, slope, kRate, true);
  BandPoles p0, p1;
  p0.Take(before);
  p1.Take(after);
  const int settle = static_cast<int>(std::max(p0.SettleFrames(1 << 20), p1.SettleFrames(1 << 20))) + 1000;
  std::vector<double> tones = ResonancesHz(after);
  for (double f : {f0, f1, 0.0, 0.5 * kRate}) tones.push_back(f);
  // The edges, where a move of Q changes a bell or a shelf most (a cut's Q
  // is its resonance).
  const bool cut = type == kTypeALowCut || type == kTypeAHighCut || type == kTypeDLowCut || type == kTypeDHighCut;
  for (const auto& [f, q] : {std::pair{f0, q0}, std::pair{f1, q1}}) {
    if (cut || q0 == q1) break;
    const double half = 0.5 / q, centre = std::sqrt(1.0 + half * half);
    for (double edge : {centre - half, centre + half}) {
      if (f * edge < 0.5 * kRate) tones.push_back(f * edge);
    }
  }
  double worst = 0.0;
  for (double f : tones) {
    for (int phase = 0; phase < 4; ++phase) {
      BandFilter kept, held;
      DesignBand(kept, type, f0, g0, q0, slope, kRate, true);
      DesignBand(held, type, f1, g1, q1, slope, kRate, true);
      const auto tone = [&](int i) { return 0.25 * std::cos(kPiOver(f) * i + phase * 0.7853981633974483); };
      double loud = 0.0, ring = 0.0;
      for (int i = 0; i < settle; ++i) {
        const double x = tone(i);
        const double a = ProcessBandSample(kept, x), b = ProcessBandSample(held, x);
        if (i > settle / 2) loud = std::max({loud, std::fabs(a), std::fabs(b)});
      }
      DesignBand(kept, type, f1, g1, q1, slope, kRate, true);
      for (int i = settle; i < 2 * settle; ++i) {
        const double x = tone(i);
        const int k = i - settle + 1;
        const double w = fadeFrames > 0 && k < fadeFrames ? 0.5 - 0.5 * std::cos(3.14159265358979323846 * k / fadeFrames)
                                                          : 1.0;
        ring = std::max(ring, w * std::fabs(ProcessBandSample(kept, x) - ProcessBandSample(held, x)));
      }
      worst = std::max(worst, ring / std::max(loud, KeepOrPrime::kHeldFloor * 0.25));
    }
  }
  return worst;
}

// Ring is worked out from the coefficients; the band, run, says what it
// rings. A single section's ring is found within a factor of 3 above it
// (its poles' peaks are met at a tone's worst phase, and the fade's weight
// at the decay's worst moment), and not below it but for the phases the
// tone was tried at; a cascade's adds its stages' peaks as if they met,
// and is heard through no fade, but deep in its stop band (against a
// hundredth of a percent of the tone) its stages pass a ring on at more
// than their gain on the unit circle: never below a quarter of what the
// band rings. The far moves (KeepOrPrime::kFarMove through the fade,
// kMostKeptRing without): a bell's lane point keeps its state, at 40 Hz as
// at 1 kHz, a quarter of a dB every 64 frames or 1.75 dB every 448; a bell
// moved 3 dB, a loud bell's Q moved by half (its skirts ring), a shelf at
// Q 10 moved half a dB (its ring 2 dB above both
// settings on its bump), a steep cut's small moves, a direct form I high
// shelf's gain and a resonant cut are far.
TEST(BandPoles, RingIsWhatAKeptStateMakesTheBandRing) {
  struct Case {
    const char* name;
    int type, slope;
    double f0, g0, q0, f1, g1, q1;
    int fadeFrames;
    bool oneSection, far;
  };
  const Case cases[] = {
      {"bell 40 Hz +0.25 dB", kTypeAPeak, 0, 40.0, 3.0, 1.0, 40.0, 3.25, 1.0, 0, true, false},
      {"bell 40 Hz +0.25 dB through 64", kTypeAPeak, 0, 40.0, 3.0, 1.0, 40.0, 3.25, 1.0, 64, true, false},
      {"bell 40 Hz +1.75 dB through 448", kTypeAPeak, 0, 40.0, 3.0, 1.0, 40.0, 4.75, 1.0, 448, true, false},
      {"bell 40 Hz +3 dB through 448", kTypeAPeak, 0, 40.0, 3.0, 1.0, 40.0, 6.0, 1.0, 448, true, true},
      {"bell 150 Hz +1.75 dB through 448", kTypeAPeak, 0, 150.0, 3.0, 1.0, 150.0, 4.75, 1.0, 448, true, false},
      {"bell 1 kHz +0.25 dB", kTypeAPeak, 0, 1000.0, 3.0, 1.0, 1000.0, 3.25, 1.0, 0, true, false},
      {"bell 68 Hz +11.5 dB from Q 1.5 to 2.3 through 480", kTypeAPeak, 0, 68.0, 11.5, 1.5, 68.0, 11.5, 2.3, 480, true,
       true},
      {"bell 1 kHz moved 1 %", kTypeAPeak, 0, 1000.0, 6.0, 1.0, 1010.0, 6.0, 1.0, 0, true, false},
      {"bell 1 kHz 0 to +3 dB", kTypeAPeak, 0, 1000.0, 0.0, 1.0, 1000.0, 3.0, 1.0, 0, true, true},
      {"bell 1 kHz 0 to +3 dB through 480", kTypeAPeak, 0, 1000.0, 0.0, 1.0, 1000.0, 3.0, 1.0, 480, true, true},
      {"low shelf 100 Hz Q 10 +0.5 dB through 480", kTypeALowShelf, 0, 100.0, -6.0, 10.0, 100.0, -5.5, 10.0, 480,
       true, true},
      {"low shelf 100 Hz Q 0.7 +0.1 dB", kTypeALowShelf, 0, 100.0, -6.0, 0.7, 100.0, -5.9, 0.7, 0, true, false},
      {"high shelf 100 Hz Q 2 +0.5 dB through 480", kTypeAHighShelf, 0, 100.0, -6.0, 2.0, 100.0, -5.5, 2.0, 480,
       true, true},
      {"96 dB/oct D - High Cut moved 0.25 %", kTypeDHighCut, 15, 8000.0, 0.0, 0.7, 8020.0, 0.0, 0.7, 0, false, true},
      {"96 dB/oct D - Low Cut moved 4 %", kTypeDLowCut, 15, 200.0, 0.0, 0.7, 208.0, 0.0, 0.7, 0, false, true},
      {"96 dB/oct A - High Cut Q 4 moved 0.1 % through 480", kTypeAHighCut, 15, 400.0, 0.0, 4.0, 400.4, 0.0, 4.0,
       480, false, true},
      {"12 dB/oct A - High Cut moved 4 %", kTypeAHighCut, 1, 1000.0, 0.0, 0.7, 1040.0, 0.0, 0.7, 0, true, true},
  };
  for (const Case& c : cases) {
    BandFilter before, after;
    DesignBand(before, c.type, c.f0, c.g0, c.q0, c.slope, kRate, true);
    DesignBand(after, c.type, c.f1, c.g1, c.q1, c.slope, kRate, true);
    BandPoles p0, p1;
    p0.Take(before);
    p1.Take(after);
    double unfaded = 0.0;
    const double ring = KeepOrPrime::Ring(p0, p1, c.fadeFrames, &unfaded);
    const double measured = MeasuredRing(c.type, c.slope, c.f0, c.g0, c.q0, c.f1, c.g1, c.q1, c.fadeFrames);
    std::printf("[ring] %-50s %9.4f (unfaded %9.4f), measured %9.4f\n", c.name, ring, unfaded, measured);
    if (c.oneSection) {
      EXPECT_GE(ring, 0.95 * measured) << c.name;
      EXPECT_LE(ring, 3.0 * measured) << c.name;
    } else {
      // A cascade's stages are added as if they met, each passed on at
      // its pole's frequency: not a bound, but far where the band rings far.
      EXPECT_EQ(ring > KeepOrPrime::kFarMove, measured > KeepOrPrime::kFarMove) << c.name;
    }
    EXPECT_GE(unfaded, ring) << c.name;
    EXPECT_EQ(ring > KeepOrPrime::kFarMove || unfaded > KeepOrPrime::kMostKeptRing, c.far) << c.name;
  }
  // Nothing moved, nothing rings.
  BandPoles same;
  BandFilter band;
  DesignBand(band, kTypeDHighCut, 1000.0, 0.0, 0.7, 15, kRate, true);
  same.Take(band);
  EXPECT_EQ(KeepOrPrime::Ring(same, same), 0.0);
}

// Designs of another shape cannot be compared stage by stage.
TEST(BandPoles, AnotherNumberOfStagesIsAnUnboundedRing) {
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(KeepOrPrime::Ring(PolesOf(kTypeAHighCut, 1000.0, 1.0, 3), PolesOf(kTypeAHighCut, 1000.0, 1.0, 7)), inf);
  EXPECT_EQ(KeepOrPrime::Ring(PolesOf(kTypeDHighCut, 1000.0, 1.0, 7), PolesOf(kTypeAHighCut, 1000.0, 1.0, 7)), inf);
}

// Measured on the band itself: its impulse response has fallen 80 dB below
// its peak, and as far again as the band's largest gain (read from its
// response over the audio band), by the settling time, and not long before
// (within about a tenth of it, the envelope between two swings of a
// resonance).
TEST(BandPoles, TheSettlingTimeIsWhenTheBandsOwnResponseHasFallen80Db) {
  struct Case {
    int type, slope;
    double frequencyHz, q;
  };
  for (const Case& c : {Case{kTypeAHighCut, 1, 200.0, 1.0}, Case{kTypeAHighCut, 7, 200.0, 1.0},
                        Case{kTypeABandPass, 15, 300.0, 1.0}, Case{kTypeDHighCut, 7, 150.0, 1.0},
                        Case{kTypeDBandPass, 7, 500.0, 4.0}, Case{kTypeAPeak, 0, 400.0, 8.0},
                        Case{kTypeAHighCut, 15, 200.0, 4.0}}) {
    BandFilter band;
    DesignBand(band, c.type, c.frequencyHz, 6.0, c.q, c.slope, kRate, true);
    BandPoles poles;
    poles.Take(band);
    const int64_t settle = poles.SettleFrames(int64_t{1} << 40);
    const int n = static_cast<int>(3 * settle + 1000);
    std::vector<double> h(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) h[static_cast<size_t>(i)] = ProcessBandSample(band, i == 0 ? 1.0 : 0.0);
    // The direct path of a bell is no memory: its peak is the part that decays.
    double peak = 0.0;
    for (int i = c.type == kTypeAPeak ? 1 : 0; i < n; ++i) peak = std::max(peak, std::fabs(h[static_cast<size_t>(i)]));
    double gain = 1.0;
    for (double f = 10.0; f < 0.5 * kRate; f *= 1.0005) {
      gain = std::max(gain, std::pow(10.0, GetBandResponseDB(band, f, kRate) / 20.0));
    }
    int last = 0;
    for (int i = 0; i < n; ++i) {
      if (std::fabs(h[static_cast<size_t>(i)]) > peak * 1e-4 / gain) last = i;
    }
    EXPECT_GE(settle, last) << c.type << " slope " << c.slope;
    EXPECT_LE(settle, last * 1.15 + 200) << c.type << " slope " << c.slope;
  }
  // No memory at all (a plain gain), and a cap.
  EXPECT_EQ(PolesOf(kBandGainStage, 1000.0, 1.0, 0).SettleFrames(100), 0);
  EXPECT_EQ(PolesOf(kTypeAHighCut, 20.0, 1.0, 7).SettleFrames(100), 100);
}

TEST(BandPoles, DescribesTheDesignItWasTakenFrom) {
  BandFilter band;
  DesignBand(band, kTypeDBandPass, 1000.0, 0.0, 2.0, 7, kRate, true);
  BandPoles poles;
  poles.Take(band);
  EXPECT_TRUE(poles.Describes(band));
  EXPECT_EQ(poles.GetStageCount(), 8);
  DesignBand(band, kTypeDBandPass, 1001.0, 0.0, 2.0, 7, kRate, true);
  EXPECT_FALSE(poles.Describes(band));
}

}  // namespace
