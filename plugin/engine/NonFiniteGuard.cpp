#include "plugin/engine/NonFiniteGuard.h"

#include <cstring>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace {

// Integer steps on the bits: a float comparison would stall on the
// denormals a decaying tail passes through. With the sign cleared, a
// double's bits order as its magnitude does, NaN and infinity above every
// finite value; adding (kMagnitude - largest) carries into the sign bit
// exactly when the magnitude bits are above `largest`.
constexpr uint64_t kMagnitude = 0x7fffffffffffffffULL;

bool AllAtMostPlain(const double* samples, int n, uint64_t largest) {
  const uint64_t headroom = kMagnitude - largest;
  uint64_t carries = 0;
  for (int i = 0; i < n; ++i) {
    uint64_t bits;
    std::memcpy(&bits, samples + i, sizeof bits);
    carries |= (bits & kMagnitude) + headroom;
  }
  return (carries >> 63) == 0;
}

#if defined(__SSE2__)
bool AllAtMostSse2(const double* samples, int n, uint64_t largest) {
  const __m128i magnitude = _mm_set1_epi64x(static_cast<long long>(kMagnitude));
  const __m128i headroom = _mm_set1_epi64x(static_cast<long long>(kMagnitude - largest));
  // Two sums of carries, four samples a step, so the ors do not wait on
  // each other.
  __m128i a = _mm_setzero_si128(), b = _mm_setzero_si128();
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(samples + i));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(samples + i + 2));
    a = _mm_or_si128(a, _mm_add_epi64(_mm_and_si128(x, magnitude), headroom));
    b = _mm_or_si128(b, _mm_add_epi64(_mm_and_si128(y, magnitude), headroom));
  }
  // The lanes' sign bits are the carries.
  if (_mm_movemask_pd(_mm_castsi128_pd(_mm_or_si128(a, b))) != 0) return false;
  return AllAtMostPlain(samples + i, n - i, largest);
}
#endif

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2"))) bool AllAtMostAvx2(const double* samples, int n, uint64_t largest) {
  const __m256i magnitude = _mm256_set1_epi64x(static_cast<long long>(kMagnitude));
  const __m256i headroom = _mm256_set1_epi64x(static_cast<long long>(kMagnitude - largest));
  __m256i a = _mm256_setzero_si256(), b = _mm256_setzero_si256();
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(samples + i));
    const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(samples + i + 4));
    a = _mm256_or_si256(a, _mm256_add_epi64(_mm256_and_si256(x, magnitude), headroom));
    b = _mm256_or_si256(b, _mm256_add_epi64(_mm256_and_si256(y, magnitude), headroom));
  }
  if (_mm256_movemask_pd(_mm256_castsi256_pd(_mm256_or_si256(a, b))) != 0) return false;
  return AllAtMostPlain(samples + i, n - i, largest);
}
#endif

const NonFiniteGuard::Scan& Best() {
  static const NonFiniteGuard::Scan best = NonFiniteGuard::Variants().GetBest();
  return best;
}

// Samples beyond the largest float, set to it with their sign; how many.
int64_t Limit(double* samples, int n, double largest) {
  int64_t limited = 0;
  for (int i = 0; i < n; ++i) {
    if (samples[i] > largest) {
      samples[i] = largest;
      ++limited;
    } else if (samples[i] < -largest) {
      samples[i] = -largest;
      ++limited;
    }
  }
  return limited;
}

}  // namespace

const simd::KernelFamily<NonFiniteGuard::Scan>& NonFiniteGuard::Variants() {
  static const simd::KernelFamily<Scan> family{
      {simd::Variant::kPortable, AllAtMostPlain},
#if defined(__SSE2__)
      {simd::Variant::kSse2, AllAtMostSse2},
#endif
#if defined(__x86_64__) || defined(__i386__)
      {simd::Variant::kAvx2, AllAtMostAvx2},
#endif
  };
  return family;
}

bool NonFiniteGuard::AllFinite(const double* samples, int n) { return Best()(samples, n, kLargestDouble); }

bool NonFiniteGuard::AllWithinFloatRange(const double* samples, int n) { return Best()(samples, n, kLargestFloat); }

bool NonFiniteGuard::Silence(double* first, double* second, int n) {
  if (n < 1) return false;
  if (AllFinite(first, n) && (!second || AllFinite(second, n))) return false;
  std::memset(first, 0, sizeof(double) * static_cast<size_t>(n));
  if (second) std::memset(second, 0, sizeof(double) * static_cast<size_t>(n));
  Add(mSilencedBlocks, 1);
  return true;
}

bool NonFiniteGuard::LimitToFloat(double* first, double* second, int n) {
  if (n < 1) return false;
  // The steady path: one scan per channel, as Silence pays.
  if (AllWithinFloatRange(first, n) && (!second || AllWithinFloatRange(second, n))) return false;
  if (Silence(first, second, n)) return true;
  double largest;
  std::memcpy(&largest, &kLargestFloat, sizeof largest);
  int64_t limited = Limit(first, n, largest);
  if (second) limited += Limit(second, n, largest);
  Add(mLimitedSamples, limited);
  return true;
}
