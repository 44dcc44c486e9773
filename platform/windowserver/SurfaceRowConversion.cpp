// Four pixels a step with SSE2, eight with AVX2, chosen at run time;
// a visual whose channels each have a byte of their own is a fixed byte
// shuffle, and one laid out as the surface is a masked copy.

#include "platform/windowserver/SurfaceRowConversion.h"

#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif


namespace platform {

namespace {

// Where each byte of a visual's word (in memory order) comes from when
// every channel has a byte of its own: byte 1, 2 or 3 of the surface pixel
// (R, G, B), or -1 for a zero byte. False for any other visual.
bool ByteShuffle(const VisualLayout& x, int8_t from[4]) {
  if (!x.littleEndian) return false;
  const int shifts[3] = {x.redShift, x.greenShift, x.blueShift};
  for (int k = 0; k < 4; ++k) from[k] = -1;
  for (int c = 0; c < 3; ++c) {
    const int s = shifts[c];
    if (s < 0 || s > 24 || s % 8 != 0 || from[s / 8] != -1) return false;
    from[s / 8] = static_cast<int8_t>(c + 1);
  }
  return true;
}

// The row loops store a word only where it differs from what the image
// holds and widen [first, last] to the columns stored.
inline void Note(int from, int to, int* first, int* last) {
  if (from < *first) *first = from;
  if (to > *last) *last = to;
}

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2"))) int ShuffleRowAvx2(const uint8_t* in, uint32_t* out, int n, const int8_t from[4],
                                                    int* first, int* last) {
  alignas(16) int8_t control[16];
  for (int b = 0; b < 16; ++b) {
    const int8_t f = from[b % 4];
    control[b] = f < 0 ? static_cast<int8_t>(-128) : static_cast<int8_t>(b - b % 4 + f);
  }
  const __m256i shuffle = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(control)));
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + static_cast<size_t>(i) * 4));
    const __m256i q = _mm256_shuffle_epi8(p, shuffle);
    __m256i* o = reinterpret_cast<__m256i*>(out + i);
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(q, _mm256_loadu_si256(o))) == -1) continue;
    _mm256_storeu_si256(o, q);
    Note(i, i + 7, first, last);
  }
  return i;
}
#endif

// The vector steps of a row: each variant converts from column 0 on as far
// as its steps go and answers where it stopped; the plain loops finish.
int ConvertNone(const VisualLayout&, const uint8_t*, uint32_t*, int, int*, int*) { return 0; }

#ifdef __SSE2__
int ConvertSse2(const VisualLayout& x, const uint8_t* in, uint32_t* out, int n, int* first, int* last) {
  int8_t from[4];
  if (!ByteShuffle(x, from)) return 0;
  int i = 0;
  if (from[0] == -1 && from[1] == 1 && from[2] == 2 && from[3] == 3) {
    // The visual's words are the surface's own bytes: rows are copied
    // (the first byte cleared), no shuffle.
    const __m128i keep = _mm_set1_epi32(static_cast<int>(0xffffff00u));
    for (; i + 4 <= n; i += 4) {
      const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + static_cast<size_t>(i) * 4));
      const __m128i q = _mm_and_si128(p, keep);
      __m128i* o = reinterpret_cast<__m128i*>(out + i);
      if (_mm_movemask_epi8(_mm_cmpeq_epi32(q, _mm_loadu_si128(o))) == 0xffff) continue;
      _mm_storeu_si128(o, q);
      Note(i, i + 3, first, last);
    }
  } else if (x.redShift == 16 && x.greenShift == 8 && x.blueShift == 0) {
    // The usual visual, red high and blue low: the bytes reversed, four
    // pixels at a time.
    const __m128i low = _mm_set1_epi32(0xff00), middle = _mm_set1_epi32(0xff0000);
    for (; i + 4 <= n; i += 4) {
      const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + static_cast<size_t>(i) * 4));
      const __m128i q =
          _mm_or_si128(_mm_srli_epi32(p, 24), _mm_or_si128(_mm_and_si128(_mm_srli_epi32(p, 8), low),
                                                           _mm_and_si128(_mm_slli_epi32(p, 8), middle)));
      __m128i* o = reinterpret_cast<__m128i*>(out + i);
      if (_mm_movemask_epi8(_mm_cmpeq_epi32(q, _mm_loadu_si128(o))) == 0xffff) continue;
      _mm_storeu_si128(o, q);
      Note(i, i + 3, first, last);
    }
  }
  return i;
}
#endif

#if defined(__x86_64__) || defined(__i386__)
// Any byte shuffle eight pixels a step, the rest (and the copy) as SSE2 does.
int ConvertAvx2(const VisualLayout& x, const uint8_t* in, uint32_t* out, int n, int* first, int* last) {
  int8_t from[4];
  if (!ByteShuffle(x, from)) return 0;
  const bool same = from[0] == -1 && from[1] == 1 && from[2] == 2 && from[3] == 3;
  const int i = same ? 0 : ShuffleRowAvx2(in, out, n, from, first, last);
  int tailFirst = n, tailLast = -1;
  const int done = i + ConvertSse2(x, in + static_cast<size_t>(i) * 4, out + i, n - i, &tailFirst, &tailLast);
  if (tailFirst <= tailLast) Note(i + tailFirst, i + tailLast, first, last);
  return done;
}
#endif

