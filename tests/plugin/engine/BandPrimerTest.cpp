#include "plugin/engine/BandPrimer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "plugin/engine/BandDesign.h"
#include "plugin/engine/BandProcessing.h"
#include "plugin/engine/BandTypes.h"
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
    }
    chain.Select(m);
    moved[4] = true;
  }
};

// The moved band's objects are handed the state of the band run from rest,
// behind a bell run from rest, over all the record holds, as a bank that
// had always had it would hold it after that stretch: each channel goes on
// as that reference, sample for sample. Done in pieces while the record
// grows (a block of 64 frames between them, at most 500 section steps
// each) it gives the same as done at once. The bell's and the shelf's own
// objects are not touched.
TEST(BandPrimer, HandsTheStateOfTheBandsRunFromRestOverTheRecord) {
  const std::vector<double> l = EngineTestSupport::Noise(20000, 3), r = EngineTestSupport::Noise(20000, 4);
  for (bool inPieces : {false, true}) {
    SCOPED_TRACE(inPieces);
    Bands bands;
    InputHistory record;
    record.SetCapacity(kHeld);
    int written = 10000;
    record.Write(l.data(), r.data(), written);
    BandPrimer primer;
    primer.Begin(bands.chain, bands.first, bands.second, bands.moved, bands.poles, record, 0);
    ASSERT_TRUE(primer.IsActive());
    EXPECT_TRUE(primer.Primes(4));
    EXPECT_FALSE(primer.Primes(1));
    BandCascade cascade;
    std::vector<double> w0(kChunk), w1(kChunk), scratch(kChunk);
    // The present as the last call saw it.
    if (inPieces) {
      while (!primer.Run(record, 500, 128, cascade, w0.data(), w1.data(), scratch.data(), kChunk)) {
        record.Write(l.data() + written, r.data() + written, 64);
        written += 64;
      }
    } else {
      ASSERT_TRUE(primer.Run(record, int64_t{1} << 40, 0, cascade, w0.data(), w1.data(), scratch.data(), kChunk));
    }
    const double bellY1 = bands.first[1].mStages[0].y1;
    primer.Hand(bands.chain, bands.first, bands.second);
    EXPECT_EQ(bands.first[1].mStages[0].y1, bellY1);

    // The reference: bell and cut from rest over the first of the frames
    // the record held when priming began (the bands remember longer), run
    // per sample up to the present.
    Bands reference;
    for (BandFilter* bank : {reference.first, reference.second}) {
      ResetBand(bank[1]);
      ResetBand(bank[4]);
    }
    for (int i = 10000 - kHeld; i < written; ++i) {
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
  primer.Begin(bands.chain, bands.first, bands.second, bands.moved, bands.poles, record, 0);
  EXPECT_FALSE(primer.IsActive());
}

}  // namespace
