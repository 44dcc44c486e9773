#include "plugin/engine/bands/BandPoles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "plugin/engine/bands/BandDesign.h"
#include "plugin/engine/bands/BandProcessing.h"
#include "plugin/engine/bands/BandTypes.h"

namespace {

constexpr double kRate = 48000.0;

BandPoles PolesOf(int type, double frequencyHz, double q, int slope, double gainDb = 0.0) {
  BandFilter band;
  DesignBand(band, type, frequencyHz, gainDb, q, slope, kRate, true);
  BandPoles poles;
  poles.Take(band);
  return poles;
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

// Gentle: poles below Q 1.5 and a gain within 6 dB, kept by a copy (a
// running chain holds copies).
TEST(BandPoles, TellsAGentleBandAndItsCopyDoesToo) {
  struct Case {
    int type, slope;
    double frequencyHz, gainDb, q;
    bool gentle;
  };
  for (const Case& c : {Case{kTypeAPeak, 0, 500.0, 3.0, 1.0, true}, Case{kTypeAPeak, 0, 500.0, 12.0, 1.0, false},
                        Case{kTypeAPeak, 0, 500.0, 3.0, 8.0, false}, Case{kTypeALowShelf, 0, 500.0, -5.0, 0.7, true},
                        Case{kTypeDHighCut, 15, 8000.0, 0.0, 0.7, false}, Case{kTypeANotch, 0, 500.0, 0.0, 10.0, false}}) {
    const BandPoles poles = PolesOf(c.type, c.frequencyHz, c.q, c.slope, c.gainDb);
    BandPoles copy;
    copy = poles;
    EXPECT_EQ(poles.IsGentle(), c.gentle) << c.type << " " << c.gainDb << " dB Q " << c.q;
    EXPECT_EQ(copy.IsGentle(), c.gentle) << c.type;
    EXPECT_EQ(copy.SettleFrames(int64_t{1} << 40), poles.SettleFrames(int64_t{1} << 40)) << c.type;
  }
}

}  // namespace
