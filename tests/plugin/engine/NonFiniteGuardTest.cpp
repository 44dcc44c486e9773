#include "plugin/engine/NonFiniteGuard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "simd/Variant.h"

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

// The plain loop, the vector ones this processor runs under the cap, and
// the one the guard chooses.
struct Variant {
  const char* name;
  bool (*allFinite)(const double*, int);
};

std::vector<Variant> Variants() {
  std::vector<Variant> variants;
  for (simd::Variant v : simd::kAllVariants) {
    if (NonFiniteGuard::Variants().IsAvailable(v)) {
      variants.push_back({simd::NameOf(v), NonFiniteGuard::Variants().Get(v)});
    }
  }
  variants.push_back({"chosen", NonFiniteGuard::AllFinite});
  return variants;
}

// Every kind of double, alone at every place of blocks of lengths around
// the vector steps, from an aligned and an unaligned start: each variant
// says what std::isfinite says.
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
  for (const Variant& v : Variants()) {
    for (int start : {0, 1}) {
      for (int n : {1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 64, 1023}) {
        for (double value : values) {
          for (int at = 0; at < n; at += (n > 16 ? 97 : 1)) {
            std::vector<double> buffer(start + n + 1, 0.25);
            buffer[start + n] = kNaN;  // past the block: not read
            double* block = buffer.data() + start;
            block[at] = value;
            const std::vector<double> asRead(block, block + n);
            ASSERT_EQ(v.allFinite(block, n), AllFiniteByClass(asRead))
                << v.name << ": value " << value << " at " << at << " of " << n << ", start " << start;
          }
        }
      }
    }
    EXPECT_TRUE(v.allFinite(nullptr, 0)) << v.name;
  }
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
