/*
 * Runs every available VectorCopy variant over byte counts around its step at mixed misalignments,
 * checking contents and guards. Then it checks the CopyDoubles and CopyFloats helpers.
 */
#include "simd/VectorCopy.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "tests/simd/GuardedBuffer.h"
#include "tests/simd/VariantTestSupport.h"

namespace {

class VectorCopyVariants : public ::testing::TestWithParam<simd::Variant> {};

// Byte counts around the 32-byte step, from unaligned starts on both sides.
TEST_P(VectorCopyVariants, CopiesEveryByteAndNothingPastEitherEnd) {
  SIMD_SKIP_UNLESS_AVAILABLE(VectorCopyKernels(), GetParam());
  const VectorCopyKernel copy = VectorCopyKernels().Get(GetParam());
  for (std::size_t bytes : {0, 1, 7, 8, 15, 16, 31, 32, 33, 63, 64, 65, 100, 1000, 4096, 4099}) {
    for (std::size_t misalign : {0, 1, 3}) {
      // The destination is offset twice as far as the source, so at misalign 1 or 3 the two
      // pointers sit at different distances from a 64-byte boundary.
      simd_test::GuardedBuffer<unsigned char> from(bytes, misalign), to(bytes, 2 * misalign);
      // Because 37 is odd, i * 37 + 11 takes all 256 byte values before repeating, so no two bytes
      // in a 256-byte run are equal and a misplaced byte shows.
      for (std::size_t i = 0; i < bytes; ++i) from[i] = static_cast<unsigned char>(i * 37 + 11);
      copy(to.data(), from.data(), bytes);
      EXPECT_EQ(to.Values(), from.Values()) << bytes << " bytes";
      EXPECT_TRUE(to.GuardsIntact()) << bytes << " bytes, misaligned by " << misalign;
      EXPECT_TRUE(from.GuardsIntact()) << bytes << " bytes";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Variants, VectorCopyVariants, ::testing::ValuesIn(simd::kAllVariants),
                         simd_test::VariantName);

TEST(VectorCopy, SampleCopiesMoveWholeValues) {
  simd_test::GuardedBuffer<double> from(std::vector<double>{1.5, -0.0, 3e-310, 7.0, -2.25}), to(5);
  CopyDoubles(to.data(), from.data(), 5);
  // Comparing bits makes the sign of -0.0 and the subnormal 3e-310 count; a plain equality test on
  // doubles would accept 0.0 for -0.0.
  EXPECT_EQ(simd_test::BitsOf(to.data(), 5), simd_test::BitsOf(from.data(), 5));
  CopyDoubles(to.data(), from.data(), -3);  // a negative count copies nothing
  EXPECT_TRUE(to.GuardsIntact());
  simd_test::GuardedBuffer<float> f(std::vector<float>{0.25f, -1.0f, 9.0f}), g(3);
  CopyFloats(g.data(), f.data(), 3);
  EXPECT_EQ(g.Values(), f.Values());
  EXPECT_TRUE(g.GuardsIntact());
}

}  // namespace
