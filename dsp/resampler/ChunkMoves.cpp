#include "dsp/resampler/ChunkMoves.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace ChunkMoves {

namespace {

// From sample i on.
void MoveFrom(const Buffers& c, const double* x, double* out, int32_t i, int32_t take) {
  for (; i < take; ++i) {
    const double v = x[i];
    const double y = c.last[i];
    c.previous[i] = c.history[i];
    c.current[i] = v;
    c.history[i] = v;
    out[i] = y;
  }
}

// From an even sample i on.
void StuffFrom(const Buffers& c, const double* x, double* out, int32_t i, int32_t take) {
  for (; i < take; ++i) {
    const double v = (i & 1) ? 0.0 : 2.0 * x[i >> 1];
    c.previous[i] = c.history[i];
    c.current[i] = v;
    c.history[i] = v;
    out[i] = c.last[i];
  }
}

void MovePlain(const Buffers& c, const double* x, double* out, int32_t take) { MoveFrom(c, x, out, 0, take); }
void StuffPlain(const Buffers& c, const double* x, double* out, int32_t take) { StuffFrom(c, x, out, 0, take); }

// The vector steps answer how many samples they did; the plain loops finish.
#if defined(__x86_64__)
__attribute__((target("sse2"))) int32_t MoveChunkSse2(const Buffers& c, const double* x, double* out,
                                                      int32_t take) {
  int32_t i = 0;
  for (; i + 2 <= take; i += 2) {
    // Each step reads its input before it writes the output there.
    const __m128d v = _mm_loadu_pd(x + i);
    const __m128d y = _mm_loadu_pd(c.last + i);
    _mm_storeu_pd(c.previous + i, _mm_loadu_pd(c.history + i));
    _mm_storeu_pd(c.current + i, v);
    _mm_storeu_pd(c.history + i, v);
    _mm_storeu_pd(out + i, y);
  }
  return i;
}

// Zero-stuffing from an even filter sample on: pairs (2x, 2 times 0.0 = 0.0).
__attribute__((target("sse2"))) int32_t StuffChunkSse2(const Buffers& c, const double* x, double* out,
                                                       int32_t take) {
  int32_t i = 0;
  const __m128d two = _mm_set1_pd(2.0);
  for (; i + 2 <= take; i += 2) {
    const __m128d v = _mm_mul_pd(_mm_load_sd(x + i / 2), two);
    _mm_storeu_pd(c.previous + i, _mm_loadu_pd(c.history + i));
    _mm_storeu_pd(c.current + i, v);
    _mm_storeu_pd(c.history + i, v);
    _mm_storeu_pd(out + i, _mm_loadu_pd(c.last + i));
  }
  return i;
}
#endif

#if defined(__x86_64__)
// The moves of TakeChunk eight doubles a step where the processor has
// AVX-512 (the same copies and the same products by 2); return how many
// samples they did.
__attribute__((target("avx512f"))) int32_t MoveChunkAvx512(const Buffers& c, const double* x, double* out,
                                                            int32_t take) {
  int32_t i = 0;
  for (; i + 8 <= take; i += 8) {
    // Each step reads its input before it writes the output there.
    const __m512d v = _mm512_loadu_pd(x + i);
    const __m512d y = _mm512_loadu_pd(c.last + i);
    _mm512_storeu_pd(c.previous + i, _mm512_loadu_pd(c.history + i));
    _mm512_storeu_pd(c.current + i, v);
    _mm512_storeu_pd(c.history + i, v);
    _mm512_storeu_pd(out + i, y);
  }
  return i + MoveChunkSse2(At(c, i), x + i, out + i, take - i);
}

// Zero-stuffing from an even filter sample on: four inputs make
// (2x, 0.0) pairs, eight filter samples a step.
__attribute__((target("avx512f"))) int32_t StuffChunkAvx512(const Buffers& c, const double* x, double* out,
                                                             int32_t take) {
  int32_t i = 0;
  const __m256d two = _mm256_set1_pd(2.0);
  for (; i + 8 <= take; i += 8) {
    const __m512d v = _mm512_maskz_expand_pd(0x55, _mm512_castpd256_pd512(_mm256_mul_pd(_mm256_loadu_pd(x + i / 2), two)));
    _mm512_storeu_pd(c.previous + i, _mm512_loadu_pd(c.history + i));
    _mm512_storeu_pd(c.current + i, v);
    _mm512_storeu_pd(c.history + i, v);
    _mm512_storeu_pd(out + i, _mm512_loadu_pd(c.last + i));
  }
  return i + StuffChunkSse2(At(c, i), x + i / 2, out + i, take - i);
}

// The same moves four doubles a step where the processor has AVX2.
__attribute__((target("avx2"))) int32_t MoveChunkAvx2(const Buffers& c, const double* x, double* out,
                                                      int32_t take) {
  int32_t i = 0;
  for (; i + 4 <= take; i += 4) {
    // Each step reads its input before it writes the output there.
    const __m256d v = _mm256_loadu_pd(x + i);
    const __m256d y = _mm256_loadu_pd(c.last + i);
    _mm256_storeu_pd(c.previous + i, _mm256_loadu_pd(c.history + i));
    _mm256_storeu_pd(c.current + i, v);
    _mm256_storeu_pd(c.history + i, v);
    _mm256_storeu_pd(out + i, y);
  }
  return i + MoveChunkSse2(At(c, i), x + i, out + i, take - i);
}

// Zero-stuffing from an even filter sample on, four filter samples a step:
// two inputs make (2x, 0.0, 2y, 0.0).
__attribute__((target("avx2"))) int32_t StuffChunkAvx2(const Buffers& c, const double* x, double* out,
                                                       int32_t take) {
  int32_t i = 0;
  const __m128d two = _mm_set1_pd(2.0);
  for (; i + 4 <= take; i += 4) {
    const __m128d pair = _mm_mul_pd(_mm_loadu_pd(x + i / 2), two);
    // (2x, 2x, 2y, 2y) with zeros blended in, not products by zero.
    const __m256d v = _mm256_blend_pd(_mm256_permute4x64_pd(_mm256_castpd128_pd256(pair), 0x50),
                                      _mm256_setzero_pd(), 0xA);
    _mm256_storeu_pd(c.previous + i, _mm256_loadu_pd(c.history + i));
    _mm256_storeu_pd(c.current + i, v);
    _mm256_storeu_pd(c.history + i, v);
    _mm256_storeu_pd(out + i, _mm256_loadu_pd(c.last + i));
  }
  return i + StuffChunkSse2(At(c, i), x + i / 2, out + i, take - i);
}
#endif


#if defined(__x86_64__)
template <int32_t (*kMoveSteps)(const Buffers&, const double*, double*, int32_t)>
void Move(const Buffers& c, const double* x, double* out, int32_t take) {
  MoveFrom(c, x, out, kMoveSteps(c, x, out, take), take);
}

template <int32_t (*kStuffSteps)(const Buffers&, const double*, double*, int32_t)>
void Stuff(const Buffers& c, const double* x, double* out, int32_t take) {
  StuffFrom(c, x, out, kStuffSteps(c, x, out, take), take);
}
#endif

}  // namespace

const simd::KernelFamily<Kernels>& Variants() {
  static const simd::KernelFamily<Kernels> family{
      {simd::Variant::kPortable, {MovePlain, StuffPlain}},
#if defined(__x86_64__)
      {simd::Variant::kSse2, {Move<MoveChunkSse2>, Stuff<StuffChunkSse2>}},
      {simd::Variant::kAvx2, {Move<MoveChunkAvx2>, Stuff<StuffChunkAvx2>}},
      {simd::Variant::kAvx512, {Move<MoveChunkAvx512>, Stuff<StuffChunkAvx512>}},
#endif
  };
  return family;
}

}  // namespace ChunkMoves
