/*
 * Offers two ways to copy bytes, the C library's and an SSE2 loop, as one kernel family.
 * CopyVectorBytes routes every copy through whichever kernel the family rates best, picked on its
 * first call and kept from then on.
 */
#include "simd/VectorCopy.h"

#include <cstring>
#if defined(__x86_64__) || defined(__i386__)
#include <emmintrin.h>
#endif

namespace {

void CopyBytesPortable(void* to, const void* from, std::size_t bytes) { std::memcpy(to, from, bytes); }

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("sse2"))) void CopyBytesSse2(void* to, const void* from, std::size_t bytes) {
  auto* out = static_cast<unsigned char*>(to);
  const auto* in = static_cast<const unsigned char*>(from);
  std::size_t i = 0;
  // Each pass moves 32 bytes as two unaligned 16-byte loads and stores. For 70 bytes it runs
  // twice, covering 64, and memcpy copies the last 6.
  for (; i + 32 <= bytes; i += 32) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i + 16));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), a);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 16), b);
  }
  if (i < bytes) std::memcpy(out + i, in + i, bytes - i);
}
#endif

}  // namespace

const simd::KernelFamily<VectorCopyKernel>& VectorCopyKernels() {
  static const simd::KernelFamily<VectorCopyKernel> family{
      {simd::Variant::kPortable, CopyBytesPortable},
#if defined(__x86_64__) || defined(__i386__)
      {simd::Variant::kSse2, CopyBytesSse2},
#endif
  };
  return family;
}

void CopyVectorBytes(void* to, const void* from, std::size_t bytes) {
  static const VectorCopyKernel kCopy = VectorCopyKernels().GetBest();
  kCopy(to, from, bytes);
}
