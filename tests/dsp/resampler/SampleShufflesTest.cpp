/*
 * Checks each SIMD variant of three sample-rearranging kernels against plain index arithmetic:
 * keeping every second sample, alternating two phases into one buffer, and keeping the first two
 * of every four samples. Each test skips a variant the processor lacks, takes that variant's
 * kernel set, and runs it over every count in one shared list. Guarded output buffers show any
 * write beyond the count.
 */
#include "dsp/resampler/SampleShuffles.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/dsp/RandomSignal.h"
#include "tests/simd/GuardedBuffer.h"
#include "tests/simd/VariantTestSupport.h"

namespace {

using simd_test::GuardedBuffer;

class SampleShufflesVariants : public ::testing::TestWithParam<simd::Variant> {};

// Zero checks empty calls, 1 to 9 and 16, 17 sit around short tails and vector widths, and 1024,
// 1025 are a long run ending with and without one leftover sample.
const int kCounts[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 16, 17, 1024, 1025};

// The input ends at the last sample read (x[2 (n - 1)]), with a guard
// after it, so a read past it would meet the guard and a write past the
// output fails.
TEST_P(SampleShufflesVariants, EverySecondSampleAndNothingPastTheInput) {
  SIMD_SKIP_UNLESS_AVAILABLE(SampleShuffles::Variants(), GetParam());
  const SampleShuffles::Kernels k = SampleShuffles::Variants().Get(GetParam());
  for (int n : kCounts) {
    // A count of zero gets an empty input instead of a negative size, and the seed changes with n
    // so each count sees different values.
    const GuardedBuffer<double> x(RandomSignal(n > 0 ? 2 * n - 1 : 0, 3u + static_cast<unsigned>(n)), 1);
    GuardedBuffer<double> to(static_cast<size_t>(n), 3);
    k.everySecond(x.data(), to.data(), n);
    // The kernel only moves values, so exact equality is required; ASSERT stops at the first wrong
    // sample and reports the count and position.
    for (int i = 0; i < n; ++i) ASSERT_EQ(to[i], x[2 * i]) << n << " samples, sample " << i;
    EXPECT_TRUE(to.GuardsIntact()) << n;
  }
}

TEST_P(SampleShufflesVariants, InterleaveAlternatesThePhases) {
  SIMD_SKIP_UNLESS_AVAILABLE(SampleShuffles::Variants(), GetParam());
  const SampleShuffles::Kernels k = SampleShuffles::Variants().Get(GetParam());
  for (int pairs : kCounts) {
    const std::vector<double> even = RandomSignal(pairs, 5), odd = RandomSignal(pairs, 6);
    GuardedBuffer<double> to(2 * static_cast<size_t>(pairs), 1);
    // With 3 pairs the output reads even[0], odd[0], even[1], odd[1], even[2], odd[2], six values
    // in all.
    k.interleave(even.data(), odd.data(), to.data(), pairs);
    for (int j = 0; j < pairs; ++j) {
      ASSERT_EQ(to[2 * j], even[j]) << pairs << " pairs";
      ASSERT_EQ(to[2 * j + 1], odd[j]) << pairs << " pairs";
    }
    EXPECT_TRUE(to.GuardsIntact()) << pairs;
  }
}

TEST_P(SampleShufflesVariants, PairsOfFourKeepTheFirstTwoOfEach) {
  SIMD_SKIP_UNLESS_AVAILABLE(SampleShuffles::Variants(), GetParam());
  const SampleShuffles::Kernels k = SampleShuffles::Variants().Get(GetParam());
  for (int count : kCounts) {
    const std::vector<double> from = RandomSignal(4 * count, 7);
    GuardedBuffer<double> to(2 * static_cast<size_t>(count), 3);
    // The input holds 4 values per output pair and the output holds 2, so with count 2 the output
    // is from[0], from[1], from[4], from[5], and from[2], from[3], from[6], from[7] are dropped.
    k.pairsOfFour(from.data(), to.data(), count);
    for (int r = 0; r < count; ++r) {
      ASSERT_EQ(to[2 * r], from[4 * r]) << count;
      ASSERT_EQ(to[2 * r + 1], from[4 * r + 1]) << count;
    }
    EXPECT_TRUE(to.GuardsIntact()) << count;
  }
}

// Every test above runs once per entry of simd::kAllVariants, and each instance is named by
// simd_test::VariantName.
INSTANTIATE_TEST_SUITE_P(Variants, SampleShufflesVariants, ::testing::ValuesIn(simd::kAllVariants),
                         simd_test::VariantName);

}  // namespace
