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

// Any TrueColor visual's words: each channel's place and width in the word
// (5-6-5 at depth 16, 5-5-5 at 15, 8-8-8 at 24, 10-10-10 at 30), and the
// bytes a pixel takes in an image (2 or 4), in this machine's byte order.
struct PixelFormat {
  struct Channel {
    int shift = 0;
    int bits = 8;
  };
  Channel red{16, 8}, green{8, 8}, blue{0, 8};
  int bytes = 4;

  // From a visual's masks and the bits a pixel of its depth takes.
  static PixelFormat OfMasks(unsigned long redMask, unsigned long greenMask, unsigned long blueMask,
                             int bitsPerPixel);
  // Each channel a byte of a 4-byte word: what VisualLayout describes.
  bool HasByteChannels() const;
  VisualLayout Layout() const;
  // The word nearest the colour: each 8-bit channel scaled to its width.
  uint32_t Pack(uint8_t r, uint8_t g, uint8_t b) const;
  // A word's colour in 8-bit channels, each the nearest to its value.
  void Unpack(uint32_t word, uint8_t rgb[3]) const;
};

// ConvertSurfaceRow for any format: n pixels into the format's words at
// out (format.bytes apart), storing only those that differ, first and last
// as there. A format of byte channels takes the vector steps.
void ConvertSurfaceRowTo(const PixelFormat& format, const uint8_t* in, uint8_t* out, int n, int* first, int* last);

}  // namespace platform
