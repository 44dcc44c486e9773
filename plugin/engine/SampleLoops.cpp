/*
 * Per-sample block loops in two forms: plain scalar loops, and on x86 SSE2 forms that take two
 * doubles a step through unaligned loads and stores and hand any odd last sample to the plain
 * loop, so every n is covered. Variants lists the forms in a family built once; Best keeps the
 * family's chosen set in a static on its first call.
 */
#include "plugin/engine/SampleLoops.h"

#include <algorithm>
#include <cmath>
#include <limits>
#if defined(__x86_64__) || defined(__i386__)
#include <emmintrin.h>
#endif

namespace SampleLoops {

namespace {

constexpr double kLargest = std::numeric_limits<double>::max();

void ZeroNonFinitePlain(double* samples, int n) {
  for (int i = 0; i < n; ++i) {
    // A NaN fails every compare and an infinity exceeds the largest finite double, so writing the
    // test as a negated <= sends both to zero.
    if (!(std::fabs(samples[i]) <= kLargest)) samples[i] = 0.0;
  }
}

void ScaleAboveFloorPlain(double* samples, int n, double factor, double floor) {
  for (int i = 0; i < n; ++i) {
    const double y = samples[i] * factor;
    // A magnitude exactly at floor stays; only those strictly below it are zeroed.
    samples[i] = std::fabs(y) < floor ? 0.0 : y;
  }
}

void PushThroughPlain(double* slot, const double* in, double* out, int n) {
  for (int i = 0; i < n; ++i) {
    const double delayed = slot[i];
    // slot is read before it is overwritten and in[i] before out[i] is written, so the loop still
    // holds when out is in.
    slot[i] = in[i];
    out[i] = delayed;
  }
}

void MagnitudesPlain(const double* fft, int bins, double* magnitude) {
  for (int k = 0; k < bins; ++k) magnitude[k] = std::sqrt(fft[2 * k] * fft[2 * k] + fft[2 * k + 1] * fft[2 * k + 1]);
}

void RunningMeanPlain(double* average, const double* magnitude, int bins, int count) {
  const double older = count - 1.0;
  const bool weighted = count >= 2;
  // At count 3, an average of 2 and a magnitude of 5 give (2*2+5)/3 = 3; at count 1 the old
  // average is added unscaled, so the same 2 and 5 give 7.
  for (int k = 0; k < bins; ++k) average[k] = ((weighted ? average[k] * older : average[k]) + magnitude[k]) / count;
}

void HoldAndSmoothPlain(double* maximum, double* smoothed, const double* magnitude, int bins, double rise,
                        double fall) {
  for (int k = 0; k < bins; ++k) {
    const double m = magnitude[k];
    maximum[k] = std::max(maximum[k], m);
    const double c = m <= smoothed[k] ? fall : rise;
    // c is the share of the gap kept: with smoothed 1, magnitude 3 and rise 0.5, smoothed becomes
    // 3 - 2*0.5 = 2; a c of 0 jumps straight to the magnitude.
    smoothed[k] = m - (m - smoothed[k]) * c;
  }
}

#if defined(__x86_64__) || defined(__i386__)

#define BRIMLOW_LOOPS_SSE2 __attribute__((target("sse2")))

BRIMLOW_LOOPS_SSE2 inline __m128d Magnitude(__m128d v) {
  // Clearing the sign bit gives each lane's absolute value without a branch.
  return _mm_and_pd(v, _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffffLL)));
}

// Without a branch: a NaN compares false, so its mask clears it to +0.
BRIMLOW_LOOPS_SSE2 void ZeroNonFiniteSse2(double* samples, int n) {
  const __m128d largest = _mm_set1_pd(kLargest);
  int i = 0;
  for (; i + 2 <= n; i += 2) {
    const __m128d x = _mm_loadu_pd(samples + i);
    // The compare gives an all-ones mask for finite lanes and all zeros otherwise, so the AND
    // keeps the sample or writes +0 bits.
    _mm_storeu_pd(samples + i, _mm_and_pd(x, _mm_cmple_pd(Magnitude(x), largest)));
  }
  ZeroNonFinitePlain(samples + i, n - i);
}

// The same compare; a NaN is not below and stays.
BRIMLOW_LOOPS_SSE2 void ScaleAboveFloorSse2(double* samples, int n, double factor, double floor) {
  const __m128d f = _mm_set1_pd(factor), lowest = _mm_set1_pd(floor);
  int i = 0;
  for (; i + 2 <= n; i += 2) {
    const __m128d y = _mm_mul_pd(_mm_loadu_pd(samples + i), f);
    // Not-less-than is true for a NaN, so a NaN lane keeps its bits, as the scalar ternary keeps
    // it.
    _mm_storeu_pd(samples + i, _mm_and_pd(y, _mm_cmpnlt_pd(Magnitude(y), lowest)));
  }
  ScaleAboveFloorPlain(samples + i, n - i, factor, floor);
}

