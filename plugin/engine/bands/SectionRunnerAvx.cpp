// The wide variants of the section runner: two sections per 256-bit
// register (AVX2) or four per 512-bit register (AVX-512F), each register's
// lanes holding the (first, second) pairs of consecutive sections. Only
// these functions are built for those instruction sets, and only called
// when the processor has them.
//
// Each wavefront step shifts the registers' outputs up by one pair: the
// section in a pair slot takes the output its predecessor left in the slot
// below, and section 0 takes the new frame. No instruction set enabled
// here includes FMA, so no multiply and add can be fused, and the step stays
// the scalar chain's, rounding for rounding.
#include <algorithm>
#include <array>
#include <utility>

#include "plugin/engine/bands/BiquadSection.h"
#include "plugin/engine/bands/SectionRunnerDetail.h"
#include "simd/DoubleLanes.h"
#include "simd/TargetRegion.h"

#ifdef BRIMLOW_SECTION_RUNNER_X86

#include <immintrin.h>

// GCC's AVX-512 headers fill unused lanes from a deliberately undefined
// value, which its own uninitialised-use warning then reports once inlined.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace {

using SectionRunnerDetail::LoadFrame;
using SectionRunnerDetail::StoreFrame;

// Lane-major copies of a pass's coefficients and states: lane j, counted
// across the registers in turn, holds section j / 2, channel j % 2. Missing
// sections (a pass shorter than its registers) stay zero and are never
// written back.
template <int Lanes>
struct alignas(64) PassLanes {
  double b0[Lanes] = {}, b1[Lanes] = {}, b2[Lanes] = {}, a1[Lanes] = {}, a2[Lanes] = {};
  double x1[Lanes] = {}, x2[Lanes] = {}, y1[Lanes] = {}, y2[Lanes] = {};

  void Gather(const SectionPair* s, int count) {
    for (int k = 0; k < count; ++k) {
      for (int c = 0; c < 2; ++c) {
        const int j = 2 * k + c;
        b0[j] = s[k].b0[c];
        b1[j] = s[k].b1[c];
        b2[j] = s[k].b2[c];
        a1[j] = s[k].a1[c];
        a2[j] = s[k].a2[c];
        x1[j] = s[k].x1[c];
        x2[j] = s[k].x2[c];
        y1[j] = s[k].y1[c];
        y2[j] = s[k].y2[c];
      }
    }
  }
  void Scatter(SectionPair* s, int count) const {
    for (int k = 0; k < count; ++k) {
      for (int c = 0; c < 2; ++c) {
        const int j = 2 * k + c;
        s[k].x1[c] = x1[j];
        s[k].x2[c] = x2[j];
        s[k].y1[c] = y1[j];
        s[k].y2[c] = y2[j];
      }
    }
  }
};

}  // namespace

// ---- AVX2: two sections per register, four registers of state (all
// sixteen with the work spilling a little): fewer leave the recursions
// waiting on one another, more spill the states. ----
BRIMLOW_SIMD_BEGIN_AVX2
namespace avx2 {
namespace {

constexpr int kRegisters = 4;

struct Lanes : simd::DoubleLanesAvx2 {
  static constexpr int kPairs = 2;
  __attribute__((always_inline)) static inline Reg ShiftIn(__m128d in, Reg r) {
    return _mm256_insertf128_pd(_mm256_castpd128_pd256(in), _mm256_castpd256_pd128(r), 1);
  }
  __attribute__((always_inline)) static inline Reg ShiftUp(Reg below, Reg r) {
    return _mm256_permute2f128_pd(below, r, 0x21);
  }
  template <int P>
  __attribute__((always_inline)) static inline __m128d Pair(Reg r) {
    return P == 0 ? _mm256_castpd256_pd128(r) : _mm256_extractf128_pd(r, 1);
  }
};

#include "plugin/engine/bands/SectionRunnerSteps.h"

template <int Count>
using Pass = SteadyPass<Lanes, Count>;

}  // namespace
}  // namespace avx2
BRIMLOW_SIMD_END

// ---- AVX-512: four sections per register, six registers of state (24 of
// 32) leave eight for the work. ----
BRIMLOW_SIMD_BEGIN_AVX512
namespace avx512 {
namespace {

constexpr int kRegisters = 6;

struct Lanes : simd::DoubleLanesAvx512 {
  static constexpr int kPairs = 4;
  __attribute__((always_inline)) static inline Reg ShiftIn(__m128d in, Reg r) {
    // The new frame in lanes 0 and 1, then lanes 0 to 5 of r.
    const __m512i take = _mm512_set_epi64(13, 12, 11, 10, 9, 8, 1, 0);
    return _mm512_permutex2var_pd(_mm512_castpd128_pd512(in), take, r);
  }
  __attribute__((always_inline)) static inline Reg ShiftUp(Reg below, Reg r) {
    // Lanes 6 and 7 of the register below, then lanes 0 to 5 of r.
    const __m512i shift = _mm512_set_epi64(13, 12, 11, 10, 9, 8, 7, 6);
    return _mm512_permutex2var_pd(below, shift, r);
  }
  template <int P>
  __attribute__((always_inline)) static inline __m128d Pair(Reg r) {
    const __m256d half = _mm512_extractf64x4_pd(r, P / 2);
    return (P % 2) ? _mm256_extractf128_pd(half, 1) : _mm256_castpd256_pd128(half);
  }
};

#include "plugin/engine/bands/SectionRunnerSteps.h"

template <int Count>
using Pass = SteadyPass<Lanes, Count>;

}  // namespace
}  // namespace avx512
BRIMLOW_SIMD_END

namespace {

using SteadyFn = void (*)(SectionPair*, double*, double*, int, int);

// Steady[c - 1] runs the steady part of a pass of c sections.
template <template <int> class Steady, int... C>
constexpr std::array<SteadyFn, sizeof...(C)> MakeSteadyTable(std::integer_sequence<int, C...>) {
  return {Steady<C + 1>::Run...};
}

template <int MaxCount, template <int> class Steady>
void RunInPasses(SectionPair* sections, int count, double* first, double* second, int n) {
  static constexpr std::array<SteadyFn, MaxCount> kSteady =
      MakeSteadyTable<Steady>(std::make_integer_sequence<int, MaxCount>{});
  for (int done = 0; done < count; done += MaxCount) {
    const int passCount = std::min(MaxCount, count - done);
    SectionPair* s = sections + done;
    SectionRunnerDetail::RunPass(s, passCount, first, second, n,
                                 [&](int from, int to) { kSteady[passCount - 1](s, first, second, from, to); });
  }
}

}  // namespace

void SectionRunnerDetail::RunSectionsAvx2(SectionPair* sections, int count, double* first, double* second, int n) {
  RunInPasses<avx2::Lanes::kPairs * avx2::kRegisters, avx2::Pass>(sections, count, first, second, n);
}

void SectionRunnerDetail::RunSectionsAvx512(SectionPair* sections, int count, double* first, double* second,
                                            int n) {
  RunInPasses<avx512::Lanes::kPairs * avx512::kRegisters, avx512::Pass>(sections, count, first, second, n);
}

#endif  // BRIMLOW_SECTION_RUNNER_X86
