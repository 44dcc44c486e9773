#pragma once

#include "simd/Variant.h"

// What this processor offers and what this process may use of it. The only
// place that asks the processor: every vector kernel is chosen through
// simd::Runs (KernelFamily does it), so BRIMLOW_SIMD_MAX holds them all.
namespace simd {

struct CpuFeatures {
  bool sse2 = false;
  bool avx2 = false;
  bool fma = false;
  bool avx512f = false;
};

// The processor's own answer (nothing on processors other than x86), asked
// once.
const CpuFeatures& ProcessorFeatures();

// The cap from BRIMLOW_SIMD_MAX, read once: "portable", "sse2", "avx2" or
// "avx512"; unset or empty is no cap (kAvx512). Any other value caps at
// kPortable, the safe reading of a value meant to restrict, and says so
// once on standard error.
Level Cap();

// Parses a cap's text; false, *level untouched, for anything else.
bool ParseLevel(const char* text, Level* level);

// Whether a variant may run with these features under this cap.
bool Admits(Variant v, const CpuFeatures& features, Level cap);

// Admits on this processor under this process's cap.
bool Runs(Variant v);

}  // namespace simd
