/*
 * Drives a BlockAccumulator one stereo sample at a time and checks four things: the hop spacing
 * that hopOverlap yields, that a partial window's mean square divides by the whole length, that
 * meanSquare matches a brute-force mean over the last window, and that Reset leaves no trace of
 * earlier power.
 */
#include "dsp/meter/BlockAccumulator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

TEST(BlockAccumulator, ShortTermWindowAt48kHzHopsEvery4800Samples) {
  BlockAccumulator acc;
  // 1 - 100 / 3000 leaves a hop of one thirtieth of the window: 144000 / 30 = 4800 samples.
  acc.hopOverlap = 1.0 - 100.0 / (1000.0 * 3.0);
  acc.Reset(144000);
  std::vector<int> hops;
  // The first full window plus ten hops and five spare samples, hence exactly 11 values.
  for (int i = 0; i < 144000 + 10 * 4800 + 5; ++i) {
    if (acc.AccumulateBlock(0.5, 0.5)) hops.push_back(i);
  }
  ASSERT_EQ(hops.size(), 11u);
  // The first block value comes when the window is full.
  EXPECT_EQ(hops[0], 143999);
  for (size_t k = 1; k < hops.size(); ++k) EXPECT_EQ(hops[k] - hops[k - 1], 4800) << k;
  EXPECT_NEAR(acc.meanSquare, 0.5, 1e-12);
}

TEST(BlockAccumulator, PartialWindowDividesByTheWholeLength) {
  BlockAccumulator acc;
  acc.hopOverlap = 1.0;  // a value every sample
  acc.Reset(1000);
  for (int i = 0; i < 250; ++i) EXPECT_EQ(acc.AccumulateBlock(1.0, 0.0), 0);
  // 250 unit powers over the 1000 sample length give 0.25.
  EXPECT_DOUBLE_EQ(acc.meanSquare, 0.25);
  for (int i = 250; i < 999; ++i) acc.AccumulateBlock(1.0, 0.0);
  EXPECT_EQ(acc.AccumulateBlock(1.0, 0.0), 1);
  EXPECT_DOUBLE_EQ(acc.meanSquare, 1.0);
}

TEST(BlockAccumulator, SlidesOverTheLastWindowAndHalvesWhenAsked) {
  BlockAccumulator acc;
  acc.hopOverlap = 1.0;
  acc.halveSum = 1;
  acc.Reset(100);
  std::vector<double> powers;
  for (int i = 0; i < 350; ++i) {
    const double l = (i % 7) * 0.1, r = (i % 3) * 0.2;
    // With halveSum set, a sample's power is the mean of its squares: at i = 8, l = 0.1 and r =
    // 0.4 give 0.085.
    powers.push_back((l * l + r * r) / 2.0);
    acc.AccumulateBlock(l, r);
    if (i >= 99) {
      double sum = 0.0;
      for (int k = i - 99; k <= i; ++k) sum += powers[k];
      ASSERT_NEAR(acc.meanSquare, sum / 100.0, 1e-12) << i;
      ASSERT_EQ(acc.newBlock, 1);
    }
  }
  EXPECT_LE(acc.blockMinimum, acc.meanSquare);
  EXPECT_GE(acc.blockMaximum, acc.meanSquare);
}

// Reset over a ring that held power (a longer window too), the values are
// those of an accumulator that never ran.
TEST(BlockAccumulator, AResetGivesWhatAFreshAccumulatorGives) {
  for (int length : {80, 100, 130}) {
    BlockAccumulator used, fresh;
    for (BlockAccumulator* acc : {&used, &fresh}) acc->hopOverlap = 0.5;
    used.Reset(130);
    for (int i = 0; i < 500; ++i) used.AccumulateBlock(0.9, -0.7);
    used.Reset(length);
    fresh.Reset(length);
    for (int i = 0; i < 400; ++i) {
      const double l = std::sin(0.1 * i), r = 0.3 * std::cos(0.05 * i);
      // Exact equality, so any power or sum left from the earlier run would show.
      ASSERT_EQ(used.AccumulateBlock(l, r), fresh.AccumulateBlock(l, r)) << length << " " << i;
      ASSERT_EQ(used.meanSquare, fresh.meanSquare) << length << " " << i;
      ASSERT_EQ(used.runningSum, fresh.runningSum) << length << " " << i;
    }
  }
}

}  // namespace
