#pragma once

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#endif

namespace simd {

// For its lifetime, results too small for a normal double are taken as 0
// (and so are such operands) on this thread, where the processor can: a
// cascade of low, steep filters started from rest carries its first
// samples through products of the stages' tiny gains, and the processor
// takes a slow path for each subnormal (a priming of twelve 96 dB/oct cuts
// at 60 Hz ran three times slower for its first thousand frames). What
// is lost is below 1e-307 of full scale. The state before is restored.
class FlushDenormals {
 public:
#if defined(__x86_64__) || defined(__i386__)
  // Flush to zero (bit 15) and denormals are zero (bit 6).
  FlushDenormals() : mSaved(_mm_getcsr()) { _mm_setcsr(mSaved | 0x8040u); }
  ~FlushDenormals() { _mm_setcsr(mSaved); }
#else
  FlushDenormals() = default;
#endif
  FlushDenormals(const FlushDenormals&) = delete;
  FlushDenormals& operator=(const FlushDenormals&) = delete;

 private:
#if defined(__x86_64__) || defined(__i386__)
  unsigned mSaved;
#endif
};

}  // namespace simd
