#include "tests/simd/GuardedBuffer.h"

#include <gtest/gtest.h>

namespace {

// The family tests rely on the guards: a write one value past either end,
// at any misalignment, must show.
TEST(GuardedBuffer, AWriteJustPastEitherEndShows) {
  for (std::size_t misalign : {0, 1, 3}) {
    for (std::size_t n : {0, 1, 5, 64}) {
      simd_test::GuardedBuffer<double> intact(n, misalign);
      for (std::size_t i = 0; i < n; ++i) intact[i] = -1.0;
      EXPECT_TRUE(intact.GuardsIntact()) << n;
      simd_test::GuardedBuffer<double> after(n, misalign), before(n, misalign);
      after.data()[n] = 0.0;
      before.data()[-1] = 0.0;
      EXPECT_FALSE(after.GuardsIntact()) << n << " values, misaligned by " << misalign;
      EXPECT_FALSE(before.GuardsIntact()) << n << " values, misaligned by " << misalign;
    }
  }
}

TEST(GuardedBuffer, HoldsItsValuesAtTheAskedAlignment) {
  const simd_test::GuardedBuffer<double> b(std::vector<double>{1.0, 2.0, 3.0}, 1);
  EXPECT_EQ(b.Values(), (std::vector<double>{1.0, 2.0, 3.0}));
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b.data()) % 64, sizeof(double));
}

}  // namespace
