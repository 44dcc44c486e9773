#include "dsp/resampler/RealFFTPairPasses.h"

#include <gtest/gtest.h>

#include "dsp/resampler/RealFFTWithTables.h"
#include "tests/dsp/RandomSignal.h"
#include "tests/simd/GuardedBuffer.h"
#include "tests/simd/VariantTestSupport.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// One radix-4 pass over m points (re A, re B, im A, im B) with partners s
// apart, each lane through the scalar butterfly written out on doubles.
void ScalarPass(double* z, int m, int s, const double* w, double sign) {
  for (int g = 0; g < m / (4 * s); ++g) {
    const RealFFTDetail::GroupTwiddleValues t(g, w, sign);
    for (int k = 0; k < s; ++k) {
      for (int l = 0; l < 2; ++l) {
        double* pa = z + 4 * (g * 4 * s + k) + l;
        double* pb = pa + 4 * s;
        double* pc = pb + 4 * s;
        double* pd = pc + 4 * s;
        const double ar = pa[0] + pb[0], ai = pa[2] + pb[2];
        const double xr = pa[0] - pb[0], xi = pa[2] - pb[2];
        const double br = t.w1r * xr - t.w1i * xi, bi = t.w1r * xi + t.w1i * xr;
        const double cr = pc[0] + pd[0], ci = pc[2] + pd[2];
        const double yr = pc[0] - pd[0], yi = pc[2] - pd[2];
        const double dr = t.w3r * yr - t.w3i * yi, di = t.w3r * yi + t.w3i * yr;
        pa[0] = ar + cr;
        pa[2] = ai + ci;
        pb[0] = br + dr;
        pb[2] = bi + di;
        const double er = ar - cr, ei = ai - ci;
        const double fr = br - dr, fi = bi - di;
        pc[0] = t.w2r * er - t.w2i * ei;
        pc[2] = t.w2r * ei + t.w2i * er;
        pd[0] = t.w2r * fr - t.w2i * fi;
        pd[2] = t.w2r * fi + t.w2i * fr;
      }
    }
  }
}

std::vector<uint64_t> Bits(const std::vector<double>& v) {
  std::vector<uint64_t> b(v.size());
  std::memcpy(b.data(), v.data(), v.size() * sizeof(double));
  return b;
}

// A work area's tables for size n, made on first use.
struct Tables {
  explicit Tables(int n) : ip(static_cast<size_t>(RealFFTWorkAreaIpSize(n)), 0), w(static_cast<size_t>(n / 2)) {}
  std::vector<int> ip;
  std::vector<double> w;
};

// Exact zeros of either sign among noise: the signs must survive as the
// one-channel transform leaves them.
std::vector<double> NoiseWithZeros(int n, unsigned seed) {
  std::vector<double> v = RandomSignal(n, seed);
  for (int i = 0; i < n; i += 5) v[static_cast<size_t>(i)] = (i & 1) ? -0.0 : 0.0;
  return v;
}

using RealFFTDetail::PairVariants;

class RealFFTPairVariants : public ::testing::TestWithParam<simd::Variant> {};

// Each radix-4 pass leaves every double of the points bit for bit as the
// scalar butterflies do, in both directions, at every stride, with exact
// zeros of either sign among the inputs and twiddles.
TEST_P(RealFFTPairVariants, PassesEqualTheScalarPassBitForBit) {
  SIMD_SKIP_UNLESS_AVAILABLE(PairVariants(), GetParam());
  const auto pass = PairVariants().Get(GetParam()).radix4Pass;
  for (int m : {4, 16, 32, 256, 2048}) {
    for (int s = 1; s < m; s <<= 2) {
      for (double sign : {1.0, -1.0}) {
        const unsigned seed = static_cast<unsigned>(m * 8 + s);
        std::vector<double> points = RandomSignal(4 * m, seed);
        for (size_t i = 0; i < points.size(); i += 7) points[i] = (i & 8) ? -0.0 : 0.0;
        std::vector<double> w = RandomSignal(m, seed + 1);
        w[2] = 0.0;
        if (m > 4) w[5] = -0.0;
        std::vector<double> want = points;
        simd_test::GuardedBuffer<double> got(points, 2);  // SampleLanes needs 16-byte alignment
        ScalarPass(want.data(), m, s, w.data(), sign);
        pass(got.data(), m, s, w.data(), sign);
        ASSERT_EQ(Bits(got.Values()), Bits(want)) << "m " << m << ", s " << s << ", sign " << sign;
        ASSERT_TRUE(got.GuardsIntact()) << "m " << m << ", s " << s;
      }
    }
  }
}

