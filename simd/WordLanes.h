#pragma once

// Registers of 32-bit words at each width, with the operations the pixel
// and word kernels written over them use. kLanes: words a register. Load
// and Store take unaligned addresses.

#include <cstdint>

#include "simd/TargetRegion.h"

#ifdef BRIMLOW_SIMD_X86
#include <immintrin.h>

#define BRIMLOW_WORDS_SSE2 __attribute__((target("sse2"), always_inline)) static inline
#define BRIMLOW_WORDS_AVX2 __attribute__((target("avx2"), always_inline)) static inline

namespace simd {

struct WordLanesSse2 {
  using Reg = __m128i;
  static constexpr int kLanes = 4;
  BRIMLOW_WORDS_SSE2 Reg Set1(uint32_t v) { return _mm_set1_epi32(static_cast<int>(v)); }
  BRIMLOW_WORDS_SSE2 Reg Load(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }
  BRIMLOW_WORDS_SSE2 void Store(void* p, Reg v) { _mm_storeu_si128(static_cast<__m128i*>(p), v); }
  BRIMLOW_WORDS_SSE2 Reg And(Reg a, Reg b) { return _mm_and_si128(a, b); }
  // Whether every word of a equals the one of b.
  BRIMLOW_WORDS_SSE2 bool AllEqual(Reg a, Reg b) { return _mm_movemask_epi8(_mm_cmpeq_epi32(a, b)) == 0xffff; }
};

struct WordLanesAvx2 {
  using Reg = __m256i;
  static constexpr int kLanes = 8;
  BRIMLOW_WORDS_AVX2 Reg Set1(uint32_t v) { return _mm256_set1_epi32(static_cast<int>(v)); }
  BRIMLOW_WORDS_AVX2 Reg Load(const void* p) { return _mm256_loadu_si256(static_cast<const __m256i*>(p)); }
  BRIMLOW_WORDS_AVX2 void Store(void* p, Reg v) { _mm256_storeu_si256(static_cast<__m256i*>(p), v); }
  BRIMLOW_WORDS_AVX2 Reg And(Reg a, Reg b) { return _mm256_and_si256(a, b); }
  BRIMLOW_WORDS_AVX2 bool AllEqual(Reg a, Reg b) { return _mm256_movemask_epi8(_mm256_cmpeq_epi32(a, b)) == -1; }
};

}  // namespace simd

#undef BRIMLOW_WORDS_SSE2
#undef BRIMLOW_WORDS_AVX2

#endif  // BRIMLOW_SIMD_X86
