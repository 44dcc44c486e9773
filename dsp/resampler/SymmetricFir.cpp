/*
 * Applies a symmetric FIR filter, adding each mirrored pair of inputs before its multiply. Each
 * vector width's Run does as many outputs as its widest steps cover. It passes the index it
 * reached to narrower steps and leaves the tail to OutputsFrom. SymmetricFir drops empty calls and
 * sends the rest to the variant picked once.
 */
#include "dsp/resampler/SymmetricFir.h"

#include <utility>

#include "simd/DoubleLanes.h"
#include "simd/TargetRegion.h"

namespace {

// One output in the order every vector lane follows.
inline double OneOutput(const double* s, const double* taps, int32_t length, int32_t i) {
  const int32_t half = length / 2;
  double acc = 0.0;
  // With length 5, half is 2, so the loop adds taps[0] (s[i] + s[i-4]) and then taps[1] (s[i-1] +
  // s[i-3]). The odd middle then adds taps[2] s[i-2].
  for (int32_t j = 0; j < half; ++j) acc += taps[j] * (s[i - j] + s[i - length + 1 + j]);
  if (length & 1) acc += taps[half] * s[i - half];
  return acc;
}

void OutputsFrom(const double* s, const double* taps, int32_t length, double* out, int32_t count, bool accumulate,
                 int32_t i) {
  // Starts at i, the first output that the vector steps left undone, so each output is written
  // once.
  for (; i < count; ++i) {
    const double y = OneOutput(s, taps, length, i);
    out[i] = accumulate ? out[i] + y : y;
  }
}

void SymmetricFirPortable(const double* s, const double* taps, int32_t length, double* out, int32_t count,
                          bool accumulate) {
  OutputsFrom(s, taps, length, out, count, accumulate, 0);
}

}  // namespace

#ifdef BRIMLOW_SIMD_X86

// Each width takes the widest steps first, then narrower ones over what is
// left, then the plain loop.
BRIMLOW_SIMD_BEGIN_SSE2
namespace sse2 {
namespace {
#include "dsp/resampler/SymmetricFirSteps.h"
void Run(const double* s, const double* taps, int32_t length, double* out, int32_t count, bool accumulate) {
  const int32_t i = SymmetricFirSteps<simd::DoubleLanesSse2, 2>(s, taps, length, out, count, accumulate, 0);
  OutputsFrom(s, taps, length, out, count, accumulate, i);
}
}  // namespace
}  // namespace sse2
BRIMLOW_SIMD_END

BRIMLOW_SIMD_BEGIN_AVX2
namespace avx2 {
namespace {
#include "dsp/resampler/SymmetricFirSteps.h"
void Run(const double* s, const double* taps, int32_t length, double* out, int32_t count, bool accumulate) {
  // Each call returns where its whole steps end, and the next, narrower call starts there. With
  // four-double AVX2 lanes, the steps are 16, 8 and 4 outputs wide, so count 30 ends them at 16,
  // 24 and 28. That leaves outputs 28 and 29 to the plain loop.
  int32_t i = SymmetricFirSteps<simd::DoubleLanesAvx2, 4>(s, taps, length, out, count, accumulate, 0);
  i = SymmetricFirSteps<simd::DoubleLanesAvx2, 2>(s, taps, length, out, count, accumulate, i);
  i = SymmetricFirSteps<simd::DoubleLanesSse2, 2>(s, taps, length, out, count, accumulate, i);
  OutputsFrom(s, taps, length, out, count, accumulate, i);
}
}  // namespace
}  // namespace avx2
BRIMLOW_SIMD_END

BRIMLOW_SIMD_BEGIN_AVX512
namespace avx512 {
namespace {
#include "dsp/resampler/SymmetricFirSteps.h"
void Run(const double* s, const double* taps, int32_t length, double* out, int32_t count, bool accumulate) {
  // The AVX-512 steps run first; whatever is left short of a whole step goes to SSE2 steps, then
  // to the plain loop.
  int32_t i = SymmetricFirSteps<simd::DoubleLanesAvx512, 2>(s, taps, length, out, count, accumulate, 0);
  i = SymmetricFirSteps<simd::DoubleLanesSse2, 2>(s, taps, length, out, count, accumulate, i);
  OutputsFrom(s, taps, length, out, count, accumulate, i);
}
}  // namespace
}  // namespace avx512
BRIMLOW_SIMD_END

#endif

const simd::KernelFamily<SymmetricFirKernel>& SymmetricFirKernels() {
  static const simd::KernelFamily<SymmetricFirKernel> family{
      {simd::Variant::kPortable, SymmetricFirPortable},
#ifdef BRIMLOW_SIMD_X86
      {simd::Variant::kSse2, sse2::Run},
      {simd::Variant::kAvx2, avx2::Run},
      {simd::Variant::kAvx512, avx512::Run},
#endif
  };
  return family;
}

void SymmetricFir(const double* s, const double* taps, int32_t length, double* out, int32_t count,
                  bool accumulate) {
  // Zero or negative sizes leave out untouched and never reach the kernels, which expect both to
  // be positive.
  if (length <= 0 || count <= 0) return;
  // Picked at the first call that gets past the check above, then reused by every later call.
  static const SymmetricFirKernel kBest = SymmetricFirKernels().GetBest();
  kBest(s, taps, length, out, count, accumulate);
}
