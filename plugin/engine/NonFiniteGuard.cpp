#include "plugin/engine/NonFiniteGuard.h"

#include <cstring>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace {

// A double is NaN or infinite exactly when its exponent bits are all set;
// adding one to the exponent field then carries into the sign bit, and
// only then. Integer steps: a float subtraction (x - x is NaN only for
// them) would stall on the denormals a decaying tail passes through.
constexpr uint64_t kExponent = 0x7ff0000000000000ULL;
constexpr uint64_t kExponentOne = 0x0010000000000000ULL;

bool AllFinitePlain(const double* samples, int n) {
  uint64_t carries = 0;
  for (int i = 0; i < n; ++i) {
    uint64_t bits;
    std::memcpy(&bits, samples + i, sizeof bits);
    carries |= (bits & kExponent) + kExponentOne;
  }
  return (carries >> 63) == 0;
}

#if defined(__SSE2__)
bool AllFiniteSse2(const double* samples, int n) {
  const __m128i exponent = _mm_set1_epi64x(static_cast<long long>(kExponent));
  const __m128i one = _mm_set1_epi64x(static_cast<long long>(kExponentOne));
  // Two sums of carries, four samples a step, so the ors do not wait on
  // each other.
  __m128i a = _mm_setzero_si128(), b = _mm_setzero_si128();
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(samples + i));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(samples + i + 2));
    a = _mm_or_si128(a, _mm_add_epi64(_mm_and_si128(x, exponent), one));
    b = _mm_or_si128(b, _mm_add_epi64(_mm_and_si128(y, exponent), one));
  }
  // The lanes' sign bits are the carries.
  if (_mm_movemask_pd(_mm_castsi128_pd(_mm_or_si128(a, b))) != 0) return false;
  return AllFinitePlain(samples + i, n - i);
}
#endif

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2"))) bool AllFiniteAvx2(const double* samples, int n) {
  const __m256i exponent = _mm256_set1_epi64x(static_cast<long long>(kExponent));
  const __m256i one = _mm256_set1_epi64x(static_cast<long long>(kExponentOne));
  __m256i a = _mm256_setzero_si256(), b = _mm256_setzero_si256();
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(samples + i));
    const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(samples + i + 4));
    a = _mm256_or_si256(a, _mm256_add_epi64(_mm256_and_si256(x, exponent), one));
    b = _mm256_or_si256(b, _mm256_add_epi64(_mm256_and_si256(y, exponent), one));
  }
  if (_mm256_movemask_pd(_mm256_castsi256_pd(_mm256_or_si256(a, b))) != 0) return false;
  return AllFinitePlain(samples + i, n - i);
}
#endif

}  // namespace

const simd::KernelFamily<NonFiniteGuard::Scan>& NonFiniteGuard::Variants() {
  static const simd::KernelFamily<Scan> family{
      {simd::Variant::kPortable, AllFinitePlain},
#if defined(__SSE2__)
      {simd::Variant::kSse2, AllFiniteSse2},
#endif
#if defined(__x86_64__) || defined(__i386__)
      {simd::Variant::kAvx2, AllFiniteAvx2},
#endif
  };
  return family;
}

bool NonFiniteGuard::AllFinite(const double* samples, int n) {
  static const Scan best = Variants().GetBest();
  return best(samples, n);
}

bool NonFiniteGuard::Silence(double* first, double* second, int n) {
  if (n < 1) return false;
  if (AllFinite(first, n) && (!second || AllFinite(second, n))) return false;
  std::memset(first, 0, sizeof(double) * static_cast<size_t>(n));
  if (second) std::memset(second, 0, sizeof(double) * static_cast<size_t>(n));
  mSilencedBlocks.store(mSilencedBlocks.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  return true;
}
