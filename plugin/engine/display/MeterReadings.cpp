/*
 * Builds the meter sample loops twice, as plain loops and, on x86, as SSE2 loops, and offers both
 * as a kernel family. FirstOver scans for the first reading over a threshold. ReadingsOf forms
 * each frame's reading and the block's peak, specialised by template on mid/side, on whether a
 * right channel is present and on the channel selection, so Make fills all twelve reading slots
 * plus the scan.
 */
#include "plugin/engine/display/MeterReadings.h"

#include <algorithm>
#include <cmath>
#if defined(__x86_64__) || defined(__i386__)
#include <emmintrin.h>
#endif

namespace MeterReadings {

namespace {

template <bool kSse2>
int FirstOver(const double* v, int n, double e) {
  int i = 0;
#if defined(__x86_64__) || defined(__i386__)
  if constexpr (kSse2) {
    const __m128d ev = _mm_set1_pd(e);
    // Eight values per pass with their comparisons ORed; a hit breaks at the start of that group
    // and the scalar loop finds the exact index, e.g. n = 20 and only v[10] over e: the pass at i
    // = 8 hits, and the scalar loop returns 10.
    for (; i + 8 <= n; i += 8) {
      const __m128d a = _mm_or_pd(_mm_cmpgt_pd(_mm_loadu_pd(v + i), ev), _mm_cmpgt_pd(_mm_loadu_pd(v + i + 2), ev));
      const __m128d b =
          _mm_or_pd(_mm_cmpgt_pd(_mm_loadu_pd(v + i + 4), ev), _mm_cmpgt_pd(_mm_loadu_pd(v + i + 6), ev));
      if (_mm_movemask_pd(_mm_or_pd(a, b))) break;
    }
  }
#endif
  for (; i < n; ++i) {
    if (v[i] > e) return i;
  }
  return n;
}

// std::max(|l|, |r|) gives |l| when either is NaN, and a NaN never enters
// the sample peak, so the block's maximum ignoring NaN is what the frame
// steps would fold into it. kSelect: 0 both channels, 1 left only, 2 right
// only; the choices are template arguments so that the loop has none.
template <bool kSse2, bool kMidSide, bool kRight, int kSelect>
double ReadingsOf(const double* left, const double* right, int n, double* v) {
  constexpr bool leftOnly = kSelect == 1, rightOnly = kSelect == 2;
  int i = 0;
  double peak = 0.0;
#if defined(__x86_64__) || defined(__i386__)
  if constexpr (kSse2) {
    // Clearing the sign bit gives the magnitude, as fabs does.
    const __m128d absMask = _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffffLL));
    const __m128d half = _mm_set1_pd(0.5), zero = _mm_setzero_pd();
    __m128d peaks = zero;
    for (; i + 2 <= n; i += 2) {
      __m128d l = _mm_loadu_pd(left + i);
      __m128d r = kRight ? _mm_loadu_pd(right + i) : zero;
      if (kMidSide) {
        const __m128d mid = _mm_mul_pd(_mm_add_pd(l, r), half);
        r = _mm_mul_pd(_mm_sub_pd(l, r), half);
        l = mid;
      }
      l = _mm_and_pd(l, absMask);
      r = _mm_and_pd(r, absMask);
      // maxpd gives its second operand unless the first is greater.
      const __m128d m = _mm_max_pd(r, l);
      // m goes first, so a NaN m is never greater and leaves peaks as it was.
      peaks = _mm_max_pd(m, peaks);
      // For right only, zero as the second operand turns a NaN into 0, as the scalar (0.0 < r ? r
      // : 0.0) does.
      _mm_storeu_pd(v + i, leftOnly ? l : rightOnly ? _mm_max_pd(r, zero) : m);
    }
    // Folds the two lanes; the scalar tail goes on from this peak.
    peak = std::max(_mm_cvtsd_f64(peaks), _mm_cvtsd_f64(_mm_unpackhi_pd(peaks, peaks)));
  }
#endif
  // The odd last frame here, or every frame in the portable form.
  for (; i < n; ++i) {
    double l = left[i], r = kRight ? right[i] : 0.0;
    if (kMidSide) {
      const double mid = (l + r) * 0.5;
      r = (l - r) * 0.5;
      l = mid;
    }
    l = std::fabs(l);
    r = std::fabs(r);
    const double m = std::max(l, r);
    if (m > peak) peak = m;
    v[i] = leftOnly ? l : rightOnly ? (0.0 < r ? r : 0.0) : m;
  }
  return peak;
}

template <bool kSse2, bool kMidSide, bool kRight>
void Fill(Kernels& k) {
  k.readings[kMidSide][kRight][0] = ReadingsOf<kSse2, kMidSide, kRight, 0>;
  k.readings[kMidSide][kRight][1] = ReadingsOf<kSse2, kMidSide, kRight, 1>;
  k.readings[kMidSide][kRight][2] = ReadingsOf<kSse2, kMidSide, kRight, 2>;
}

template <bool kSse2>
Kernels Make() {
  Kernels k{};
  k.firstOver = FirstOver<kSse2>;
  Fill<kSse2, false, false>(k);
  Fill<kSse2, false, true>(k);
  Fill<kSse2, true, false>(k);
  Fill<kSse2, true, true>(k);
  return k;
}

}  // namespace

const simd::KernelFamily<Kernels>& Variants() {
  static const simd::KernelFamily<Kernels> family{
      {simd::Variant::kPortable, Make<false>()},
#if defined(__x86_64__) || defined(__i386__)
      {simd::Variant::kSse2, Make<true>()},
#endif
  };
  return family;
}

// Chosen on the first call and kept for the life of the process.
const Kernels& Best() {
  static const Kernels best = Variants().GetBest();
  return best;
}

}  // namespace MeterReadings
