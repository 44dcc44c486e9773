#pragma once

#include <cstdint>

#include "simd/KernelFamily.h"

// The moves of a converter stage's block fill (BlockConvolver's TakeChunk):
// per sample, the history into the previous block, the new input into the
// current block and the history, and the last block's output out. Copies
// and products by 2 are exact, so every variant gives the plain loop's
// values.
namespace ChunkMoves {

// Sample i of each, from the chunk's first on.
struct Buffers {
  double* current;
  double* previous;
  double* history;
  const double* last;
};

// The buffers from sample i on.
inline Buffers At(const Buffers& c, int32_t i) { return {c.current + i, c.previous + i, c.history + i, c.last + i}; }

struct Kernels {
  // take samples of x. Each step reads its input before it writes the
  // output there, so out may be x.
  void (*move)(const Buffers& c, const double* x, double* out, int32_t take);
  // Zero-stuffing from an even filter sample on: sample i is 2 x[i / 2]
  // for even i and 0 for odd i; out lies apart from x.
  void (*stuff)(const Buffers& c, const double* x, double* out, int32_t take);
};

// kPortable (the plain loops), kSse2, kAvx2, kAvx512.
const simd::KernelFamily<Kernels>& Variants();

}  // namespace ChunkMoves
