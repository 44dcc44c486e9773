/*
 * Tests the analysers' planned real FFT. Plan fixes a length, and Forward then transforms a buffer
 * of that length in place. The n/2 + 1 complex bins are packed into n + 2 doubles. The results are
 * checked bit for bit against the plain RealFFT in every SIMD variant, against a direct DFT, and
 * against lengths that must be refused.
 */
#include "dsp/analyzer/AnalyzerFFT.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "dsp/fft/FFT.h"
#include "tests/dsp/fft/DirectDft.h"
#include "tests/simd/GuardedBuffer.h"
#include "tests/simd/VariantTestSupport.h"

namespace {

class AnalyzerFFTVariants : public ::testing::TestWithParam<simd::Variant> {};

// The planned transform, in each variant of its passes, leaves the very
// bits the plain one does, at every length the analysers use and beyond,
// on noise, on loud and tiny values and on signed zeros.
TEST_P(AnalyzerFFTVariants, LeavesTheBitsOfTheRealTransform) {
  // Variants this machine cannot run are skipped, not failed.
  SIMD_SKIP_UNLESS_AVAILABLE(AnalyzerFFT::PassVariants(), GetParam());
  std::mt19937 random(7);
  std::uniform_real_distribution<double> noise(-1.0, 1.0);
  for (int n = 4; n <= 32768; n *= 2) {
    AnalyzerFFT fft;
    fft.UseVariant(GetParam());
    ASSERT_TRUE(fft.Plan(n)) << n;
    for (int round = 0; round < 3; ++round) {
      std::vector<double> plain(n + 2, 0.0);
      for (int i = 0; i < n; ++i) {
        const double x = noise(random);
        // Round 0 is plain noise. Round 1 scales every third value up by 1e300 and the rest down
        // by 1e-300. Round 2 is zeros of alternating sign, whose bits both transforms must leave
        // alike.
        plain[i] = round == 0 ? x : round == 1 ? x * (i % 3 == 0 ? 1e300 : 1e-300) : (i % 2 ? -0.0 : 0.0);
      }
      // The planned copy has guards around it, so a write past its n + 2 doubles shows up in
      // GuardsIntact.
      simd_test::GuardedBuffer<double> planned(plain, 1);
      ASSERT_TRUE(RealFFT(plain.data(), n, 1));
      ASSERT_TRUE(fft.Forward(planned.data(), n));
      ASSERT_EQ(std::memcmp(plain.data(), planned.data(), sizeof(double) * (n + 2)), 0) << n << " round " << round;
      ASSERT_TRUE(planned.GuardsIntact()) << n;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Variants, AnalyzerFFTVariants, ::testing::ValuesIn(simd::kAllVariants),
                         simd_test::VariantName);

TEST(AnalyzerFFT, MatchesTheDirectTransform) {
  const int n = 64;
  std::vector<std::complex<double>> x(n);
  std::vector<double> data(n + 2, 0.0);
  for (int i = 0; i < n; ++i) {
    data[i] = std::sin(0.3 * i) + 0.25 * std::cos(1.7 * i + 0.2) + (i == 5 ? 1.0 : 0.0);
    x[i] = data[i];
  }
  AnalyzerFFT fft;
  ASSERT_TRUE(fft.Plan(n));
  ASSERT_TRUE(fft.Forward(data.data(), n));
  // The sign is +1 because Forward uses the positive exponent. Bin k sits at 2k (real) and 2k + 1
  // (imaginary).
  const std::vector<std::complex<double>> want = TestDft::Direct(x, +1);
  for (int k = 0; k <= n / 2; ++k) {
    EXPECT_NEAR(data[2 * k], want[k].real(), 1e-12) << k;
    EXPECT_NEAR(data[2 * k + 1], want[k].imag(), 1e-12) << k;
  }
}

TEST(AnalyzerFFT, RefusesLengthsItWasNotPlannedFor) {
  AnalyzerFFT fft;
  std::vector<double> data(34, 1.0);
  EXPECT_FALSE(fft.Forward(data.data(), 32));  // nothing planned
  for (int bad : {0, 2, 3, 12, -8}) EXPECT_FALSE(fft.Plan(bad)) << bad;
  EXPECT_EQ(fft.Length(), 0);
  ASSERT_TRUE(fft.Plan(16));
  EXPECT_FALSE(fft.Forward(data.data(), 32));
  // The refused call must not have touched the data.
  EXPECT_EQ(data, std::vector<double>(34, 1.0));
  // A new length replaces the old one.
  ASSERT_TRUE(fft.Plan(32));
  EXPECT_TRUE(fft.Forward(data.data(), 32));
  // Bin 0 of 32 ones is their sum, 32.
  EXPECT_EQ(data[0], 32.0);
}

}  // namespace
