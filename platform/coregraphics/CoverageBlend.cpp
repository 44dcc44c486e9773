/*
 * Offers the coverage blend as a per-pixel loop plus, on x86 builds, an SSE2 kernel, both
 * registered in one KernelFamily. BlendCoverage takes GetBest's choice once, on its first call,
 * and reuses it after that. The SSE2 kernel hands any odd last pixel to the portable loop.
 */
#include "platform/coregraphics/CoverageBlend.h"

#if defined(__x86_64__) || defined(__i386__)
#include <emmintrin.h>
#endif

namespace platform {

namespace {

void BlendPlain(unsigned char* p, const unsigned char* coverage, int n, const unsigned char rgb[3]) {
  for (int i = 0; i < n; ++i, p += 4) {
    const int k = coverage[i];
    // Coverage 0 leaves the pixel, which matches the SSE2 kernel skipping such pairs.
    if (k == 0) continue;
    for (int j = 0; j < 3; ++j) {
      const int d = p[1 + j];
      p[1 + j] = static_cast<unsigned char>(d + (rgb[j] - d) * k / 255);
    }
  }
}

#if defined(__x86_64__) || defined(__i386__)
// Two pixels a step in 16-bit lanes: |c - d| * k < 2^16, and the quotient
// by 255 of such a product is (product * 0x8081) >> 23 exactly; the sign
// comes back after, so it truncates toward zero. The first byte's lane
// gets weight 0 and stays.
__attribute__((target("sse2"))) void BlendSse2(unsigned char* p, const unsigned char* coverage, int n,
                                                const unsigned char rgb[3]) {
  const __m128i zero = _mm_setzero_si128();
  // _mm_set_epi16 lists lanes from the highest, so lane 0 of each pixel is its X byte with colour
  // 0, and lanes 1 to 3 hold red, green and blue.
  const __m128i colour = _mm_set_epi16(rgb[2], rgb[1], rgb[0], 0, rgb[2], rgb[1], rgb[0], 0);
  const __m128i colourLanes = _mm_set_epi16(-1, -1, -1, 0, -1, -1, -1, 0);
  const __m128i reciprocal = _mm_set1_epi16(static_cast<short>(0x8081));
  int i = 0;
  for (; i + 2 <= n; i += 2, p += 8) {
    const int k0 = coverage[i], k1 = coverage[i + 1];
    if ((k0 | k1) == 0) continue;
    // k0 fills lanes 0 to 3 for the first pixel and k1 fills lanes 4 to 7; the mask zeroes each X
    // lane's weight so its quotient is 0.
    const __m128i weight = _mm_and_si128(_mm_set_epi16(static_cast<short>(k1), static_cast<short>(k1),
                                                       static_cast<short>(k1), static_cast<short>(k1),
                                                       static_cast<short>(k0), static_cast<short>(k0),
                                                       static_cast<short>(k0), static_cast<short>(k0)),
                                         colourLanes);
    const __m128i d = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), zero);
    const __m128i diff = _mm_sub_epi16(colour, d);
    const __m128i negative = _mm_cmpgt_epi16(zero, diff);
    // Absolute value: xor with the all-ones mask, then subtracting -1, negates a negative lane.
    const __m128i magnitude = _mm_sub_epi16(_mm_xor_si128(diff, negative), negative);
    // 255 * 128 = 32640; multiplied by 0x8081 and shifted right 23 this gives 128, the same as
    // 32640 / 255.
    const __m128i q = _mm_srli_epi16(_mm_mulhi_epu16(_mm_mullo_epi16(magnitude, weight), reciprocal), 7);
    const __m128i v = _mm_add_epi16(d, _mm_sub_epi16(_mm_xor_si128(q, negative), negative));
    // Each result lies between d and the colour, so the saturating pack only narrows; 8 bytes, two
    // pixels, are written back.
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(v, zero));
  }
  BlendPlain(p, coverage + i, n - i, rgb);
}
#endif

}  // namespace

const simd::KernelFamily<CoverageBlendKernel>& CoverageBlendVariants() {
  static const simd::KernelFamily<CoverageBlendKernel> family{
      {simd::Variant::kPortable, BlendPlain},
#if defined(__x86_64__) || defined(__i386__)
      {simd::Variant::kSse2, BlendSse2},
#endif
  };
  return family;
}

void BlendCoverage(unsigned char* pixels, const unsigned char* coverage, int n, const unsigned char rgb[3]) {
  static const CoverageBlendKernel kBest = CoverageBlendVariants().GetBest();
  kBest(pixels, coverage, n, rgb);
}

}  // namespace platform
