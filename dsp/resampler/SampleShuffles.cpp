/*
 * Moves doubles for the resampler in three patterns: every second sample, two streams interleaved,
 * and the first two of each four. On x86, each pattern's SSE2 form does the bulk in vector steps.
 * It then hands the rest to the plain loop, starting at the offset where the steps stopped. Best()
 * keeps the set that the family picks.
 */
#include "dsp/resampler/SampleShuffles.h"

#if defined(__x86_64__) || defined(__i386__)
#include <emmintrin.h>
#endif

namespace SampleShuffles {

namespace {

void EverySecondPlain(const double* x, double* to, int32_t n) {
  for (int32_t i = 0; i < n; ++i) to[i] = x[2 * i];
}

void InterleavePlain(const double* even, const double* odd, double* to, int64_t pairs) {
  for (int64_t j = 0; j < pairs; ++j) {
    to[2 * j] = even[j];
    to[2 * j + 1] = odd[j];
  }
}

void PairsOfFourPlain(const double* from, double* to, int32_t count) {
  for (int32_t r = 0; r < count; ++r) {
    to[2 * r] = from[4 * r];
    to[2 * r + 1] = from[4 * r + 1];
  }
}

#if defined(__x86_64__) || defined(__i386__)

// Two stores of two a step. A step's last load reaches one sample past the
// last it keeps, so the final step is left to the plain loop: that sample
// may lie past the input.
__attribute__((target("sse2"))) void EverySecondSse2(const double* x, double* to, int32_t n) {
  int32_t i = 0;
  // With n = 8, only i = 0 passes i + 4 < n. That step loads x[0..7], and the plain loop then
  // takes to[4..7] from x[8], x[10], x[12] and x[14].
  for (; i + 4 < n; i += 4) {
    const __m128d a = _mm_loadu_pd(x + 2 * i), b = _mm_loadu_pd(x + 2 * i + 2);
    const __m128d c = _mm_loadu_pd(x + 2 * i + 4), e = _mm_loadu_pd(x + 2 * i + 6);
    _mm_storeu_pd(to + i, _mm_unpacklo_pd(a, b));
    _mm_storeu_pd(to + i + 2, _mm_unpacklo_pd(c, e));
  }
  EverySecondPlain(x + 2 * i, to + i, n - i);
}

__attribute__((target("sse2"))) void InterleaveSse2(const double* even, const double* odd, double* to,
                                                     int64_t pairs) {
  int64_t j = 0;
  // With pairs = 5, the steps cover j = 0 and j = 2. Each step stores (even[j], odd[j]) and then
  // (even[j + 1], odd[j + 1]); j = 4 goes to the plain loop.
  for (; j + 2 <= pairs; j += 2) {
    const __m128d e = _mm_loadu_pd(even + j), o = _mm_loadu_pd(odd + j);
    _mm_storeu_pd(to + 2 * j, _mm_unpacklo_pd(e, o));
    _mm_storeu_pd(to + 2 * j + 2, _mm_unpackhi_pd(e, o));
  }
  InterleavePlain(even + j, odd + j, to + 2 * j, pairs - j);
}

__attribute__((target("sse2"))) void PairsOfFourSse2(const double* from, double* to, int32_t count) {
  // Each row's two kept samples sit next to each other, so one unaligned load and one store move
  // them.
  for (int32_t r = 0; r < count; ++r) _mm_storeu_pd(to + 2 * r, _mm_loadu_pd(from + 4 * r));
}

#endif

}  // namespace

const simd::KernelFamily<Kernels>& Variants() {
  static const simd::KernelFamily<Kernels> family{
      {simd::Variant::kPortable, {EverySecondPlain, InterleavePlain, PairsOfFourPlain}},
#if defined(__x86_64__) || defined(__i386__)
      {simd::Variant::kSse2, {EverySecondSse2, InterleaveSse2, PairsOfFourSse2}},
#endif
  };
  return family;
}

const Kernels& Best() {
  // Chosen once, on the first call, and copied, so later calls skip the family lookup.
  static const Kernels best = Variants().GetBest();
  return best;
}

}  // namespace SampleShuffles
