#pragma once

#include <cstdint>

#include "simd/KernelFamily.h"

// The converters' sample rearrangements, moves only (every variant gives
// the plain loop's values): a halving stage's inputs split into their even
// and odd streams, a doubling stage's two output phases merged, and a
// halving stage's kept results gathered from a two-channel transform.
// bench/ResamplerBench.cpp holds the vector forms against the plain loops.
namespace SampleShuffles {

struct Kernels {
  // to[i] = x[2 i] for i < n; reads no further than x[2 (n - 1)].
  void (*everySecond)(const double* x, double* to, int32_t n);
  // to[2 j] = even[j], to[2 j + 1] = odd[j] for j < pairs.
  void (*interleave)(const double* even, const double* odd, double* to, int64_t pairs);
  // to[2 r], to[2 r + 1] = from[4 r], from[4 r + 1] for r < count.
  void (*pairsOfFour)(const double* from, double* to, int32_t count);
};

// kPortable (the plain loops) and kSse2.
const simd::KernelFamily<Kernels>& Variants();
const Kernels& Best();

}  // namespace SampleShuffles
