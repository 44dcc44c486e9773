/*
 * Checks every SIMD variant of the meter kernels against a scalar reference. The reading kernels
 * are picked by mid/side, stereo and selection; each writes one reading per frame and returns the
 * frame peak. The scan kernel returns the index of the first reading over a threshold, or the
 * count when none is. Both are compared bit for bit on inputs full of special values.
 */
#include "plugin/engine/display/MeterReadings.h"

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

std::vector<double> Awkward(int n, unsigned seed) {
  const double specials[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(), 0.0, -0.0, -1e-310, 2.0, -3.0};
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  std::vector<double> v(static_cast<size_t>(n));
  // About one value in four comes from the special list (NaN, infinities, signed zeros, a denormal
  // and values past full scale), so every block width meets them.
  for (double& x : v) x = rng() % 4 == 0 ? specials[rng() % std::size(specials)] : unit(rng);
  return v;
}

// The reading of one frame and its contribution to the peak, written out
// from the meter's definition.
double Reading(double l, double r, bool midSide, int select, double* magnitude) {
  // Mid and side are halved sums, so a pair (0.3, -0.5) becomes (-0.1, 0.4).
  if (midSide) {
    const double mid = (l + r) * 0.5, side = (l - r) * 0.5;
    l = mid;
    r = side;
  }
  l = std::fabs(l);
  r = std::fabs(r);
  *magnitude = std::max(l, r);
  // For the right-channel selection, 0.0 < r is false for NaN, so a NaN reading becomes 0.
  return select == 1 ? l : select == 2 ? (0.0 < r ? r : 0.0) : *magnitude;
}

class MeterReadingsVariants : public ::testing::TestWithParam<simd::Variant> {};

TEST_P(MeterReadingsVariants, ReadingsAndPeakFollowTheMetersDefinition) {
  SIMD_SKIP_UNLESS_AVAILABLE(MeterReadings::Variants(), GetParam());
  const MeterReadings::Kernels k = MeterReadings::Variants().Get(GetParam());
  for (int n : {0, 1, 2, 3, 8, 9, 64, 129}) {
    const std::vector<double> left = Awkward(n, 3u + static_cast<unsigned>(n)), right = Awkward(n, 40u);
    for (int midSide = 0; midSide < 2; ++midSide) {
      for (int stereo = 0; stereo < 2; ++stereo) {
        for (int select = 0; select < 3; ++select) {
          std::vector<double> want(static_cast<size_t>(n));
          double peak = 0.0;
          for (int i = 0; i < n; ++i) {
            double m = 0.0;
            want[i] = Reading(left[i], stereo ? right[i] : 0.0, midSide, select, &m);
            // The peak starts at 0 and only a strictly greater m raises it, so NaN magnitudes
            // never become the peak.
            if (m > peak) peak = m;
          }
          // A guard of one element on the buffer detects a kernel that writes past frame n.
          GuardedBuffer<double> v(static_cast<size_t>(n), 1);
          const double got = k.readings[midSide][stereo][select](left.data(), stereo ? right.data() : nullptr, n,
                                                                 v.data());
          // The comparison uses raw bits, so a NaN payload or the sign of a zero must match as
          // well as the value.
          EXPECT_EQ(BitsOf(v.data(), v.size()), BitsOf(want.data(), want.size()))
              << n << " frames, mid/side " << midSide << ", stereo " << stereo << ", select " << select;
          EXPECT_EQ(got, peak) << n << " frames";
          EXPECT_TRUE(v.GuardsIntact()) << n << " frames";
        }
      }
    }
  }
}

// The first reading over the envelope, wherever it lies (or none), NaN
// readings never over it.
TEST_P(MeterReadingsVariants, TheScanFindsTheFirstReadingOverTheEnvelope) {
  SIMD_SKIP_UNLESS_AVAILABLE(MeterReadings::Variants(), GetParam());
  const MeterReadings::Kernels k = MeterReadings::Variants().Get(GetParam());
  for (int n : {0, 1, 7, 8, 9, 16, 17, 40}) {
    for (int at = -1; at < n; ++at) {
      std::vector<double> v(static_cast<size_t>(n), 0.25);
      // NaN sits at index 1 and never compares greater than 0.5, so the scan must pass over it.
      if (n > 2) v[1] = std::numeric_limits<double>::quiet_NaN();
      if (at >= 0) v[static_cast<size_t>(at)] = 0.75;
      // When no reading is over, the expected result is n, which is 0 for the empty case.
      const int want = at >= 0 ? at : n;
      EXPECT_EQ(k.firstOver(v.data(), n, 0.5), want) << n << " readings, over at " << at;
    }
  }
}

// Each variant runs once; the skip macro drops variants the machine cannot run.
INSTANTIATE_TEST_SUITE_P(Variants, MeterReadingsVariants, ::testing::ValuesIn(simd::kAllVariants),
                         simd_test::VariantName);

}  // namespace
