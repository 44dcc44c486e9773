/*
 * Runs chains of SectionPairs over a block in place, and lists the runners in one kernel family
 * picked at run time. The portable runner takes the whole block through one section before the
 * next. That gives the same samples, because a section reads only the previous one's output. The
 * SSE2 runner takes the chain in passes of up to four sections, each with the steady kernel built
 * for its count. RunEdgeIterations steps the partial wavefronts one section at a time from memory
 * with StepInMemory, which does the steady kernel's operations in the same order.
 */
#include "plugin/engine/bands/SectionRunner.h"

#include <algorithm>
#include <array>
#include <utility>

#include "plugin/engine/bands/BiquadSection.h"
#include "plugin/engine/bands/SectionRunnerDetail.h"

namespace {

// Section by section, lane by lane: the plain form of the chain, for
// processors without SSE2.
void RunSectionsPortable(SectionPair* sections, int count, double* first, double* second, int n) {
  double* channels[2] = {first, second};
  // Each section finishes the block before the next one reads it, and its output overwrites the
  // samples the next one takes.
  for (int k = 0; k < count; ++k) {
    SectionPair& s = sections[k];
    for (int lane = 0; lane < 2; ++lane) {
      const double b0 = s.b0[lane], b1 = s.b1[lane], b2 = s.b2[lane], a1 = s.a1[lane], a2 = s.a2[lane];
      // The state is held in locals for the block and written back after it, so the next block
      // continues the recursion.
      double x1 = s.x1[lane], x2 = s.x2[lane], y1 = s.y1[lane], y2 = s.y2[lane];
      double* samples = channels[lane];
      for (int i = 0; i < n; ++i) {
        // The offset is added to input and output as in ProcessBiquadSample, keeping the result
        // bit-identical.
        const double x = samples[i] + kDenormalOffset;
        const double y = ((b1 * x1 + b0 * x) + b2 * x2) - a1 * y1 - a2 * y2 + kDenormalOffset;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        samples[i] = y;
      }
      s.x1[lane] = x1;
      s.x2[lane] = x2;
      s.y1[lane] = y1;
      s.y2[lane] = y2;
    }
  }
}

#ifdef BRIMLOW_SECTION_RUNNER_X86

using SectionRunnerDetail::DownTo0;
using SectionRunnerDetail::LoadFrame;
using SectionRunnerDetail::StoreFrame;

// Sixteen registers hold the four states of four sections with room left
// for the temporaries; a fifth section's state would be spilled.
constexpr int kSse2PassSections = 4;

// One step of a section whose state is in memory.
inline __m128d StepInMemory(SectionPair& s, __m128d in) {
  const __m128d offset = _mm_set1_pd(kDenormalOffset);
  const __m128d x = _mm_add_pd(in, offset);
  const __m128d x1 = _mm_load_pd(s.x1);
  const __m128d y1 = _mm_load_pd(s.y1);
  __m128d y = _mm_add_pd(_mm_mul_pd(_mm_load_pd(s.b1), x1), _mm_mul_pd(_mm_load_pd(s.b0), x));
  y = _mm_add_pd(y, _mm_mul_pd(_mm_load_pd(s.b2), _mm_load_pd(s.x2)));
  y = _mm_sub_pd(y, _mm_mul_pd(_mm_load_pd(s.a1), y1));
  y = _mm_sub_pd(y, _mm_mul_pd(_mm_load_pd(s.a2), _mm_load_pd(s.y2)));
  y = _mm_add_pd(y, offset);
  // x1 and y1 were loaded before these stores, so the shift moves the old values.
  _mm_store_pd(s.x2, x1);
  _mm_store_pd(s.x1, x);
  _mm_store_pd(s.y2, y1);
  _mm_store_pd(s.y1, y);
  return y;
}

// Count sections in flight, their coefficients and states in registers.
template <int Count>
void SteadySse2(SectionPair* s, double* first, double* second, int from, int to) {
  // All Count sections' coefficients and states are kept in locals across the block, so none is
  // reloaded per frame.
  __m128d b0[Count], b1[Count], b2[Count], a1[Count], a2[Count];
  __m128d x1[Count], x2[Count], y1[Count], y2[Count];
  DownTo0<Count>([&](auto k) {
    b0[k] = _mm_load_pd(s[k].b0);
    b1[k] = _mm_load_pd(s[k].b1);
    b2[k] = _mm_load_pd(s[k].b2);
    a1[k] = _mm_load_pd(s[k].a1);
    a2[k] = _mm_load_pd(s[k].a2);
    x1[k] = _mm_load_pd(s[k].x1);
    x2[k] = _mm_load_pd(s[k].x2);
    y1[k] = _mm_load_pd(s[k].y1);
    y2[k] = _mm_load_pd(s[k].y2);
  });
  const __m128d offset = _mm_set1_pd(kDenormalOffset);
  for (int t = from; t < to; ++t) {
    const __m128d in = LoadFrame(first, second, t);
    DownTo0<Count>([&](auto k) {
      // Visited from the last section down, y1[k - 1] still holds section k - 1's output of frame
      // t - k, which section k steps now. The inner k == 0 ? 0 only keeps the index valid in the
      // branch that is not taken.
      const __m128d x = _mm_add_pd(k == 0 ? in : y1[k == 0 ? 0 : k - 1], offset);
      __m128d y = _mm_add_pd(_mm_mul_pd(b1[k], x1[k]), _mm_mul_pd(b0[k], x));
      y = _mm_add_pd(y, _mm_mul_pd(b2[k], x2[k]));
      y = _mm_sub_pd(y, _mm_mul_pd(a1[k], y1[k]));
      y = _mm_sub_pd(y, _mm_mul_pd(a2[k], y2[k]));
      y = _mm_add_pd(y, offset);
      x2[k] = x1[k];
      x1[k] = x;
      y2[k] = y1[k];
      y1[k] = y;
    });
    // The last section has just finished frame t - (Count - 1): with four sections at t = 10, that
    // is frame 7, loaded three frames earlier.
    StoreFrame(first, second, t - (Count - 1), y1[Count - 1]);
  }
  DownTo0<Count>([&](auto k) {
    _mm_store_pd(s[k].x1, x1[k]);
    _mm_store_pd(s[k].x2, x2[k]);
    _mm_store_pd(s[k].y1, y1[k]);
    _mm_store_pd(s[k].y2, y2[k]);
  });
}

using SteadyFn = void (*)(SectionPair*, double*, double*, int, int);

template <int... C>
constexpr std::array<SteadyFn, sizeof...(C)> MakeSse2Table(std::integer_sequence<int, C...>) {
  // Entry i is the kernel for i + 1 sections, so kSteady[passCount - 1] matches a pass of
  // passCount sections.
  return {SteadySse2<C + 1>...};
}

void RunSectionsSse2(SectionPair* sections, int count, double* first, double* second, int n) {
  static constexpr std::array<SteadyFn, kSse2PassSections> kSteady =
      MakeSse2Table(std::make_integer_sequence<int, kSse2PassSections>{});
  // A chain of ten runs passes of 4, 4 and 2 sections, each over the whole block, taking the
  // previous pass's output in place.
  for (int done = 0; done < count; done += kSse2PassSections) {
    const int passCount = std::min(kSse2PassSections, count - done);
    SectionPair* s = sections + done;
    SectionRunnerDetail::RunPass(s, passCount, first, second, n,
                                 [&](int from, int to) { kSteady[passCount - 1](s, first, second, from, to); });
  }
}

#endif  // BRIMLOW_SECTION_RUNNER_X86

}  // namespace

