// A window's pixels become an X visual's words by the same rule whichever
// loop converts them: the byte shuffle (eight at a time with AVX2, four
// without), the copy for a visual laid out as the window, and the plain
// loop for any other visual; only words that differ are stored and told.
#include "platform/windowserver/SurfaceRowConversion.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "tests/simd/GuardedBuffer.h"
#include "tests/simd/VariantTestSupport.h"
#include "tests/support/SpoiledWords.h"

namespace {

// The visual's word for one pixel, from the channel bytes.
uint32_t Word(const platform::VisualLayout& v, const uint8_t* pixel) {
  return static_cast<uint32_t>(pixel[1]) << v.redShift | static_cast<uint32_t>(pixel[2]) << v.greenShift |
         static_cast<uint32_t>(pixel[3]) << v.blueShift;
}

class SurfaceRowConversionVariants : public ::testing::TestWithParam<simd::Variant> {};

TEST_P(SurfaceRowConversionVariants, EveryLayoutAndWidthStoresTheWordsThatDifferAndTellsWhere) {
  SIMD_SKIP_UNLESS_AVAILABLE(platform::SurfaceRowConversions(), GetParam());
  const platform::VisualLayout layouts[] = {
      {16, 8, 0, true},   // the usual one, red high
      {0, 8, 16, true},   // blue high
      {8, 16, 24, true},  // the window's own byte order: a copy
      {24, 16, 8, true},  // every byte moved
      {11, 5, 0, true},   // channels off byte boundaries
      {16, 8, 0, false},  // a big-endian server's words
  };
  const int widths[] = {1, 3, 4, 7, 8, 9, 15, 16, 17, 33, 70};
  std::mt19937 rng(3);
  for (const platform::VisualLayout& v : layouts) {
    {
      for (int n : widths) {
        std::vector<uint8_t> in(static_cast<size_t>(n) * 4);
        for (uint8_t& b : in) b = static_cast<uint8_t>(rng());
        std::vector<uint32_t> want(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) want[static_cast<size_t>(i)] = Word(v, &in[static_cast<size_t>(i) * 4]);
        // Old words: all right but one or two, all wrong, all right.
        for (int pattern = 0; pattern < 4; ++pattern) {
          simd_test::GuardedBuffer<uint32_t> out(want, static_cast<size_t>(n % 3));
          const SpoiledWords spoiled(n, pattern, [&](int i) { out[static_cast<size_t>(i)] ^= 0x00010000u; });
          int first = -7, last = -7;
          const simd_test::GuardedBuffer<uint8_t> pixels(in, 1);
          platform::ConvertSurfaceRowWith(GetParam(), v, pixels.data(), out.data(), n, &first, &last);
          ASSERT_EQ(out.Values(), want) << v.redShift << "/" << v.greenShift << "/" << v.blueShift << " width " << n
                                        << " pattern " << pattern;
          ASSERT_TRUE(out.GuardsIntact()) << "width " << n;
          EXPECT_TRUE(spoiled.Told(first, last, n)) << "width " << n << " pattern " << pattern;
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Variants, SurfaceRowConversionVariants, ::testing::ValuesIn(simd::kAllVariants),
                         simd_test::VariantName);

}  // namespace
