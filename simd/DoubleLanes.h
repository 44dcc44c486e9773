#pragma once

// Registers of doubles at each width, with the few operations the kernels
// written over them use. Every operation is the scalar one in each lane,
// rounded once, so a kernel that forms each output's sum in the plain
// loop's order gives the plain loop's bits at every width.
//
// kLanes: doubles a register. Load and Store take unaligned addresses.

#include "simd/TargetRegion.h"

#ifdef BRIMLOW_SIMD_X86
#include <immintrin.h>

#define BRIMLOW_LANES_SSE2 __attribute__((target("sse2"), always_inline)) static inline
#define BRIMLOW_LANES_AVX2 __attribute__((target("avx2"), always_inline)) static inline
#define BRIMLOW_LANES_AVX512 __attribute__((target("avx512f"), always_inline)) static inline

namespace simd {

struct DoubleLanesSse2 {
  using Reg = __m128d;
  static constexpr int kLanes = 2;
  BRIMLOW_LANES_SSE2 Reg Zero() { return _mm_setzero_pd(); }
  BRIMLOW_LANES_SSE2 Reg Set1(double v) { return _mm_set1_pd(v); }
  BRIMLOW_LANES_SSE2 Reg Load(const double* p) { return _mm_loadu_pd(p); }
  BRIMLOW_LANES_SSE2 void Store(double* p, Reg v) { _mm_storeu_pd(p, v); }
  // p on a boundary of the register's size.
  BRIMLOW_LANES_SSE2 Reg LoadAligned(const double* p) { return _mm_load_pd(p); }
  BRIMLOW_LANES_SSE2 void StoreAligned(double* p, Reg v) { _mm_store_pd(p, v); }
  BRIMLOW_LANES_SSE2 Reg Add(Reg a, Reg b) { return _mm_add_pd(a, b); }
  BRIMLOW_LANES_SSE2 Reg Sub(Reg a, Reg b) { return _mm_sub_pd(a, b); }
  BRIMLOW_LANES_SSE2 Reg Mul(Reg a, Reg b) { return _mm_mul_pd(a, b); }
};

struct DoubleLanesAvx2 {
  using Reg = __m256d;
  static constexpr int kLanes = 4;
  BRIMLOW_LANES_AVX2 Reg Zero() { return _mm256_setzero_pd(); }
  BRIMLOW_LANES_AVX2 Reg Set1(double v) { return _mm256_set1_pd(v); }
  BRIMLOW_LANES_AVX2 Reg Load(const double* p) { return _mm256_loadu_pd(p); }
  BRIMLOW_LANES_AVX2 void Store(double* p, Reg v) { _mm256_storeu_pd(p, v); }
  // p on a boundary of the register's size.
  BRIMLOW_LANES_AVX2 Reg LoadAligned(const double* p) { return _mm256_load_pd(p); }
  BRIMLOW_LANES_AVX2 void StoreAligned(double* p, Reg v) { _mm256_store_pd(p, v); }
  BRIMLOW_LANES_AVX2 Reg Add(Reg a, Reg b) { return _mm256_add_pd(a, b); }
  BRIMLOW_LANES_AVX2 Reg Sub(Reg a, Reg b) { return _mm256_sub_pd(a, b); }
  BRIMLOW_LANES_AVX2 Reg Mul(Reg a, Reg b) { return _mm256_mul_pd(a, b); }
};

struct DoubleLanesAvx512 {
  using Reg = __m512d;
  static constexpr int kLanes = 8;
  BRIMLOW_LANES_AVX512 Reg Zero() { return _mm512_setzero_pd(); }
  BRIMLOW_LANES_AVX512 Reg Set1(double v) { return _mm512_set1_pd(v); }
  BRIMLOW_LANES_AVX512 Reg Load(const double* p) { return _mm512_loadu_pd(p); }
  BRIMLOW_LANES_AVX512 void Store(double* p, Reg v) { _mm512_storeu_pd(p, v); }
  // p on a boundary of the register's size.
  BRIMLOW_LANES_AVX512 Reg LoadAligned(const double* p) { return _mm512_load_pd(p); }
  BRIMLOW_LANES_AVX512 void StoreAligned(double* p, Reg v) { _mm512_store_pd(p, v); }
  BRIMLOW_LANES_AVX512 Reg Add(Reg a, Reg b) { return _mm512_add_pd(a, b); }
  BRIMLOW_LANES_AVX512 Reg Sub(Reg a, Reg b) { return _mm512_sub_pd(a, b); }
  BRIMLOW_LANES_AVX512 Reg Mul(Reg a, Reg b) { return _mm512_mul_pd(a, b); }
};

}  // namespace simd

#undef BRIMLOW_LANES_SSE2
#undef BRIMLOW_LANES_AVX2
#undef BRIMLOW_LANES_AVX512

#endif  // BRIMLOW_SIMD_X86
