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
// the ones the guard chooses, each asked for both bounds.
struct Variant {
  const char* name;
  NonFiniteGuard::Scan scan;  // null: the guard's own AllFinite and AllWithinFloatRange
  bool AllFinite(const double* s, int n) const {
    return scan ? scan(s, n, NonFiniteGuard::kLargestDouble) : NonFiniteGuard::AllFinite(s, n);
  }
  bool AllWithinFloatRange(const double* s, int n) const {
    return scan ? scan(s, n, NonFiniteGuard::kLargestFloat) : NonFiniteGuard::AllWithinFloatRange(s, n);
  }
};

std::vector<Variant> Variants() {
  std::vector<Variant> variants;
  for (simd::Variant v : simd::kAllVariants) {
    if (NonFiniteGuard::Variants().IsAvailable(v)) {
      variants.push_back({simd::NameOf(v), NonFiniteGuard::Variants().Get(v)});
    }
  }
  variants.push_back({"chosen", nullptr});
  return variants;
}

// What a host's 32-bit float makes of a sample, by the conversion itself.
bool FitsAFloat(double x) { return std::isfinite(static_cast<float>(x)); }

TEST(NonFiniteGuard, TheBoundsAreTheLargestDoubleAndTheLargestFloat) {
  EXPECT_EQ(FromBits(NonFiniteGuard::kLargestDouble), std::numeric_limits<double>::max());
  EXPECT_EQ(FromBits(NonFiniteGuard::kLargestFloat), static_cast<double>(std::numeric_limits<float>::max()));
}

// Every kind of double, alone at every place of blocks of lengths around
// the vector steps, from an aligned and an unaligned start: each variant
// says what std::isfinite says, and whether a float would hold it.
TEST(NonFiniteGuard, TheScansAgreeWithTheClassOfEverySample) {
  const double largestFloat = std::numeric_limits<float>::max();
  const double values[] = {0.0,
                           -0.0,
                           1.0,
                           -3.5e-310,  // subnormal
                           std::numeric_limits<double>::denorm_min(),
                           std::numeric_limits<double>::min(),
                           largestFloat,
                           -largestFloat,
                           std::nextafter(largestFloat, 0.0),
                           std::nextafter(largestFloat, kInf),  // a float would round it down, but it lies past
                           -std::nextafter(largestFloat, kInf),
                           std::ldexp(1.0, 128),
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
            ASSERT_EQ(v.AllFinite(block, n), AllFiniteByClass(asRead))
                << v.name << ": value " << value << " at " << at << " of " << n << ", start " << start;
            const bool within = std::isfinite(value) && std::fabs(value) <= largestFloat;
            ASSERT_EQ(v.AllWithinFloatRange(block, n), within)
                << v.name << ": value " << value << " at " << at << " of " << n << ", start " << start;
            // What the scan lets pass, a float holds.
            if (within) {
              ASSERT_TRUE(FitsAFloat(value)) << value;
            }
          }
        }
      }
    }
    EXPECT_TRUE(v.AllFinite(nullptr, 0)) << v.name;
    EXPECT_TRUE(v.AllWithinFloatRange(nullptr, 0)) << v.name;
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

TEST(NonFiniteGuard, LimitsWhatAFloatCannotHoldAndSilencesWhatIsNotFinite) {
  const double largest = std::numeric_limits<float>::max();
  NonFiniteGuard guard;
  std::vector<double> left = {0.5, -1e30, largest, -largest}, right = {0.25, 1e20, -0.5, 3.0};
  const std::vector<double> leftBefore = left, rightBefore = right;
  EXPECT_FALSE(guard.LimitToFloat(left.data(), right.data(), 4));
  EXPECT_EQ(left, leftBefore);
  EXPECT_EQ(right, rightBefore);

  // Past the range on either side, on either channel: the largest float of
  // that sign; everything else as it was.
  left = {0.5, 4e38, -1e300, std::numeric_limits<double>::max()};
  right = {-std::nextafter(largest, kInf), 1e20, -0.5, 3.0};
  EXPECT_TRUE(guard.LimitToFloat(left.data(), right.data(), 4));
  EXPECT_EQ(left, (std::vector<double>{0.5, largest, -largest, largest}));
  EXPECT_EQ(right, (std::vector<double>{-largest, 1e20, -0.5, 3.0}));
  EXPECT_EQ(guard.GetLimitedSamples(), 4);
  EXPECT_EQ(guard.GetSilencedBlocks(), 0);
  for (double x : left) EXPECT_TRUE(FitsAFloat(x)) << x;

  // A block with a sample that is not finite is silenced whole, as Silence
  // does it, whatever else it holds.
  left = {1e39, 0.5, 0.25, 0.125};
  right = {0.5, kNaN, 0.0, 1.0};
  EXPECT_TRUE(guard.LimitToFloat(left.data(), right.data(), 4));
  EXPECT_EQ(left, (std::vector<double>(4, 0.0)));
  EXPECT_EQ(right, (std::vector<double>(4, 0.0)));
  EXPECT_EQ(guard.GetSilencedBlocks(), 1);
  EXPECT_EQ(guard.GetLimitedSamples(), 4);

  // Mono, and a block of nothing.
  std::vector<double> mono = {-5e38, 1.0};
  EXPECT_TRUE(guard.LimitToFloat(mono.data(), nullptr, 2));
  EXPECT_EQ(mono[0], -largest);
  EXPECT_EQ(guard.GetLimitedSamples(), 5);
  EXPECT_FALSE(guard.LimitToFloat(mono.data(), nullptr, 0));
}
