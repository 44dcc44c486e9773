#include "plugin/engine/bands/BandCopy.h"

#include <gtest/gtest.h>

#include "plugin/engine/bands/BandDesign.h"
#include "plugin/engine/bands/BandProcessing.h"
#include "plugin/engine/bands/BandTypes.h"
#include "tests/plugin/engine/EngineTestSupport.h"

namespace {

class BandCopyTypes : public ::testing::TestWithParam<int> {};

// Every type, its own sections or its designs: the copy of a running band
// goes on sample for sample as the original does, though it was designed
// and had run as another type before.
TEST_P(BandCopyTypes, ACopyGoesOnAsTheOriginal) {
  const int type = GetParam();
  BandFilter original, copy;
  DesignBand(original, type, 900.0, 5.0, 1.3, 3, 48000.0, false);
  DesignBand(copy, (type + 5) % kNumOfferedBandTypes, 3000.0, -2.0, 0.7, 7, 48000.0, false);
  const std::vector<double> noise = EngineTestSupport::Noise(3000, 5);
  for (int i = 0; i < 1000; ++i) {
    ProcessBandSample(original, noise[i]);
    ProcessBandSample(copy, noise[i] * 0.5);
  }
  CopyBandFilter(original, copy);
  for (int i = 1000; i < 3000; ++i) {
    ASSERT_EQ(ProcessBandSample(copy, noise[i]), ProcessBandSample(original, noise[i])) << i;
  }
}

// A band that takes another's design goes on as one designed in place
// from the same inputs does: the same response, its own state kept, though
// it ran as another type before.
TEST_P(BandCopyTypes, ATakenDesignRunsAsADesignInPlace) {
  const int type = GetParam();
  const std::vector<double> noise = EngineTestSupport::Noise(3000, 7);
  for (const bool noCorrection : {false, true}) {
    SCOPED_TRACE(noCorrection ? "without the correction" : "with the correction");
    BandFilter from, taking, inPlace;
    DesignBand(from, type, 1700.0, -4.0, 2.1, 5, 96000.0, noCorrection);
    DesignBand(taking, (type + 3) % kNumOfferedBandTypes, 250.0, 6.0, 0.8, 2, 96000.0, noCorrection);
    for (int i = 0; i < 1000; ++i) ProcessBandSample(taking, noise[i]);
    CopyBandFilter(taking, inPlace);
    DesignBand(inPlace, type, 1700.0, -4.0, 2.1, 5, 96000.0, noCorrection);
    CopyBandDesign(from, taking);
    EXPECT_TRUE(SameDesign(taking, inPlace));
    for (int i = 1000; i < 3000; ++i) {
      ASSERT_EQ(ProcessBandSample(taking, noise[i]), ProcessBandSample(inPlace, noise[i])) << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(AllTypes, BandCopyTypes, ::testing::Range(0, static_cast<int>(kNumOfferedBandTypes)));

}  // namespace