BRIMLOW_LOOPS_SSE2 void PushThroughSse2(double* slot, const double* in, double* out, int n) {
  int i = 0;
  for (; i + 2 <= n; i += 2) {
    const __m128d delayed = _mm_loadu_pd(slot + i), x = _mm_loadu_pd(in + i);
    _mm_storeu_pd(slot + i, x);
    _mm_storeu_pd(out + i, delayed);
  }
  PushThroughPlain(slot + i, in + i, out + i, n - i);
}

// The square root is rounded exactly as std::sqrt's.
BRIMLOW_LOOPS_SSE2 void MagnitudesSse2(const double* fft, int bins, double* magnitude) {
  int k = 0;
  for (; k + 2 <= bins; k += 2) {
    const __m128d a = _mm_loadu_pd(fft + 2 * k);      // re k, im k
    const __m128d b = _mm_loadu_pd(fft + 2 * k + 2);  // re k+1, im k+1
    // The unpacks gather the two bins' real parts into one register and their imaginary parts into
    // another.
    const __m128d re = _mm_unpacklo_pd(a, b);
    const __m128d im = _mm_unpackhi_pd(a, b);
    _mm_storeu_pd(magnitude + k, _mm_sqrt_pd(_mm_add_pd(_mm_mul_pd(re, re), _mm_mul_pd(im, im))));
  }
  MagnitudesPlain(fft + 2 * k, bins - k, magnitude + k);
}

BRIMLOW_LOOPS_SSE2 void RunningMeanSse2(double* average, const double* magnitude, int bins, int count) {
  const bool weighted = count >= 2;
  const __m128d c = _mm_set1_pd(count);
  const __m128d o = _mm_set1_pd(count - 1.0);
  int k = 0;
  for (; k + 2 <= bins; k += 2) {
    __m128d a = _mm_loadu_pd(average + k);
    // The old average is scaled by count - 1 only at a count of 2 or more, as in the plain loop.
    if (weighted) a = _mm_mul_pd(a, o);
    _mm_storeu_pd(average + k, _mm_div_pd(_mm_add_pd(a, _mm_loadu_pd(magnitude + k)), c));
  }
  RunningMeanPlain(average + k, magnitude + k, bins - k, count);
}

// maxpd(m, hold) keeps the hold on a tie or a NaN, as std::max(hold, m)
// does.
BRIMLOW_LOOPS_SSE2 void HoldAndSmoothSse2(double* maximum, double* smoothed, const double* magnitude, int bins,
                                          double rise, double fall) {
  const __m128d r = _mm_set1_pd(rise);
  const __m128d f = _mm_set1_pd(fall);
  int k = 0;
  for (; k + 2 <= bins; k += 2) {
    const __m128d m = _mm_loadu_pd(magnitude + k);
    _mm_storeu_pd(maximum + k, _mm_max_pd(m, _mm_loadu_pd(maximum + k)));
    const __m128d s = _mm_loadu_pd(smoothed + k);
    const __m128d falling = _mm_cmple_pd(m, s);
    // A bitwise select: fall in lanes where the magnitude is at or below the smoothed value, rise
    // elsewhere, so a NaN magnitude takes rise as in the plain loop.
    const __m128d c = _mm_or_pd(_mm_and_pd(falling, f), _mm_andnot_pd(falling, r));
    _mm_storeu_pd(smoothed + k, _mm_sub_pd(m, _mm_mul_pd(_mm_sub_pd(m, s), c)));
  }
  HoldAndSmoothPlain(maximum + k, smoothed + k, magnitude + k, bins - k, rise, fall);
}

#endif

}  // namespace

const simd::KernelFamily<Kernels>& Variants() {
  // Built once on first use; the SSE2 entry exists only in x86 builds, so elsewhere the portable
  // loops are the only variant.
  static const simd::KernelFamily<Kernels> family{
      {simd::Variant::kPortable,
       {ZeroNonFinitePlain, ScaleAboveFloorPlain, PushThroughPlain, MagnitudesPlain,
        RunningMeanPlain, HoldAndSmoothPlain}},
#if defined(__x86_64__) || defined(__i386__)
      {simd::Variant::kSse2,
       {ZeroNonFiniteSse2, ScaleAboveFloorSse2, PushThroughSse2, MagnitudesSse2,
        RunningMeanSse2, HoldAndSmoothSse2}},
#endif
  };
  return family;
}

const Kernels& Best() {
  // The choice is made on the first call and kept, so later calls from the audio path make no
  // selection.
  static const Kernels best = Variants().GetBest();
  return best;
}

}  // namespace SampleLoops
