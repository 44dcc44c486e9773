#include "plugin/engine/BandPoles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <vector>

#include "plugin/engine/BandDesign.h"
#include "plugin/engine/BandProcessing.h"
#include "plugin/engine/BandTypes.h"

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

// The least damping among a band's sections, -Re s / |s| of its poles,
// from the sections' own coefficients.
double LeastDamping(int type, double frequencyHz, double q, int slope) {
  BandFilter band;
  DesignBand(band, type, frequencyHz, 0.0, q, slope, kRate, true);
  double least = 1.0;
  ForEachRunningSection(band, [&](const BiquadSection& s) {
    const double r = std::sqrt(s.a2n), angle = std::acos(-s.a1n / (2.0 * r));
    least = std::min(least, -std::log(r) / std::hypot(std::log(r), angle));
  });
  return least;
}

// What the sections after the first of a band give at the first one's
// pole frequency, against what they give at 0 Hz: how much louder than the
// band's pass band they make a ring there. From the sections' own
// coefficients.
double GainAfterTheFirstSection(int type, double frequencyHz, double q, int slope) {
  BandFilter band;
  DesignBand(band, type, frequencyHz, 0.0, q, slope, kRate, true);
  std::vector<BiquadSection> sections;
  ForEachRunningSection(band, [&](const BiquadSection& s) { sections.push_back(s); });
  const BiquadSection& first = sections[0];
  const double angle = std::acos(-first.a1n / (2.0 * std::sqrt(first.a2n)));
  const auto gain = [](const BiquadSection& s, double w) {
    const std::complex<double> z1 = std::polar(1.0, -w);
    return std::abs((s.b0n + z1 * (s.b1n + z1 * s.b2n)) / (1.0 + z1 * (s.a1n + z1 * s.a2n)));
  };
  double g = 1.0;
  for (size_t k = 1; k < sections.size(); ++k) g *= gain(sections[k], angle) / gain(sections[k], 0.0);
  return g;
}

// The matched low-pass sections of "A - High Cut" put their poles at the
// analogue prototype's, e^(s T) with |s T| = 2 pi f / rate: a move of the
// band by a ratio moves every pole by that ratio less one of |s|, which is
// measured against the pole's decay, |s| times its damping; a move of Q
// alone turns the poles by their share of the damping. A steep cut is one
// section repeated: a ring the move leaves in the first is passed on by
// the others with their gain at its frequency, which weighs the move.
TEST(BandPoles, AMatchedSectionMovesByTheRatioOfTheFrequenciesOverItsDamping) {
  const double semitone = std::pow(2.0, 1.0 / 12.0);
  for (int slope : {1, 7, 15}) {
    const BandPoles from = PolesOf(kTypeAHighCut, 1000.0, 1.0, slope);
    const double damping = LeastDamping(kTypeAHighCut, 1000.0, 1.0, slope);
    const double after = std::max({1.0, GainAfterTheFirstSection(kTypeAHighCut, 1000.0, 1.0, slope),
                                   GainAfterTheFirstSection(kTypeAHighCut, 1000.0 * semitone, 1.0, slope)});
    if (slope == 1) {
      EXPECT_EQ(after, 1.0);
    }
    if (slope == 15) {
      EXPECT_GT(after, 2.0);
    }
    const double move = (semitone - 1.0) / damping * after;
    EXPECT_NEAR(BandPoles::Move(from, PolesOf(kTypeAHighCut, 1000.0 * semitone, 1.0, slope)), move, 1e-8 * move);
    EXPECT_NEAR(BandPoles::Move(PolesOf(kTypeAHighCut, 1000.0 * semitone, 1.0, slope), from), move, 1e-8 * move);
    EXPECT_EQ(BandPoles::Move(from, from), 0.0);
  }
  // Eight sections at Q 4 pass a ring at their resonance about 4^7 times
  // (72 dB) louder than their pass band: a 1 % move of the cut is far for
  // its state, where a Butterworth cut of the same order ("D - ", whose
  // poles share out the resonance) moves 1 % as a small move.
  const double resonant = BandPoles::Move(PolesOf(kTypeAHighCut, 200.0, 4.0, 15), PolesOf(kTypeAHighCut, 202.0, 4.0, 15));
  EXPECT_GT(resonant, 1000.0);
  EXPECT_NEAR(resonant / GainAfterTheFirstSection(kTypeAHighCut, 200.0, 4.0, 15), 0.01 / LeastDamping(kTypeAHighCut, 200.0, 4.0, 15), 0.002);
  EXPECT_LT(BandPoles::Move(PolesOf(kTypeDHighCut, 200.0, 0.7, 15), PolesOf(kTypeDHighCut, 201.0, 0.7, 15)), 0.25);
  // Q 1 to 2: the poles keep |s| and turn from 60 to about 75.5 degrees,
  // against the decay at Q 2, a quarter of |s|.
  const double angle = std::acos(1.0 / 2.0) - std::acos(1.0 / 4.0);
  EXPECT_NEAR(BandPoles::Move(PolesOf(kTypeAHighCut, 1000.0, 1.0, 1), PolesOf(kTypeAHighCut, 1000.0, 2.0, 1)),
              2.0 * std::sin(std::fabs(angle) / 2.0) / 0.25, 1e-9);
}

// A band run in direct form I keeps its past outputs: a high shelf's gain
// moved by half a dB changes its gain at high frequencies by 5.9 %, which
// counts against its decay; a low shelf's gain there stays 1, and its
// move is that of its poles alone.
TEST(BandPoles, AHighShelfsNewGainAtHighFrequenciesCountsAgainstItsDecay) {
  const BandPoles high = PolesOf(kTypeAHighShelf, 100.0, 2.0, 0, -6.0);
  const BandPoles low = PolesOf(kTypeALowShelf, 100.0, 2.0, 0, -6.0);
  const double highMove = BandPoles::Move(high, PolesOf(kTypeAHighShelf, 100.0, 2.0, 0, -5.5));
  const double lowMove = BandPoles::Move(low, PolesOf(kTypeALowShelf, 100.0, 2.0, 0, -5.5));
  EXPECT_LT(lowMove, 0.1);
  // |H(-1)| is the shelf's gain, 10^(-6/20) to 10^(-5.5/20); the slowest
  // decay at Q 2 is about 2 pi 100 Hz / rate / 4, moved by the gain.
  const double change = 1.0 - std::pow(10.0, -0.5 / 20.0);
  EXPECT_GT(highMove, change / (2.0 * 2.0 * kPiOver(100.0)) * 0.5);
  EXPECT_GT(highMove, 1.0);
}

// Designs of another shape cannot be compared pole by pole.
TEST(BandPoles, AnotherNumberOfStagesIsAnUnboundedMove) {
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(BandPoles::Move(PolesOf(kTypeAHighCut, 1000.0, 1.0, 3), PolesOf(kTypeAHighCut, 1000.0, 1.0, 7)), inf);
  EXPECT_EQ(BandPoles::Move(PolesOf(kTypeDHighCut, 1000.0, 1.0, 7), PolesOf(kTypeAHighCut, 1000.0, 1.0, 7)), inf);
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
