/*
 * Checks that every SIMD variant of the sample loops writes exactly the portable loop's bits, and
 * nothing outside its buffer, over awkward noise at nine lengths. It then checks the portable
 * loops on a few hand-picked values. Awkward builds the inputs. Each kernel runs on twin
 * GuardedBuffers, one per variant, and the `same` lambda compares their bits and the guards.
 */
#include "plugin/engine/SampleLoops.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "tests/simd/GuardedBuffer.h"
#include "tests/simd/VariantTestSupport.h"

namespace {

using simd_test::BitsOf;
using simd_test::GuardedBuffer;

// Noise with every kind of value the loops treat apart: NaN, both
// infinities, signed zeros, denormals, values either side of the floor,
// the largest finite ones.
std::vector<double> Awkward(int n, unsigned seed) {
  const double specials[] = {std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(),
                             0.0,
                             -0.0,
                             4.9e-324,
                             -2e-310,
                             1e-30,
                             -0.99e-30,
                             1.01e-30,
                             std::numeric_limits<double>::max(),
                             -std::numeric_limits<double>::max(),
                             1e200};
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  std::vector<double> v(static_cast<size_t>(n));
  // About one value in three is drawn from the special table and the rest are uniform in (-1, 1).
  // Each special pick takes two draws from rng, one to choose and one to index.
  for (double& x : v) x = rng() % 3 == 0 ? specials[rng() % std::size(specials)] : unit(rng);
  return v;
}

class SampleLoopVariants : public ::testing::TestWithParam<simd::Variant> {};

// Runs from empty through short runs up to 129, which is 128 + 1 and so leaves one sample after
// any power-of-two block.
const int kCounts[] = {0, 1, 2, 3, 4, 5, 7, 64, 129};

// Each loop of the variant against the plain loop on the same values, bit
// for bit, nothing written past either end.
TEST_P(SampleLoopVariants, EveryLoopGivesThePlainLoopsBits) {
  // Variants the running processor lacks are skipped, not failed.
  SIMD_SKIP_UNLESS_AVAILABLE(SampleLoops::Variants(), GetParam());
  const SampleLoops::Kernels got = SampleLoops::Variants().Get(GetParam());
  const SampleLoops::Kernels want = SampleLoops::Variants().Get(simd::Variant::kPortable);
  for (int n : kCounts) {
    // Each length gets its own seed, and x, y and z differ by seed. z is twice as long because
    // magnitudes reads two values per output sample.
    const unsigned seed = 7u + static_cast<unsigned>(n);
    const std::vector<double> x = Awkward(n, seed), y = Awkward(n, seed + 1), z = Awkward(2 * n, seed + 2);
    const auto same = [n](const GuardedBuffer<double>& a, const GuardedBuffer<double>& b, const char* what) {
      EXPECT_EQ(BitsOf(a.data(), a.size()), BitsOf(b.data(), b.size())) << what << ", " << n << " samples";
      EXPECT_TRUE(a.GuardsIntact()) << what << ", " << n << " samples";
    };
    {
      // Only the first buffer of each pair is guard-checked in `same`, so the variant's output
      // goes first.
      GuardedBuffer<double> a(x, 1), b(x);
      got.zeroNonFinite(a.data(), n);
      want.zeroNonFinite(b.data(), n);
      same(a, b, "zeroNonFinite");
    }
    // Identity, a negative, a very small factor and NaN, all against the same floor.
    for (double factor : {1.0, -0.5, 1e-280, std::numeric_limits<double>::quiet_NaN()}) {
      GuardedBuffer<double> a(x, 1), b(x);
      got.scaleAboveFloor(a.data(), n, factor, 1e-30);
      want.scaleAboveFloor(b.data(), n, factor, 1e-30);
      same(a, b, "scaleAboveFloor");
    }
    {
      // In place (out is in) and apart.
      GuardedBuffer<double> slotA(x, 1), slotB(x), ioA(y, 1), ioB(y), outA(static_cast<size_t>(n), 1),
          outB(static_cast<size_t>(n));
      got.pushThrough(slotA.data(), ioA.data(), ioA.data(), n);
      want.pushThrough(slotB.data(), ioB.data(), ioB.data(), n);
      same(slotA, slotB, "pushThrough slots");
      same(ioA, ioB, "pushThrough in place");
      // The slots are not reset, so this call starts from the state the in-place call left, and
      // the compare also covers state carried between calls.
      got.pushThrough(slotA.data(), y.data(), outA.data(), n);
      want.pushThrough(slotB.data(), y.data(), outB.data(), n);
      same(outA, outB, "pushThrough apart");
    }
    {
      GuardedBuffer<double> a(static_cast<size_t>(n), 1), b(static_cast<size_t>(n));
      got.magnitudes(z.data(), n, a.data());
      want.magnitudes(z.data(), n, b.data());
      same(a, b, "magnitudes");
    }
    // The same count is given to both kernels each time; 1, 2 and 9 are tried.
    for (int count : {1, 2, 9}) {
      GuardedBuffer<double> a(x, 1), b(x);
      got.runningMean(a.data(), y.data(), n, count);
      want.runningMean(b.data(), y.data(), n, count);
      same(a, b, "runningMean");
    }
    {
      GuardedBuffer<double> maxA(x, 1), maxB(x), smoothA(y, 3), smoothB(y);
      got.holdAndSmooth(maxA.data(), smoothA.data(), z.data(), n, 0.3, 0.9);
      want.holdAndSmooth(maxB.data(), smoothB.data(), z.data(), n, 0.3, 0.9);
      same(maxA, maxB, "hold");
      same(smoothA, smoothB, "smooth");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Variants, SampleLoopVariants, ::testing::ValuesIn(simd::kAllVariants),
                         simd_test::VariantName);

// The plain loops do what their callers rely on.
TEST(SampleLoops, PlainLoopsClearNonFiniteAndFloorTinyValues) {
  const SampleLoops::Kernels plain = SampleLoops::Variants().Get(simd::Variant::kPortable);
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  std::vector<double> v = {nan, inf, -inf, -0.5, 1e-300};
  plain.zeroNonFinite(v.data(), 5);
  // Compared by bits, so NaN and both infinities must become +0.0. The finite values, including
  // 1e-300, must come through unchanged.
  EXPECT_EQ(BitsOf(v.data(), 5), BitsOf(std::vector<double>{0.0, 0.0, 0.0, -0.5, 1e-300}.data(), 5));
  std::vector<double> s = {1e-31, -2e-30, 0.5, nan};
  // Magnitudes below the floor become 0 (1e-31), larger ones are scaled (-2e-30 to -4e-30, 0.5 to
  // 1.0), and NaN stays NaN.
  plain.scaleAboveFloor(s.data(), 4, 2.0, 1e-30);
  EXPECT_EQ(s[0], 0.0);
  EXPECT_EQ(s[1], -4e-30);
  EXPECT_EQ(s[2], 1.0);
  EXPECT_TRUE(std::isnan(s[3]));
  const double bins[4] = {3.0, -4.0, -0.0, 0.0};
  double m[2];
  // Pairs read as (3, -4) and (-0, 0) give 5 and 0.
  plain.magnitudes(bins, 2, m);
  EXPECT_EQ(m[0], 5.0);
  EXPECT_EQ(m[1], 0.0);
}

}  // namespace
