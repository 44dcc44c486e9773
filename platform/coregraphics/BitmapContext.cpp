/*
 * Draws into a caller-supplied buffer of 4-byte pixels laid out X, R, G, B, and never writes the
 * first byte. Each fill is snapped to whole pixels by DeviceRect and then cut to the current clip.
 * The clip starts as the whole bitmap and ClipToRect only narrows it, so writes stay inside.
 * SaveState and RestoreState keep a stack so a narrowed clip can be undone.
 */
#include "platform/coregraphics/BitmapContext.h"

#include "platform/coregraphics/CoverageBlend.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace platform {

struct ColorSpace {
  int unused;
};

ColorSpace* DeviceRGBColorSpace() {
  static ColorSpace deviceRGB{0};
  return &deviceRGB;
}

Color* CreateColor(ColorSpace* space, const double components[4]) {
  if (!space || !components) return nullptr;
  return new Color{components[0], components[1], components[2], components[3]};
}

void ReleaseColor(Color* color) { delete color; }

// Maps 0..1 to 0..255 rounding to nearest, so 0.5 gives floor(128.0) = 128.
unsigned char ComponentByte(double component) {
  if (!(component > 0.0)) return 0;  // NaN too
  if (component >= 1.0) return 255;
  return static_cast<unsigned char>(std::floor(component * 255.0 + 0.5));
}

BitmapContext::BitmapContext(unsigned char* pixels, int width, int height, size_t bytesPerRow)
    : mPixels(pixels),
      mWidth(width),
      mHeight(height),
      mBytesPerRow(bytesPerRow),
      mState{PixelRect{0, 0, width, height}, true} {}

void BitmapContext::SaveState() { mSaved.push_back(mState); }

void BitmapContext::RestoreState() {
  if (mSaved.empty()) return;
  mState = mSaved.back();
  mSaved.pop_back();
}

// A pixel belongs to a rectangle when its centre does; for whole-pixel
// rectangles that is exactly the pixels it spans.
PixelRect BitmapContext::DeviceRect(double x, double y, double width, double height) const {
  // Rounds to the nearest pixel boundary and clamps to a billion either way so the int cast stays
  // in range.
  auto edge = [](double v) {
    const double e = std::floor(v + 0.5);
    if (!(e > -1e9)) return -1000000000;  // NaN and far left
    if (e > 1e9) return 1000000000;
    return static_cast<int>(e);
  };
  double x0 = x, x1 = x + width, y0 = y, y1 = y + height;
  if (x1 < x0) std::swap(x0, x1);
  if (y1 < y0) std::swap(y0, y1);
  // A negative size is swapped first. x 0.4 with width 2 gives edges 0 and 2: columns 0 and 1,
  // whose centres 0.5 and 1.5 lie inside.
  return PixelRect{edge(x0), edge(y0), edge(x1), edge(y1)};
}

void BitmapContext::ClipToRect(double x, double y, double width, double height) {
  const PixelRect r = DeviceRect(x, y, width, height);
  PixelRect& c = mState.clip;
  // Intersects with the current clip. Disjoint rectangles leave left at or past right, and such an
  // empty clip makes every later fill draw nothing.
  c.left = std::max(c.left, r.left);
  c.top = std::max(c.top, r.top);
  c.right = std::min(c.right, r.right);
  c.bottom = std::min(c.bottom, r.bottom);
}

void BitmapContext::FillRect(const Color& color, double x, double y, double width, double height) {
  const PixelRect r = DeviceRect(x, y, width, height);
  const PixelRect& c = mState.clip;
  const int left = std::max(r.left, c.left), right = std::min(r.right, c.right);
  const int top = std::max(r.top, c.top), bottom = std::min(r.bottom, c.bottom);
  const unsigned char rgb[3] = {ComponentByte(color.red), ComponentByte(color.green),
                                ComponentByte(color.blue)};
  // Alpha becomes the coverage of every pixel, so a colour with alpha 0 changes nothing.
  const int weight = ComponentByte(color.alpha);
  for (int py = top; py < bottom; ++py) {
    for (int px = left; px < right; ++px) BlendPixel(px, py, rgb, weight);
  }
}

void BitmapContext::BlendPixel(int x, int y, const unsigned char rgb[3], int coverage) {
  const PixelRect& c = mState.clip;
  // Rechecks the clip, so a point outside it, or coverage 0, leaves the bitmap alone.
  if (x < c.left || x >= c.right || y < c.top || y >= c.bottom || coverage <= 0) return;
  unsigned char* p = mPixels + static_cast<size_t>(y) * mBytesPerRow + static_cast<size_t>(x) * 4;
  for (int i = 0; i < 3; ++i) {
    const int d = p[1 + i];
    // A channel of 200 blended toward 0 at coverage 128: (0 - 200) * 128 / 255 truncates to -100,
    // giving 100.
    p[1 + i] = static_cast<unsigned char>(d + (rgb[i] - d) * coverage / 255);
  }
}

void BitmapContext::BlendRow(int x, int y, const unsigned char* coverage, int n, const unsigned char rgb[3]) {
  const PixelRect& c = mState.clip;
  if (y < c.top || y >= c.bottom) return;
  // In 64 bits: a run far off to either side must not wrap.
  const int from = static_cast<int>(std::max<int64_t>(0, static_cast<int64_t>(c.left) - x));
  const int to = static_cast<int>(std::min<int64_t>(n, static_cast<int64_t>(c.right) - x));
  // A clip of 10..16 with x 4 and n 20 gives from 6 and to 12, so six pixels are blended from
  // column 10; a run wholly outside the clip leaves from at or past to.
  if (from >= to) return;
  unsigned char* p = mPixels + static_cast<size_t>(y) * mBytesPerRow + static_cast<size_t>(x + from) * 4;
  BlendCoverage(p, coverage + from, to - from, rgb);
}

BitmapContext* CreateBitmapContext(void* pixels, int width, int height, int bitsPerComponent,
                                   size_t bytesPerRow, ColorSpace* space, int alphaInfo) {
  // Accepts only 8-bit components with the first byte skipped and rows of at least width * 4
  // bytes; the context writes into the caller's pixels.
  if (!pixels || width < 1 || height < 1 || bitsPerComponent != 8 || !space ||
      alphaInfo != kAlphaNoneSkipFirst || bytesPerRow / 4 < static_cast<size_t>(width)) {
    return nullptr;
  }
  return new BitmapContext(static_cast<unsigned char*>(pixels), width, height, bytesPerRow);
}

void ReleaseBitmapContext(BitmapContext* context) { delete context; }

}  // namespace platform