// Two sequences side by side, forward and inverse, with the reordering
// counted or read from a table: each lane bit for bit what the one-channel
// transform gives that sequence alone.
TEST_P(RealFFTPairVariants, TwoChannelTransformEqualsTheOneChannelTransformBitForBit) {
  SIMD_SKIP_UNLESS_AVAILABLE(PairVariants(), GetParam());
  for (int n = 4; n <= 16384; n *= 2) {
    std::vector<int32_t> table(static_cast<size_t>(n / 2));
    MakeBitReverseTable(n / 2, table.data());
    const std::vector<double> x = NoiseWithZeros(n, 5u * n), y = RandomSignal(n, 5u * n + 1);
    for (int direction : {1, -1}) {
      const int32_t* const tableData = table.data();
      for (const int32_t* reorder : {static_cast<const int32_t*>(nullptr), tableData}) {
        Tables one(n), two(n);
        std::vector<double> wantX = x, wantY = y;
        RealFFTWithTables(n, direction, wantX.data(), one.ip.data(), one.w.data());
        RealFFTWithTables(n, direction, wantY.data(), one.ip.data(), one.w.data());
        simd_test::GuardedBuffer<double> lanes(2 * static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
          lanes[2 * i] = x[i];
          lanes[2 * i + 1] = y[i];
        }
        RealFFTTwoWithTablesWith(GetParam(), n, direction, lanes.data(), two.ip.data(), two.w.data(), reorder);
        std::vector<double> gotX(static_cast<size_t>(n)), gotY(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
          gotX[i] = lanes[2 * i];
          gotY[i] = lanes[2 * i + 1];
        }
        ASSERT_EQ(Bits(gotX), Bits(wantX)) << "n " << n << ", direction " << direction;
        ASSERT_EQ(Bits(gotY), Bits(wantY)) << "n " << n << ", direction " << direction;
        ASSERT_TRUE(lanes.GuardsIntact()) << "n " << n;
      }
    }
  }
}

// A block of filtering for two channels (forward, product, inverse) gives
// each channel what the one-channel steps give it; asked for the first
// half only, that half is still exact and nothing past either channel or
// the work area is written.
TEST_P(RealFFTPairVariants, FilterPairEqualsTheOneChannelStepsBitForBit) {
  SIMD_SKIP_UNLESS_AVAILABLE(PairVariants(), GetParam());
  for (int n = 4; n <= 16384; n *= 2) {
    std::vector<int32_t> table(static_cast<size_t>(n / 2));
    MakeBitReverseTable(n / 2, table.data());
    const std::vector<double> x = NoiseWithZeros(n, 3u * n), y = RandomSignal(n, 3u * n + 1);
    std::vector<double> spectrum = RandomSignal(n, 3u * n + 2);
    for (int i = 0; i < n; i += 3) spectrum[static_cast<size_t>(i)] = -0.0;
    Tables one(n);
    std::vector<double> wantX = x, wantY = y;
    for (std::vector<double>* v : {&wantX, &wantY}) {
      RealFFTWithTables(n, 1, v->data(), one.ip.data(), one.w.data());
      MultiplyPackedSpectrum(n, v->data(), spectrum.data());
      RealFFTWithTables(n, -1, v->data(), one.ip.data(), one.w.data());
    }
    for (bool firstHalfOnly : {false, true}) {
      Tables two(n);
      simd_test::GuardedBuffer<double> gotX(x), gotY(y, 6), work(4 * static_cast<size_t>(n));
      FilterPairWithTablesWith(GetParam(), n, gotX.data(), gotY.data(), spectrum.data(), two.ip.data(),
                               two.w.data(), table.data(), work.data(), firstHalfOnly);
      const size_t kept = firstHalfOnly ? static_cast<size_t>(n / 2) : static_cast<size_t>(n);
      std::vector<double> a = gotX.Values(), b = gotY.Values(), wa = wantX, wb = wantY;
      for (std::vector<double>* v : {&a, &b, &wa, &wb}) v->resize(kept);
      ASSERT_EQ(Bits(a), Bits(wa)) << "first channel, n " << n << ", first half only " << firstHalfOnly;
      ASSERT_EQ(Bits(b), Bits(wb)) << "second channel, n " << n << ", first half only " << firstHalfOnly;
      ASSERT_TRUE(gotX.GuardsIntact() && gotY.GuardsIntact() && work.GuardsIntact()) << "n " << n;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Variants, RealFFTPairVariants, ::testing::ValuesIn(simd::kAllVariants),
                         simd_test::VariantName);

}  // namespace
