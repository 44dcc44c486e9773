#pragma once

#include <cstdint>

#include "simd/KernelFamily.h"

// A window's pixels (bytes X, R, G, B) as the words of an X visual.
namespace platform {

struct VisualLayout {
  int redShift = 16, greenShift = 8, blueShift = 0;  // of 8-bit channels in the word
  bool littleEndian = true;                          // of this machine, where the words are written
};

// Converts n pixels into the visual's words over the old ones, storing only
// those that differ; answers the first and last column that changed (a few
// more where several are compared at once), or first > last for none.
void ConvertSurfaceRow(const VisualLayout& layout, const uint8_t* in, uint32_t* out, int n, int* first, int* last);

// The same through a chosen variant (an unavailable one: the best).
void ConvertSurfaceRowWith(simd::Variant variant, const VisualLayout& layout, const uint8_t* in, uint32_t* out,
                           int n, int* first, int* last);

// A variant's vector steps over a row from column 0: they convert and store
// as ConvertSurfaceRow does, widen [first, last] and answer the first column
// they left to the plain loop. kPortable (none), kSse2, kAvx2.
using RowConversion = int (*)(const VisualLayout& layout, const uint8_t* in, uint32_t* out, int n, int* first,
                              int* last);
const simd::KernelFamily<RowConversion>& SurfaceRowConversions();

}  // namespace platform
