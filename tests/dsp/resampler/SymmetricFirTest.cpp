#include "dsp/resampler/SymmetricFir.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/dsp/RandomSignal.h"
#include "tests/simd/GuardedBuffer.h"
#include "tests/simd/VariantTestSupport.h"

namespace {

// out[i] = sum_j taps[j] (s[i - j] + s[i - L + 1 + j]) + the middle tap, each
// output summed in that order, which every vector width keeps: the results
// are the same to the bit whatever the count and the processor.
double Direct(const double* s, const std::vector<double>& taps, int length, int i) {
  double acc = 0.0;
  for (int j = 0; j < length / 2; ++j) acc += taps[j] * (s[i - j] + s[i - length + 1 + j]);
  if (length & 1) acc += taps[length / 2] * s[i - length / 2];
  return acc;
}

class SymmetricFirVariants : public ::testing::TestWithParam<simd::Variant> {};

// Counts around every step (2, 4, 8, 16 outputs and their sums), odd and
// even lengths, buffers off the registers' alignment.
TEST_P(SymmetricFirVariants, EveryCountAndLengthGivesTheDirectSumBitForBit) {
  SIMD_SKIP_UNLESS_AVAILABLE(SymmetricFirKernels(), GetParam());
  const SymmetricFirKernel fir = SymmetricFirKernels().Get(GetParam());
  for (int length : {1, 2, 7, 8, 31, 63}) {
    const std::vector<double> taps = RandomSignal(length, 11 + length);
    for (int count : {1, 3, 4, 7, 8, 15, 16, 17, 23, 24, 31, 33, 47, 48, 100}) {
      simd_test::GuardedBuffer<double> signal(RandomSignal(length + count, 5 + count), 1);
      const double* s = signal.data() + length - 1;  // s[-(length - 1)] is the oldest input read
      for (bool accumulate : {false, true}) {
        simd_test::GuardedBuffer<double> out(std::vector<double>(static_cast<size_t>(count), 0.25), count % 3);
        fir(s, taps.data(), length, out.data(), count, accumulate);
        for (int i = 0; i < count; ++i) {
          const double y = Direct(s, taps, length, i);
          ASSERT_EQ(out[i], accumulate ? 0.25 + y : y)
              << "length " << length << ", count " << count << ", output " << i << ", accumulate " << accumulate;
        }
        ASSERT_TRUE(out.GuardsIntact()) << "length " << length << ", count " << count;
        ASSERT_TRUE(signal.GuardsIntact());
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Variants, SymmetricFirVariants, ::testing::ValuesIn(simd::kAllVariants),
                         simd_test::VariantName);

TEST(SymmetricFir, NothingToDoWritesNothing) {
  simd_test::GuardedBuffer<double> out(std::vector<double>{1.0, 2.0});
  const double s[2] = {3.0, 4.0}, taps[1] = {0.5};
  SymmetricFir(s + 1, taps, 0, out.data(), 2, false);
  SymmetricFir(s + 1, taps, 1, out.data(), 0, false);
  EXPECT_EQ(out.Values(), (std::vector<double>{1.0, 2.0}));
  EXPECT_TRUE(out.GuardsIntact());
}

}  // namespace
