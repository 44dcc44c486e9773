#include "plugin/engine/zerolatency/BandsInStep.h"

#include <algorithm>

#include "plugin/engine/bands/BandProcessing.h"
#include "plugin/engine/bands/BandTypes.h"
#include "simd/VectorCopy.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace BandsInStep {
namespace {

constexpr int kMostSections = BandFilter::kMaxStages + 2;

// The sections a band object runs, in order; their count.
int SectionsOf(BandFilter& band, BiquadSection** sections) {
  int count = 0;
  ForEachRunningSection(band, [&](BiquadSection& s) {
    if (count < kMostSections) sections[count++] = &s;
  });
  return count;
}

double FactorOf(const BandFilter& band) { return band.mType == kTypeAFlatTilt ? band.mOutputFactor : 1.0; }

// Every object that runs, one recursion each, a sample at a time.
void RunObjects(const BandChain::Entry& entry, BandFilter* const banks[][2], double* const outs[][2], int count,
                const double* in0, const double* in1, int n) {
  constexpr int kMostLanes = 2 * kMostBanks;
  BiquadSection* sections[kMostLanes][kMostSections];
  const double* in[kMostLanes];
  double* out[kMostLanes];
  double factor[kMostLanes];
  int lanes = 0, stages = 0;
  const bool runs[2] = {entry.channel != BandChain::kSecondOnly, entry.channel != BandChain::kFirstOnly};
  for (int k = 0; k < count; ++k) {
    for (int c = 0; c < 2; ++c) {
      const double* input = c == 0 ? in0 : in1;
      if (!runs[c]) {
        if (outs[k][c] != input) CopyDoubles(outs[k][c], input, n);
        continue;
      }
      stages = SectionsOf(*banks[k][c], sections[lanes]);
      factor[lanes] = FactorOf(*banks[k][c]);
      in[lanes] = input;
      out[lanes++] = outs[k][c];
    }
  }
  for (int i = 0; i < n; ++i) {
    double y[kMostLanes];
    for (int lane = 0; lane < lanes; ++lane) y[lane] = in[lane][i];
    for (int s = 0; s < stages; ++s) {
      for (int lane = 0; lane < lanes; ++lane) y[lane] = ProcessBiquadSample(*sections[lane][s], y[lane]);
    }
    for (int lane = 0; lane < lanes; ++lane) out[lane][i] = factor[lane] != 1.0 ? y[lane] * factor[lane] : y[lane];
  }
}

#if defined(__SSE2__)
// A section of the first object and its twin of the second, side by side
// (lane 0 and lane 1), in registers while the frames run.
struct PairedSection {
  __m128d b0, b1, b2, a1, a2, x1, x2, y1, y2;
  bool twice;
};

__m128d Pair(double first, double second) { return _mm_set_pd(second, first); }

void Load(PairedSection& p, const BiquadSection& a, const BiquadSection& b) {
  p.b0 = Pair(a.b0n, b.b0n);
  p.b1 = Pair(a.b1n, b.b1n);
  p.b2 = Pair(a.b2n, b.b2n);
  p.a1 = Pair(a.a1n, b.a1n);
  p.a2 = Pair(a.a2n, b.a2n);
  p.x1 = Pair(a.x1, b.x1);
  p.x2 = Pair(a.x2, b.x2);
  p.y1 = Pair(a.y1, b.y1);
  p.y2 = Pair(a.y2, b.y2);
  p.twice = a.kind == kSectionLowPass1Twice;
}

// What a step leaves (BiquadDetail::Step: x0 and y0 repeat x1 and y1).
void Store(const PairedSection& p, BiquadSection& a, BiquadSection& b) {
  double v[2];
  _mm_storeu_pd(v, p.x1);
  a.x1 = a.x0 = v[0];
  b.x1 = b.x0 = v[1];
  _mm_storeu_pd(v, p.x2);
  a.x2 = v[0];
  b.x2 = v[1];
  _mm_storeu_pd(v, p.y1);
  a.y1 = a.y0 = v[0];
  b.y1 = b.y0 = v[1];
  _mm_storeu_pd(v, p.y2);
  a.y2 = v[0];
  b.y2 = v[1];
}

// ProcessBiquadSample's step, operation for operation, on both lanes.
inline __m128d Step(PairedSection& p, __m128d x) {
  const __m128d offset = _mm_set1_pd(kDenormalOffset);
  __m128d y = _mm_add_pd(_mm_mul_pd(p.b1, p.x1), _mm_mul_pd(p.b0, x));
  y = _mm_add_pd(y, _mm_mul_pd(p.b2, p.x2));
  y = _mm_sub_pd(y, _mm_mul_pd(p.a1, p.y1));
  y = _mm_sub_pd(y, _mm_mul_pd(p.a2, p.y2));
  y = _mm_add_pd(y, offset);
  p.x2 = p.x1;
  p.x1 = x;
  p.y2 = p.y1;
  p.y1 = y;
  return y;
}

// Any number of banks and sections, twice-stepped ones too.
void RunAny(PairedSection (&pairs)[kMostBanks][kMostSections], int count, int stages, double* const outs[][2],
            const double* factors, const double* in0, const double* in1, int n) {
  const __m128d offset = _mm_set1_pd(kDenormalOffset);
  for (int i = 0; i < n; ++i) {
    const __m128d in = Pair(in0[i], in1[i]);
    __m128d y[kMostBanks];
    for (int k = 0; k < count; ++k) {
      __m128d v = in;
      for (int s = 0; s < stages; ++s) {
        PairedSection& p = pairs[k][s];
        const __m128d x = _mm_add_pd(v, offset);
        v = Step(p, x);
        if (p.twice) v = Step(p, x);
      }
      y[k] = factors[k] != 1.0 ? _mm_mul_pd(v, _mm_set1_pd(factors[k])) : v;
    }
    for (int k = 0; k < count; ++k) {
      _mm_store_sd(outs[k][0] + i, y[k]);
      _mm_storeh_pd(outs[k][1] + i, y[k]);
    }
  }
}

// The frames through `banks` banks of `stages` sections each, the pairs in
// locals: with the counts fixed the compiler keeps the recursions'
// states in registers (a bell: two banks of one or two sections). Banks
// without an output factor only (RunPairs sees to it).
template <int kBanks, int kStages>
void RunFixed(PairedSection (&pairs)[kMostBanks][kMostSections], double* const outs[][2], const double* factors,
              const double* in0, const double* in1, int n) {
  // Each field an array of its own, indexed by constants once unrolled:
  // the compiler keeps them in registers, where a struct's stay in memory.
  __m128d b0[kBanks][kStages], b1[kBanks][kStages], b2[kBanks][kStages], a1[kBanks][kStages], a2[kBanks][kStages];
  __m128d x1[kBanks][kStages], x2[kBanks][kStages], y1[kBanks][kStages], y2[kBanks][kStages];
  bool twice = false;
  for (int k = 0; k < kBanks; ++k) {
    for (int s = 0; s < kStages; ++s) {
      const PairedSection& p = pairs[k][s];
      b0[k][s] = p.b0, b1[k][s] = p.b1, b2[k][s] = p.b2, a1[k][s] = p.a1, a2[k][s] = p.a2;
      x1[k][s] = p.x1, x2[k][s] = p.x2, y1[k][s] = p.y1, y2[k][s] = p.y2;
      twice = twice || p.twice;
    }
  }
  if (twice) {
    RunAny(pairs, kBanks, kStages, outs, factors, in0, in1, n);
    return;
  }
  const __m128d offset = _mm_set1_pd(kDenormalOffset);
  for (int i = 0; i < n; ++i) {
    const __m128d in = Pair(in0[i], in1[i]);
    for (int k = 0; k < kBanks; ++k) {
      __m128d v = in;
      for (int s = 0; s < kStages; ++s) {
        const __m128d x = _mm_add_pd(v, offset);
        __m128d y = _mm_add_pd(_mm_mul_pd(b1[k][s], x1[k][s]), _mm_mul_pd(b0[k][s], x));
        y = _mm_add_pd(y, _mm_mul_pd(b2[k][s], x2[k][s]));
        y = _mm_sub_pd(y, _mm_mul_pd(a1[k][s], y1[k][s]));
        y = _mm_sub_pd(y, _mm_mul_pd(a2[k][s], y2[k][s]));
        y = _mm_add_pd(y, offset);
        x2[k][s] = x1[k][s];
        x1[k][s] = x;
        y2[k][s] = y1[k][s];
        y1[k][s] = y;
        v = y;
      }
      _mm_store_sd(outs[k][0] + i, v);
      _mm_storeh_pd(outs[k][1] + i, v);
    }
  }
  for (int k = 0; k < kBanks; ++k) {
    for (int s = 0; s < kStages; ++s) {
      PairedSection& p = pairs[k][s];
      p.x1 = x1[k][s], p.x2 = x2[k][s], p.y1 = y1[k][s], p.y2 = y2[k][s];
    }
  }
}

void RunPairs(BandFilter* const banks[][2], double* const outs[][2], int count, const double* in0, const double* in1,
              int n) {
  PairedSection pairs[kMostBanks][kMostSections];
  BiquadSection* first[kMostBanks][kMostSections];
  BiquadSection* second[kMostBanks][kMostSections];
  int stages = 0;
  for (int k = 0; k < count; ++k) {
    stages = SectionsOf(*banks[k][0], first[k]);
    SectionsOf(*banks[k][1], second[k]);
    for (int s = 0; s < stages; ++s) Load(pairs[k][s], *first[k][s], *second[k][s]);
  }
  double factors[kMostBanks];
  bool scaled = false;
  for (int k = 0; k < count; ++k) {
    factors[k] = FactorOf(*banks[k][0]);
    scaled = scaled || factors[k] != 1.0;
  }
  // Only "A - Flat Tilt" scales, and its four sections go to RunAny anyway;
  // the check keeps it so should a scaled band ever run fewer.
  if (scaled) {
    RunAny(pairs, count, stages, outs, factors, in0, in1, n);
  } else if (count == 2 && stages == 1) {
    RunFixed<2, 1>(pairs, outs, factors, in0, in1, n);
  } else if (count == 2 && stages == 2) {
    RunFixed<2, 2>(pairs, outs, factors, in0, in1, n);
  } else if (count == 3 && stages == 1) {
    RunFixed<3, 1>(pairs, outs, factors, in0, in1, n);
  } else if (count == 3 && stages == 2) {
    RunFixed<3, 2>(pairs, outs, factors, in0, in1, n);
  } else {
    RunAny(pairs, count, stages, outs, factors, in0, in1, n);
  }
  for (int k = 0; k < count; ++k) {
    for (int s = 0; s < stages; ++s) Store(pairs[k][s], *first[k][s], *second[k][s]);
  }
}

// The objects pair up only when the entry runs both channels.
void RunSse2(const BandChain::Entry& entry, BandFilter* const banks[][2], double* const outs[][2], int count,
             const double* in0, const double* in1, int n) {
  if (entry.channel == BandChain::kBoth) {
    RunPairs(banks, outs, count, in0, in1, n);
  } else {
    RunObjects(entry, banks, outs, count, in0, in1, n);
  }
}
#endif

Kernel Best() {
  static const Kernel best = Variants().GetBest();
  return best;
}

}  // namespace

const simd::KernelFamily<Kernel>& Variants() {
  static const simd::KernelFamily<Kernel> family{
      {simd::Variant::kPortable, RunObjects},
#if defined(__SSE2__)
      {simd::Variant::kSse2, RunSse2},
#endif
  };
  return family;
}

bool Run(const BandChain::Entry& entry, BandFilter* const banks[][2], double* const outs[][2], int count,
         const double* in0, const double* in1, int n) {
  count = std::min(count, kMostBanks);
  for (int k = 0; k < count; ++k) {
    if (banks[k][0]->mMode != BandFilter::kModeSections || banks[k][1]->mMode != BandFilter::kModeSections) {
      return false;
    }
  }
  Best()(entry, banks, outs, count, in0, in1, n);
  return true;
}

}  // namespace BandsInStep
