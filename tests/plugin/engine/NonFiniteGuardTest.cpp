#include "plugin/engine/NonFiniteGuard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

double FromBits(uint64_t bits) {
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

// The plain definition the bit test must agree with.
bool AllFiniteByClass(const std::vector<double>& v) {
  for (double x : v) {
    if (!std::isfinite(x)) return false;
  }
  return true;
}

}  // namespace

// Every kind of double, alone at every place of blocks of several lengths
// (the loop has no tail of its own to get wrong, but the compiler may give
// it one): the bit test says what std::isfinite says.
TEST(NonFiniteGuard, AllFiniteAgreesWithTheClassOfEverySample) {
  const double values[] = {0.0,
                           -0.0,
                           1.0,
                           -3.5e-310,  // subnormal
                           std::numeric_limits<double>::denorm_min(),
                           std::numeric_limits<double>::min(),
                           std::numeric_limits<double>::max(),
                           -std::numeric_limits<double>::max(),
                           FromBits(0x7fefffffffffffffULL),  // the largest exponent below all ones
                           kNaN,
                           -kNaN,
                           FromBits(0x7ff0000000000001ULL),  // signalling NaN
                           FromBits(0xfff8000000000000ULL),
                           kInf,
                           -kInf};
  for (int n : {1, 2, 3, 7, 8, 9, 64, 1023}) {
    for (double value : values) {
      for (int at = 0; at < n; at += (n > 16 ? 97 : 1)) {
        std::vector<double> block(n, 0.25);
        block[at] = value;
        ASSERT_EQ(NonFiniteGuard::AllFinite(block.data(), n), AllFiniteByClass(block))
            << "value " << value << " at " << at << " of " << n;
      }
    }
  }
  EXPECT_TRUE(NonFiniteGuard::AllFinite(nullptr, 0));
  // Only the first n samples are read.
  const double past[] = {1.0, 2.0, kNaN};
  EXPECT_TRUE(NonFiniteGuard::AllFinite(past, 2));
}

TEST(NonFiniteGuard, SilencesBothChannelsOfABadBlockAndCountsIt) {
  NonFiniteGuard guard;
  std::vector<double> left(100, 0.5), right(100, -0.5);
  EXPECT_FALSE(guard.Silence(left.data(), right.data(), 100));
  EXPECT_EQ(guard.GetSilencedBlocks(), 0);
  EXPECT_EQ(left[37], 0.5);

  // One bad sample on either channel silences both.
  right[99] = kInf;
  EXPECT_TRUE(guard.Silence(left.data(), right.data(), 100));
  EXPECT_EQ(guard.GetSilencedBlocks(), 1);
  for (int i = 0; i < 100; ++i) {
    ASSERT_EQ(left[i], 0.0) << i;
    ASSERT_EQ(right[i], 0.0) << i;
  }

  // Mono: no second channel; a NaN past n is not this block's.
  std::vector<double> mono(10, 1.0);
  mono[9] = kNaN;
  EXPECT_FALSE(guard.Silence(mono.data(), nullptr, 9));
  EXPECT_EQ(mono[0], 1.0);
  EXPECT_TRUE(guard.Silence(mono.data(), nullptr, 10));
  EXPECT_EQ(mono[0], 0.0);
  EXPECT_EQ(guard.GetSilencedBlocks(), 2);
  EXPECT_FALSE(guard.Silence(mono.data(), nullptr, 0));
}
