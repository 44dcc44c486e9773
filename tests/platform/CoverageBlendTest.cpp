/*
 * Checks every available SIMD variant of the coverage blend against the per-channel rule, written
 * out here as plain integer code. Each variant's kernel runs on random four-byte pixels held in a
 * guarded buffer and must match the reference byte for byte. The first byte of each pixel is never
 * blended and must come back as it was. Variants the machine cannot run are skipped.
 */
#include "platform/coregraphics/CoverageBlend.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "tests/simd/GuardedBuffer.h"
#include "tests/simd/VariantTestSupport.h"

namespace {

class CoverageBlendVariants : public ::testing::TestWithParam<simd::Variant> {};

// Every channel as the rule says, written out here, for coverage 0, 255
// and between, colours at both ends, rows around the two-pixel step.
TEST_P(CoverageBlendVariants, EveryChannelMovesByTheTruncatedShare) {
  SIMD_SKIP_UNLESS_AVAILABLE(platform::CoverageBlendVariants(), GetParam());
  const platform::CoverageBlendKernel blend = platform::CoverageBlendVariants().Get(GetParam());
  std::mt19937 rng(5);
  const unsigned char colours[][3] = {{0, 0, 0}, {255, 255, 255}, {200, 13, 97}};
  for (const auto& rgb : colours) {
    for (int n : {0, 1, 2, 3, 4, 7, 8, 33}) {
      std::vector<unsigned char> pixels(4 * static_cast<size_t>(n)), coverage(static_cast<size_t>(n));
      for (unsigned char& b : pixels) b = static_cast<unsigned char>(rng());
      for (int i = 0; i < n; ++i) {
        const int kind = static_cast<int>(rng() % 4);
        // Coverage is 0 or 255 in half the pixels, so both ends of the range occur often in every
        // row.
        coverage[static_cast<size_t>(i)] = static_cast<unsigned char>(kind == 0 ? 0 : kind == 1 ? 255 : rng() % 256);
      }
      std::vector<unsigned char> want = pixels;
      for (int i = 0; i < n; ++i) {
        for (int j = 0; j < 3; ++j) {
          const int d = want[4 * i + 1 + j];
          // The division truncates toward zero either way: d 100 toward 200 at coverage 128 gives
          // 100 + 12800/255 = 150, and d 200 toward 0 gives 200 - 100 = 100.
          want[4 * i + 1 + j] = static_cast<unsigned char>(d + (rgb[j] - d) * coverage[i] / 255);
        }
      }
      // Three guard elements on each side catch any write past the n pixels, including when n is
      // 0.
      simd_test::GuardedBuffer<unsigned char> got(pixels, 3);
      blend(got.data(), coverage.data(), n, rgb);
      ASSERT_EQ(got.Values(), want) << n << " pixels";
      ASSERT_TRUE(got.GuardsIntact()) << n << " pixels";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Variants, CoverageBlendVariants, ::testing::ValuesIn(simd::kAllVariants),
                         simd_test::VariantName);

}  // namespace
