/*
 * Builds the chunk-move kernels that TakeChunk uses to bring input into the current block. Each
 * sample goes to current and history, the old history moves to previous, and the last block's
 * output goes to out. Stuff does the same at the doubled rate: twice each input at even positions,
 * zero at odd ones. A SIMD variant runs its widest steps first, then SSE2 steps, then the plain
 * loop for what is left.
 */
#include "dsp/resampler/ChunkMoves.h"

#include "simd/DoubleLanes.h"
#include "simd/TargetRegion.h"

namespace ChunkMoves {

namespace {

// From sample i on.
void MoveFrom(const Buffers& c, const double* x, double* out, int32_t i, int32_t take) {
  for (; i < take; ++i) {
    // Both loads happen before any store, so out may equal x when a stage runs in place without
    // losing the input.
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
    // Odd positions are stuffed zeros. The factor 2.0 restores the average level that
    // zero-stuffing halves.
    const double v = (i & 1) ? 0.0 : 2.0 * x[i >> 1];
    c.previous[i] = c.history[i];
    c.current[i] = v;
    c.history[i] = v;
    out[i] = c.last[i];
  }
}

void MovePlain(const Buffers& c, const double* x, double* out, int32_t take) { MoveFrom(c, x, out, 0, take); }
void StuffPlain(const Buffers& c, const double* x, double* out, int32_t take) { StuffFrom(c, x, out, 0, take); }

}  // namespace

#ifdef BRIMLOW_SIMD_X86

BRIMLOW_SIMD_BEGIN_SSE2
namespace sse2 {
namespace {
struct Lanes : simd::DoubleLanesSse2 {
  // (2 x, 2 times 0.0 = 0.0).
  __attribute__((always_inline)) static inline Reg Stuffed(const double* x) {
    return _mm_mul_pd(_mm_load_sd(x), _mm_set1_pd(2.0));
  }
};
#include "dsp/resampler/ChunkMovesSteps.h"
}  // namespace
}  // namespace sse2
BRIMLOW_SIMD_END

BRIMLOW_SIMD_BEGIN_AVX2
namespace avx2 {
namespace {
struct Lanes : simd::DoubleLanesAvx2 {
  __attribute__((always_inline)) static inline Reg Stuffed(const double* x) {
    const __m128d pair = _mm_mul_pd(_mm_loadu_pd(x), _mm_set1_pd(2.0));
    // (2x, 2x, 2y, 2y) with zeros blended in.
    return _mm256_blend_pd(_mm256_permute4x64_pd(_mm256_castpd128_pd256(pair), 0x50), _mm256_setzero_pd(), 0xA);
  }
};
#include "dsp/resampler/ChunkMovesSteps.h"
}  // namespace
}  // namespace avx2
BRIMLOW_SIMD_END

BRIMLOW_SIMD_BEGIN_AVX512
namespace avx512 {
namespace {
struct Lanes : simd::DoubleLanesAvx512 {
  __attribute__((always_inline)) static inline Reg Stuffed(const double* x) {
    // Four inputs are doubled, then mask 0x55 expands them into the even lanes of eight, zeroing
    // the odd lanes.
    return _mm512_maskz_expand_pd(0x55, _mm512_castpd256_pd512(_mm256_mul_pd(_mm256_loadu_pd(x), _mm256_set1_pd(2.0))));
  }
};
#include "dsp/resampler/ChunkMovesSteps.h"
}  // namespace
}  // namespace avx512
BRIMLOW_SIMD_END

#endif

namespace {

#ifdef BRIMLOW_SIMD_X86
// Each width's steps, then the narrower ones, then the plain loops.
template <int32_t (*kMoveSteps)(const Buffers&, const double*, double*, int32_t)>
void Move(const Buffers& c, const double* x, double* out, int32_t take) {
  // Each step function returns how many samples it handled; the SSE2 steps and then MoveFrom take
  // the rest from there.
  int32_t i = kMoveSteps(c, x, out, take);
  i += sse2::MoveSteps<sse2::Lanes>(At(c, i), x + i, out + i, take - i);
  MoveFrom(c, x, out, i, take);
}

template <int32_t (*kStuffSteps)(const Buffers&, const double*, double*, int32_t)>
void Stuff(const Buffers& c, const double* x, double* out, int32_t take) {
  int32_t i = kStuffSteps(c, x, out, take);
  // Filter-rate position i reads input i / 2.
  i += sse2::StuffSteps<sse2::Lanes>(At(c, i), x + i / 2, out + i, take - i);
  StuffFrom(c, x, out, i, take);
}
#endif

}  // namespace

const simd::KernelFamily<Kernels>& Variants() {
  // Built once, on first call. The portable entry is always present; the others exist only where
  // BRIMLOW_SIMD_X86 is defined.
  static const simd::KernelFamily<Kernels> family{
      {simd::Variant::kPortable, {MovePlain, StuffPlain}},
#ifdef BRIMLOW_SIMD_X86
      {simd::Variant::kSse2,
       {Move<sse2::MoveSteps<sse2::Lanes>>, Stuff<sse2::StuffSteps<sse2::Lanes>>}},
      {simd::Variant::kAvx2,
       {Move<avx2::MoveSteps<avx2::Lanes>>, Stuff<avx2::StuffSteps<avx2::Lanes>>}},
      {simd::Variant::kAvx512,
       {Move<avx512::MoveSteps<avx512::Lanes>>, Stuff<avx512::StuffSteps<avx512::Lanes>>}},
#endif
  };
  return family;
}

}  // namespace ChunkMoves
