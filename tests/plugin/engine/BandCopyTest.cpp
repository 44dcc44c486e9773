#include "plugin/engine/BandCopy.h"

#include <gtest/gtest.h>

#include "plugin/engine/BandDesign.h"
#include "plugin/engine/BandProcessing.h"
#include "plugin/engine/BandTypes.h"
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

INSTANTIATE_TEST_SUITE_P(AllTypes, BandCopyTypes, ::testing::Range(0, static_cast<int>(kNumOfferedBandTypes)));

}  // namespace
