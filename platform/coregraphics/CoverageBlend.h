#pragma once

#include "simd/KernelFamily.h"

namespace platform {

// A row of n pixels (bytes X, R, G, B) blended toward a colour by coverage
// 0..255 a pixel: each channel d becomes d + (c - d) k / 255, the quotient
// truncated toward zero; the first byte stays, and so does a pixel of
// coverage 0.
using CoverageBlendKernel = void (*)(unsigned char* pixels, const unsigned char* coverage, int n,
                                     const unsigned char rgb[3]);

// kPortable (pixel by pixel) and kSse2 (two pixels a step), the same bytes.
const simd::KernelFamily<CoverageBlendKernel>& CoverageBlendVariants();
void BlendCoverage(unsigned char* pixels, const unsigned char* coverage, int n, const unsigned char rgb[3]);

}  // namespace platform