#ifdef BRIMLOW_SECTION_RUNNER_X86
void SectionRunnerDetail::RunEdgeIterations(SectionPair* sections, int count, double* first, double* second, int n,
                                            int from, int to) {
  for (int t = from; t < to; ++t) {
    // Lowering k raises f = t - k. With count 4 and n 100 at t = 101, k 3 and 2 step frames 98 and
    // 99, and k 1 would reach 100 and ends the sweep.
    for (int k = std::min(count - 1, t); k >= 0; --k) {
      const int f = t - k;
      if (f >= n) break;
      // Section k - 1 is stepped later in this sweep, so its y1 still holds its output for frame
      // f.
      const __m128d in = k > 0 ? _mm_load_pd(sections[k - 1].y1) : LoadFrame(first, second, f);
      const __m128d y = StepInMemory(sections[k], in);
      if (k == count - 1) StoreFrame(first, second, f, y);
    }
  }
}
#endif

const simd::KernelFamily<SectionRunner>& SectionRunners() {
  // Built on the first call; the x86 variants join only when BRIMLOW_SECTION_RUNNER_X86 is
  // defined.
  static const simd::KernelFamily<SectionRunner> family{
      {SectionKernel::kPortable, RunSectionsPortable},
#ifdef BRIMLOW_SECTION_RUNNER_X86
      {SectionKernel::kSse2, RunSectionsSse2},
      {SectionKernel::kAvx2, SectionRunnerDetail::RunSectionsAvx2},
      {SectionKernel::kAvx512, SectionRunnerDetail::RunSectionsAvx512},
#endif
  };
  return family;
}

bool IsSectionKernelAvailable(SectionKernel kernel) { return SectionRunners().IsAvailable(kernel); }

SectionRunner GetSectionRunner(SectionKernel kernel) { return SectionRunners().Get(kernel); }

SectionKernel BestSectionKernel() { return SectionRunners().Best(); }
