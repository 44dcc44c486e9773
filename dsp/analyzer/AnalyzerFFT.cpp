/*
 * Runs a forward real FFT of n doubles as a complex transform of n/2 points. Plan builds three
 * tables once per length: the bit-reversal swap pairs, each pass's twiddle factors, and the
 * factors for the real split. Forward then swaps the data, runs the selected pass kernel over it,
 * and unpacks the result into n + 2 doubles. The plain and SSE2 pass kernels are the same Passes
 * template, built with the Scalar or the Sse2 butterfly. Forward works only after Plan has
 * succeeded for the same n.
 */
#include "dsp/analyzer/AnalyzerFFT.h"

#include <cmath>
#include <new>
#include <utility>

#include "simd/TargetRegion.h"

#ifdef BRIMLOW_SIMD_X86
#include <emmintrin.h>
#endif

namespace {

constexpr double kPi = 3.14159265358979323846;

bool IsPowerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

namespace plain {

// The passes' own arithmetic (x - y is x + -y, and -(a b) is (-a) b,
// exactly), one double at a time.
struct Scalar {
  // Computes t = w·b with w = (f[0], f[3]) = (wr, wi), then stores b = a − t and a = a + t.
  __attribute__((always_inline)) static inline void Butterfly(double* pa, double* pb, const double* f) {
    const double wr = f[0], wi = f[3];
    const double tr = wr * pb[0] - wi * pb[1];
    const double ti = wr * pb[1] + wi * pb[0];
    pb[0] = pa[0] - tr;
    pb[1] = pa[1] - ti;
    pa[0] += tr;
    pa[1] += ti;
  }
};

#include "dsp/analyzer/AnalyzerFFTPasses.h"

}  // namespace plain

#ifdef BRIMLOW_SIMD_X86
BRIMLOW_SIMD_BEGIN_SSE2
namespace sse2 {

// One butterfly a register.
struct Sse2 {
  __attribute__((always_inline)) static inline void Butterfly(double* pa, double* pb, const double* f) {
    const __m128d b = _mm_loadu_pd(pb);
    const __m128d a = _mm_loadu_pd(pa);
    // With f = (wr, wr, −wi, wi), lane 0 is wr·b0 − wi·b1 and lane 1 is wr·b1 + wi·b0, the scalar
    // tr and ti.
    const __m128d swapped = _mm_shuffle_pd(b, b, 1);
    const __m128d t = _mm_add_pd(_mm_mul_pd(_mm_loadu_pd(f), b), _mm_mul_pd(_mm_loadu_pd(f + 2), swapped));
    _mm_storeu_pd(pb, _mm_sub_pd(a, t));
    _mm_storeu_pd(pa, _mm_add_pd(a, t));
  }
};

#include "dsp/analyzer/AnalyzerFFTPasses.h"

}  // namespace sse2
BRIMLOW_SIMD_END
#endif

}  // namespace

const simd::KernelFamily<AnalyzerFFT::PassKernel>& AnalyzerFFT::PassVariants() {
  static const simd::KernelFamily<PassKernel> family{
      {simd::Variant::kPortable, plain::Passes<plain::Scalar>},
#ifdef BRIMLOW_SIMD_X86
      {simd::Variant::kSse2, sse2::Passes<sse2::Sse2>},
#endif
  };
  return family;
}

void AnalyzerFFT::UseVariant(simd::Variant variant) { mPasses = PassVariants().Get(variant); }

bool AnalyzerFFT::Plan(int n) {
  // Rejecting an n also clears mLength, so Forward refuses the old length as well.
  if (n < 4 || !IsPowerOfTwo(n)) {
    mLength = 0;
    return false;
  }
  if (n == mLength) return true;
  // Held at zero while the tables are rebuilt, so a failed allocation leaves nothing planned.
  mLength = 0;
  const int points = n / 2;
  const int len = 2 * points;
  try {
    mSwaps.clear();
    // The indices count doubles over points complex values. For n = 8 (points 4), the only pair
    // stored is (2, 4), which swaps points 1 and 2.
    for (int i = 0, j = 0; i < len; i += 2) {
      if (j > i) {
        mSwaps.push_back(i);
        mSwaps.push_back(j);
      }
      int m = points;
      while (m >= 2 && j >= m) {
        j -= m;
        m >>= 1;
      }
      j += m;
    }
    // The recurrences of the transform, run here once: the same values.
    mTwiddles.clear();
    // Each pass adds half/2 entries of four doubles, 2·half in all, which is the step Passes takes
    // through w. The rotation recurrence uses wpr = cos θ − 1.
    for (int half = 2; half < len; half <<= 1) {
      const double theta = 2.0 * kPi / half;
      const double s = std::sin(0.5 * theta);
      const double wpr = -2.0 * s * s;
      const double wpi = std::sin(theta);
      double wr = 1.0;
      double wi = 0.0;
      for (int m = 0; m < half; m += 2) {
        mTwiddles.insert(mTwiddles.end(), {wr, wr, -wi, wi});
        const double t = wr;
        wr += t * wpr - wi * wpi;
        wi += wi * wpr + t * wpi;
      }
    }
    mSplit.clear();
    const double theta = kPi / points;
    const double s = std::sin(0.5 * theta);
    const double wpr = -2.0 * s * s;
    const double wpi = std::sin(theta);
    // Begins at angle θ, not 0, because k runs from 1.
    double wr = 1.0 + wpr;
    double wi = wpi;
    for (int k = 1; k < n / 4; ++k) {
      mSplit.push_back(wr);
      mSplit.push_back(wi);
      const double t = wr;
      wr += t * wpr - wi * wpi;
      wi += wi * wpr + t * wpi;
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  mLength = n;
  return true;
}

bool AnalyzerFFT::Forward(double* data, int n) const {
  // n == 0 refuses the unplanned state, where mLength is 0.
  if (n != mLength || n == 0) return false;
  const int len = n;  // doubles of the half-length complex transform
  for (size_t k = 0; k < mSwaps.size(); k += 2) {
    const int i = mSwaps[k], j = mSwaps[k + 1];
    std::swap(data[i], data[j]);
    std::swap(data[i + 1], data[j + 1]);
  }

  mPasses(data, len, mTwiddles.data());

  const int half = n / 2;
  const double c2 = -0.5;
  const double* f = mSplit.data();
  // Each step combines bins k and half − k in place.
  for (int k = 1; k < n / 4; ++k, f += 2) {
    const double wr = f[0], wi = f[1];
    const int i1 = 2 * k;
    const int i3 = 2 * (half - k);
    const double h1r = 0.5 * (data[i1] + data[i3]);
    const double h1i = 0.5 * (data[i1 + 1] - data[i3 + 1]);
    const double h2r = -c2 * (data[i1 + 1] + data[i3 + 1]);
    const double h2i = c2 * (data[i1] - data[i3]);
    data[i1] = h1r + wr * h2r - wi * h2i;
    data[i1 + 1] = h1i + wr * h2i + wi * h2r;
    data[i3] = h1r - wr * h2r + wi * h2i;
    data[i3 + 1] = -h1i + wr * h2i + wi * h2r;
  }
  // DC goes to data[0] and Nyquist to data[n], both with a zero imaginary part, so data must hold
  // n + 2 doubles.
  const double re = data[0];
  const double im = data[1];
  data[0] = re + im;
  data[n] = re - im;
  data[1] = 0.0;
  data[n + 1] = 0.0;
  return true;
}
