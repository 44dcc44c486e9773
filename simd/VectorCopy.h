#pragma once

#include <cstddef>

#include "simd/KernelFamily.h"

// Copies of samples between buffers that do not overlap. The C library
// copies a few kilobytes with a string instruction that some processors run
// many times slower than plain vector loads and stores.
using VectorCopyKernel = void (*)(void* to, const void* from, std::size_t bytes);

// kPortable: the C library's copy; kSse2: 32 bytes a step.
const simd::KernelFamily<VectorCopyKernel>& VectorCopyKernels();

void CopyVectorBytes(void* to, const void* from, std::size_t bytes);

inline void CopyDoubles(double* to, const double* from, std::ptrdiff_t n) {
  if (n > 0) CopyVectorBytes(to, from, static_cast<std::size_t>(n) * sizeof(double));
}

inline void CopyFloats(float* to, const float* from, std::ptrdiff_t n) {
  if (n > 0) CopyVectorBytes(to, from, static_cast<std::size_t>(n) * sizeof(float));
}
