/*
 * Tests two lane kernels in every SIMD variant. interleaveFlushed zips two inputs into one
 * even/odd buffer and zeroes any value that is not finite or is below 2^-54. overlapAddPair splits
 * two interleaved blocks into two lanes: it adds the first block to the saved tails and keeps the
 * second as the new tails. The expected values are built here and compared by their bits.
 */
#include "dsp/convolution/PartitionLanes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "tests/simd/GuardedBuffer.h"
#include "tests/simd/VariantTestSupport.h"

namespace {

// Comparing bits catches -0.0 against 0.0, which == would call equal. The copy is skipped for an
// empty vector, whose data() may be null.
std::vector<uint64_t> Bits(const std::vector<double>& v) {
  std::vector<uint64_t> bits(v.size());
  if (!v.empty()) std::memcpy(bits.data(), v.data(), sizeof(double) * v.size());
  return bits;
}

// Noise with the values the flush must catch or keep scattered through it.
std::vector<double> Samples(int n, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> dist(-1.0, 1.0);
  // Around the threshold, 2^-54 itself is kept. 2^-55, the double just below 2^-54, the smallest
  // subnormal and 1e-300 all fall below it and are dropped. Max is kept, while NaN and both
  // infinities are dropped.
  const double specials[] = {0.0,
                             -0.0,
                             std::ldexp(1.0, -54),
                             -std::ldexp(1.0, -54),
                             std::ldexp(1.0, -55),
                             std::nextafter(std::ldexp(1.0, -54), 0.0),
                             std::numeric_limits<double>::denorm_min(),
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::max(),
                             1e-300};
  std::vector<double> v(static_cast<size_t>(n));
  // Every fifth sample from index 3 is a special value, cycling through all 12. Index 3 takes 0.0
  // and index 8 takes -0.0, so a length of 59 or more meets every one.
  for (int i = 0; i < n; ++i) v[i] = i % 5 == 3 ? specials[(i / 5) % 12] : dist(rng);
  return v;
}

// What the flush keeps, from its definition.
double Kept(double v) { return std::isfinite(v) && std::fabs(v) >= std::ldexp(1.0, -54) ? v : 0.0; }

const int kLengths[] = {0, 1, 7, 8, 9, 16, 61, 2048};

class PartitionLanesVariants : public ::testing::TestWithParam<simd::Variant> {};

TEST_P(PartitionLanesVariants, InterleavedFlushKeepsOnlyNormalFiniteValuesInEveryLength) {
  SIMD_SKIP_UNLESS_AVAILABLE(PartitionLanes::Variants(), GetParam());
  const PartitionLanes::Kernels k = PartitionLanes::Variants().Get(GetParam());
  for (int n : kLengths) {
    const std::vector<double> a = Samples(n, 3), b = Samples(n, 4);
    std::vector<double> want(2 * static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      want[2 * i] = Kept(a[i]);
      want[2 * i + 1] = Kept(b[i]);
    }
    // The output starts as 7.0 throughout, so any slot the kernel leaves unwritten shows.
    simd_test::GuardedBuffer<double> got(std::vector<double>(want.size(), 7.0), 1);
    k.interleaveFlushed(a.data(), b.data(), got.data(), n);
    EXPECT_EQ(Bits(got.Values()), Bits(want)) << n;
    EXPECT_TRUE(got.GuardsIntact()) << n;
  }
}

TEST_P(PartitionLanesVariants, OverlapAddSplitsRealAndImaginaryPartsInEveryLength) {
  SIMD_SKIP_UNLESS_AVAILABLE(PartitionLanes::Variants(), GetParam());
  const PartitionLanes::Kernels k = PartitionLanes::Variants().Get(GetParam());
  for (int n : kLengths) {
    const std::vector<double> first = Samples(2 * n, 5), second = Samples(2 * n, 6);
    const std::vector<double> tailA = Samples(n, 7), tailB = Samples(n, 8);
    std::vector<double> wantA(n), wantB(n), wantTailA(n), wantTailB(n);
    for (int j = 0; j < n; ++j) {
      // Even entries belong to lane A and odd ones to lane B. The output is the first block's lane
      // plus the old tail, and the new tail is the second block's lane.
      wantA[j] = first[2 * j] + tailA[j];
      wantB[j] = first[2 * j + 1] + tailB[j];
      wantTailA[j] = second[2 * j];
      wantTailB[j] = second[2 * j + 1];
    }
    simd_test::GuardedBuffer<double> outA(static_cast<size_t>(n), 1), outB(static_cast<size_t>(n), 2),
        gotTailA(tailA, 3), gotTailB(tailB);
    k.overlapAddPair(first.data(), second.data(), gotTailA.data(), gotTailB.data(), outA.data(), outB.data(), n);
    EXPECT_EQ(Bits(outA.Values()), Bits(wantA)) << n;
    EXPECT_EQ(Bits(outB.Values()), Bits(wantB)) << n;
    EXPECT_EQ(Bits(gotTailA.Values()), Bits(wantTailA)) << n;
    EXPECT_EQ(Bits(gotTailB.Values()), Bits(wantTailB)) << n;
    EXPECT_TRUE(outA.GuardsIntact() && outB.GuardsIntact() && gotTailA.GuardsIntact() && gotTailB.GuardsIntact())
        << n;
  }
}

INSTANTIATE_TEST_SUITE_P(Variants, PartitionLanesVariants, ::testing::ValuesIn(simd::kAllVariants),
                         simd_test::VariantName);

// The entry points run the best variant.
TEST(PartitionLanes, TheEntryPointsGiveTheVariantsResult) {
  // 61 is odd, so it leaves a remainder after any number of 2-, 4- or 8-wide steps.
  const std::vector<double> a = Samples(61, 9), b = Samples(61, 10);
  std::vector<double> got(122), want(122);
  PartitionLanes::InterleaveFlushed(a.data(), b.data(), got.data(), 61);
  PartitionLanes::InterleaveFlushedPlain(a.data(), b.data(), want.data(), 61);
  EXPECT_EQ(Bits(got), Bits(want));
}

}  // namespace
