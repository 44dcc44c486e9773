/*
 * Tests a complex FFT cut into steps. Setup(n, piece, step) plans it, and Run transforms a whole
 * interleaved buffer in place. ForwardStep and InverseStep each do one of the StepCount steps, and
 * BinAt names the bin left at each position. The checks cover the direct DFT, stepping against a
 * whole run, the unscaled inverse, refused sizes, and every SIMD variant against the portable
 * passes bit for bit.
 */
#include "dsp/convolution/SlicedFFT.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "tests/dsp/RandomSignal.h"
#include "tests/simd/GuardedBuffer.h"
#include "tests/simd/VariantTestSupport.h"

namespace {

struct Sizes {
  int n, piece, step;
};

// Every position of the forward output against the DFT of its bin
// (positive exponent, unscaled), summed directly.
TEST(SlicedFFT, ForwardHoldsTheDirectDFTAtEachPositionsBin) {
  for (const Sizes s : {Sizes{4, 2, 0}, Sizes{64, 8, 0}, Sizes{256, 16, 64}, Sizes{2048, 1024, 0}, Sizes{4096, 32, 256}}) {
    SlicedFFT fft;
    ASSERT_TRUE(fft.Setup(s.n, s.piece, s.step));
    const std::vector<double> x = RandomSignal(2 * s.n, static_cast<unsigned>(s.n));
    std::vector<double> data = x;
    fft.Run(data.data(), 0);
    for (int p = 0; p < s.n; ++p) {
      const int k = fft.BinAt(p);
      std::complex<double> sum = 0.0;
      for (int j = 0; j < s.n; ++j) {
        // j k is reduced mod n in 64-bit integers before it becomes an angle, so the angle stays
        // below 2 pi.
        const double angle = 2.0 * M_PI * static_cast<double>((static_cast<long long>(j) * k) % s.n) / s.n;
        sum += std::complex<double>(x[2 * j], x[2 * j + 1]) * std::polar(1.0, angle);
      }
      ASSERT_NEAR(data[2 * p], sum.real(), 1e-9 * s.n) << s.n << " " << p;
      ASSERT_NEAR(data[2 * p + 1], sum.imag(), 1e-9 * s.n) << s.n << " " << p;
      // MirrorTable leads each position to the one holding the negated bin. For n = 64, bin 5
      // leads to bin 59, and bin 0 to itself.
      ASSERT_EQ(fft.BinAt(fft.MirrorTable()[p]), (s.n - k) % s.n) << s.n << " " << p;
    }
  }
}

TEST(SlicedFFT, StepsInOrderGiveTheWholeTransformAndTheInverseUndoesIt) {
  SlicedFFT fft;
  // Steps over several blocks of the later passes and over several pieces.
  ASSERT_TRUE(fft.Setup(8192, 32, 1024));
  const std::vector<double> x = RandomSignal(2 * 8192, 5);
  std::vector<double> whole = x, stepped = x;
  fft.Run(whole.data(), 0);
  for (int step = 0; step < fft.StepCount(); ++step) fft.ForwardStep(stepped.data(), step);
  ASSERT_EQ(stepped, whole);
  for (int step = 0; step < fft.StepCount(); ++step) fft.InverseStep(stepped.data(), step);
  // Neither direction scales, so the round trip comes back as 8192 times x.
  for (size_t i = 0; i < x.size(); ++i) ASSERT_NEAR(stepped[i] / 8192.0, x[i], 1e-12) << i;
}

TEST(SlicedFFT, RefusesSizesItCannotCut) {
  SlicedFFT fft;
  // None of these combinations is taken, and after the refusals Size is still 0.
  EXPECT_FALSE(fft.Setup(2, 1));
  EXPECT_FALSE(fft.Setup(1000, 8));
  EXPECT_FALSE(fft.Setup(64, 64));
  EXPECT_FALSE(fft.Setup(64, 12));
  EXPECT_FALSE(fft.Setup(64, 16, 8));
  EXPECT_FALSE(fft.Setup(64, 16, 128));
  EXPECT_EQ(fft.Size(), 0);
}

class SlicedFFTVariants : public ::testing::TestWithParam<simd::Variant> {};

// Each variant's passes against the plain ones, bit for bit, forward (with
// and without a zero upper half) and inverse, step by step; pass lengths
// around the vector widths (a step of 2 points is one butterfly).
TEST_P(SlicedFFTVariants, StepsEqualThePlainPassesBitForBit) {
  SIMD_SKIP_UNLESS_AVAILABLE(SlicedFFT::PassVariants(), GetParam());
  for (const Sizes s : {Sizes{4, 2, 2}, Sizes{16, 2, 2}, Sizes{64, 8, 8}, Sizes{256, 4, 16}, Sizes{4096, 32, 256}}) {
    SlicedFFT plain, vector;
    ASSERT_TRUE(plain.Setup(s.n, s.piece, s.step));
    ASSERT_TRUE(vector.Setup(s.n, s.piece, s.step));
    plain.UseVariant(simd::Variant::kPortable);
    vector.UseVariant(GetParam());
    for (bool upperHalfZero : {false, true}) {
      std::vector<double> want = RandomSignal(2 * s.n, static_cast<unsigned>(s.n) + upperHalfZero);
      // Every ninth value becomes a zero, negative where bit 1 of the index is set. Index 9 gives
      // 0.0 and index 18 gives -0.0.
      for (size_t i = 0; i < want.size(); i += 9) want[i] = (i & 2) ? -0.0 : 0.0;
      simd_test::GuardedBuffer<double> got(want, 2);
      for (int step = 0; step < plain.StepCount(); ++step) {
        plain.ForwardStep(want.data(), step, upperHalfZero);
        vector.ForwardStep(got.data(), step, upperHalfZero);
        // The check runs after every step, so a failure names the first step that differs.
        ASSERT_EQ(simd_test::BitsOf(got.data(), got.size()), simd_test::BitsOf(want.data(), want.size()))
            << "forward, n " << s.n << ", step " << step;
      }
      for (int step = 0; step < plain.StepCount(); ++step) {
        plain.InverseStep(want.data(), step);
        vector.InverseStep(got.data(), step);
        ASSERT_EQ(simd_test::BitsOf(got.data(), got.size()), simd_test::BitsOf(want.data(), want.size()))
            << "inverse, n " << s.n << ", step " << step;
      }
      ASSERT_TRUE(got.GuardsIntact()) << "n " << s.n;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Variants, SlicedFFTVariants, ::testing::ValuesIn(simd::kAllVariants),
                         simd_test::VariantName);

}  // namespace