void ConvertRow(RowConversion vector, const VisualLayout& x, const uint8_t* in, uint32_t* out, int n, int* first,
                int* last) {
  *first = n;
  *last = -1;
  int i = vector(x, in, out, n, first, last);
  if (x.littleEndian) {
    const int rs = x.redShift, gs = x.greenShift, bs = x.blueShift;
    for (; i < n; ++i) {
      uint32_t p;
      std::memcpy(&p, in + static_cast<size_t>(i) * 4, 4);
      const uint32_t q = (p >> 8 & 0xff) << rs | (p >> 16 & 0xff) << gs | (p >> 24) << bs;
      if (out[i] == q) continue;
      out[i] = q;
      Note(i, i, first, last);
    }
    return;
  }
  for (in += static_cast<size_t>(i) * 4; i < n; ++i, in += 4) {
    const uint32_t q = static_cast<uint32_t>(in[1]) << x.redShift | static_cast<uint32_t>(in[2]) << x.greenShift |
                       static_cast<uint32_t>(in[3]) << x.blueShift;
    if (out[i] == q) continue;
    out[i] = q;
    Note(i, i, first, last);
  }
}

}  // namespace

const simd::KernelFamily<RowConversion>& SurfaceRowConversions() {
  static const simd::KernelFamily<RowConversion> family{
      {simd::Variant::kPortable, ConvertNone},
#ifdef __SSE2__
      {simd::Variant::kSse2, ConvertSse2},
#endif
#if defined(__x86_64__) || defined(__i386__)
      {simd::Variant::kAvx2, ConvertAvx2},
#endif
  };
  return family;
}

void ConvertSurfaceRow(const VisualLayout& x, const uint8_t* in, uint32_t* out, int n, int* first, int* last) {
  static const RowConversion kBest = SurfaceRowConversions().GetBest();
  ConvertRow(kBest, x, in, out, n, first, last);
}

void ConvertSurfaceRowWith(simd::Variant variant, const VisualLayout& x, const uint8_t* in, uint32_t* out, int n,
                           int* first, int* last) {
  ConvertRow(SurfaceRowConversions().Get(variant), x, in, out, n, first, last);
}

namespace {

// An 8-bit value at a channel's width, and back: the nearest either way,
// so 0 and 255 stay the ends of the range.
uint32_t Narrow(uint8_t value, int bits) {
  const uint32_t top = (1u << bits) - 1;
  return (value * top + 127) / 255;
}

uint8_t Widen(uint32_t value, int bits) {
  const uint32_t top = (1u << bits) - 1;
  return static_cast<uint8_t>((value * 255 + top / 2) / top);
}

PixelFormat::Channel ChannelOf(unsigned long mask) {
  PixelFormat::Channel c{0, 0};
  while (mask && !(mask & 1)) {
    mask >>= 1;
    ++c.shift;
  }
  while (mask & 1) {
    mask >>= 1;
    ++c.bits;
  }
  return c;
}

}  // namespace

PixelFormat PixelFormat::OfMasks(unsigned long redMask, unsigned long greenMask, unsigned long blueMask,
                                 int bitsPerPixel) {
  PixelFormat f;
  f.red = ChannelOf(redMask);
  f.green = ChannelOf(greenMask);
  f.blue = ChannelOf(blueMask);
  f.bytes = bitsPerPixel / 8;
  return f;
}

bool PixelFormat::HasByteChannels() const {
  return bytes == 4 && red.bits == 8 && green.bits == 8 && blue.bits == 8;
}

VisualLayout PixelFormat::Layout() const {
  const uint32_t probe = 1;
  return VisualLayout{red.shift, green.shift, blue.shift, *reinterpret_cast<const uint8_t*>(&probe) == 1};
}

uint32_t PixelFormat::Pack(uint8_t r, uint8_t g, uint8_t b) const {
  return Narrow(r, red.bits) << red.shift | Narrow(g, green.bits) << green.shift | Narrow(b, blue.bits) << blue.shift;
}

void PixelFormat::Unpack(uint32_t word, uint8_t rgb[3]) const {
  int c = 0;
  for (const Channel& channel : {red, green, blue}) {
    rgb[c++] = Widen(word >> channel.shift & ((1u << channel.bits) - 1), channel.bits);
  }
}

void ConvertSurfaceRowTo(const PixelFormat& format, const uint8_t* in, uint8_t* out, int n, int* first, int* last) {
  if (format.HasByteChannels()) {
    ConvertSurfaceRow(format.Layout(), in, reinterpret_cast<uint32_t*>(out), n, first, last);
    return;
  }
  *first = n;
  *last = -1;
  for (int i = 0; i < n; ++i, in += 4, out += format.bytes) {
    const uint32_t word = format.Pack(in[1], in[2], in[3]);
    if (format.bytes == 2) {
      const uint16_t half = static_cast<uint16_t>(word);
      if (std::memcmp(out, &half, 2) == 0) continue;
      std::memcpy(out, &half, 2);
    } else {
      if (std::memcmp(out, &word, 4) == 0) continue;
      std::memcpy(out, &word, 4);
    }
    Note(i, i, first, last);
  }
}

}  // namespace platform
