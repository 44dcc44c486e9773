#pragma once

#include <benchmark/benchmark.h>

#include "simd/KernelFamily.h"
#include "simd/Variant.h"

// The family's kernels for the variant the benchmark's argument `arg`
// names, or false and the run skipped where the processor lacks them.
template <class Kernels>
bool PickVariant(benchmark::State& state, const simd::KernelFamily<Kernels>& family, Kernels* kernels, int arg = 0) {
  const auto variant = static_cast<simd::Variant>(state.range(arg));
  if (!family.IsAvailable(variant)) {
    state.SkipWithError("variant not available on this processor");
    return false;
  }
  *kernels = family.Get(variant);
  return true;
}
