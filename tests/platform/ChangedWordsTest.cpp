#include "platform/windowserver/ChangedWords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "tests/simd/GuardedBuffer.h"
#include "tests/simd/VariantTestSupport.h"
#include "tests/support/SpoiledWords.h"

namespace {

class ChangedWordsVariants : public ::testing::TestWithParam<simd::Variant> {};

// Rows of every width round the four- and eight-word steps, with none, one,
// both ends or every word changed: the masked words land, nothing past the
// row is written, and [first, last] covers the changed words and at most
// the group of eight round each.
TEST_P(ChangedWordsVariants, StoresTheMaskedWordsThatDifferAndTellsWhere) {
  SIMD_SKIP_UNLESS_AVAILABLE(platform::ChangedWordsVariants(), GetParam());
  const platform::ChangedWordsKernel store = platform::ChangedWordsVariants().Get(GetParam());
  const uint8_t keepBytes[4] = {0, 0xff, 0xff, 0xff};
  uint32_t keep = 0;
  std::memcpy(&keep, keepBytes, 4);
  std::mt19937 rng(11);
  for (int n : {0, 1, 3, 4, 5, 7, 8, 9, 15, 16, 17, 33, 70}) {
    std::vector<uint8_t> in(static_cast<size_t>(n) * 4);
    for (uint8_t& b : in) b = static_cast<uint8_t>(rng());
    std::vector<uint8_t> want(in);
    for (int i = 0; i < n; ++i) want[static_cast<size_t>(i) * 4] = 0;
    for (int pattern = 0; pattern < 4; ++pattern) {
      simd_test::GuardedBuffer<uint8_t> out(want, static_cast<size_t>(n % 5));
      const SpoiledWords spoiled(n, pattern, [&](int i) { out[static_cast<size_t>(i) * 4 + 2] ^= 0x10; });
      int first = n, last = -1;
      store(in.data(), out.data(), n, keep, &first, &last);
      ASSERT_EQ(out.Values(), want) << "width " << n << ", pattern " << pattern;
      ASSERT_TRUE(out.GuardsIntact()) << "width " << n;
      EXPECT_TRUE(spoiled.Told(first, last, n)) << "width " << n << ", pattern " << pattern;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Variants, ChangedWordsVariants, ::testing::ValuesIn(simd::kAllVariants),
                         simd_test::VariantName);

}  // namespace
