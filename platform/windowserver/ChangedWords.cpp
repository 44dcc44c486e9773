#include "platform/windowserver/ChangedWords.h"

#include <cstddef>
#include <cstring>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace platform {

namespace {

void StoreChangedWordsFrom(const uint8_t* in, uint8_t* out, int i, int n, uint32_t keep, int* first, int* last) {
  for (; i < n; ++i) {
    uint32_t word, old;
    std::memcpy(&word, in + static_cast<size_t>(i) * 4, 4);
    std::memcpy(&old, out + static_cast<size_t>(i) * 4, 4);
    word &= keep;
    if (word == old) continue;
    std::memcpy(out + static_cast<size_t>(i) * 4, &word, 4);
    if (*first > i) *first = i;
    *last = i;
  }
}

void StoreChangedWordsPlain(const uint8_t* in, uint8_t* out, int n, uint32_t keep, int* first, int* last) {
  StoreChangedWordsFrom(in, out, 0, n, keep, first, last);
}

#if defined(__x86_64__) || defined(__i386__)
// Four words a step from i on; answers where it stopped.
__attribute__((target("sse2"))) int StoreChangedWordsSse2Steps(const uint8_t* in, uint8_t* out, int i, int n,
                                                                uint32_t keep, int* first, int* last) {
  const __m128i mask = _mm_set1_epi32(static_cast<int>(keep));
  for (; i + 4 <= n; i += 4) {
    const size_t at = static_cast<size_t>(i) * 4;
    const __m128i p = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + at)), mask);
    __m128i* o = reinterpret_cast<__m128i*>(out + at);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(p, _mm_loadu_si128(o))) == 0xffff) continue;
    _mm_storeu_si128(o, p);
    if (*first > i) *first = i;
    *last = i + 3;
  }
  return i;
}

void StoreChangedWordsSse2(const uint8_t* in, uint8_t* out, int n, uint32_t keep, int* first, int* last) {
  const int i = StoreChangedWordsSse2Steps(in, out, 0, n, keep, first, last);
  StoreChangedWordsFrom(in, out, i, n, keep, first, last);
}

// Eight words a step.
__attribute__((target("avx2"))) void StoreChangedWordsAvx2(const uint8_t* in, uint8_t* out, int n, uint32_t keep,
                                                            int* first, int* last) {
  const __m256i mask = _mm256_set1_epi32(static_cast<int>(keep));
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const size_t at = static_cast<size_t>(i) * 4;
    const __m256i p = _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + at)), mask);
    __m256i* o = reinterpret_cast<__m256i*>(out + at);
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(p, _mm256_loadu_si256(o))) == -1) continue;
    _mm256_storeu_si256(o, p);
    if (*first > i) *first = i;
    *last = i + 7;
  }
  i = StoreChangedWordsSse2Steps(in, out, i, n, keep, first, last);
  StoreChangedWordsFrom(in, out, i, n, keep, first, last);
}
#endif

}  // namespace

const simd::KernelFamily<ChangedWordsKernel>& ChangedWordsVariants() {
  static const simd::KernelFamily<ChangedWordsKernel> family{
      {simd::Variant::kPortable, StoreChangedWordsPlain},
#if defined(__x86_64__) || defined(__i386__)
      {simd::Variant::kSse2, StoreChangedWordsSse2},
      {simd::Variant::kAvx2, StoreChangedWordsAvx2},
#endif
  };
  return family;
}

void StoreChangedWords(const uint8_t* in, uint8_t* out, int n, uint32_t keep, int* first, int* last) {
  static const ChangedWordsKernel kBest = ChangedWordsVariants().GetBest();
  kBest(in, out, n, keep, first, last);
}

}  // namespace platform
