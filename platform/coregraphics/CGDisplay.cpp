/*
 * Answers display queries for a single display, ID 1, through the window server's backend. Any
 * other ID gets 0 for sizes or kCGErrorFailure for cursor calls, and a backend size of zero or
 * less is reported as 0. The cursor calls turn the backend's true or false into kCGErrorSuccess or
 * kCGErrorFailure.
 */
#include "platform/coregraphics/CGDisplay.h"

#include "platform/windowserver/Backend.h"

namespace {

constexpr CGDirectDisplayID kMainDisplay = 1;

}  // namespace

CGDirectDisplayID CGMainDisplayID() { return kMainDisplay; }

size_t CGDisplayPixelsHigh(CGDirectDisplayID display) {
  if (display != kMainDisplay) return 0;
  const int height = platform::Backend().DisplayPixelsHigh();
  return height > 0 ? static_cast<size_t>(height) : 0;
}

size_t CGDisplayPixelsWide(CGDirectDisplayID display) {
  if (display != kMainDisplay) return 0;
  const int width = platform::Backend().DisplayPixelsWide();
  return width > 0 ? static_cast<size_t>(width) : 0;
}

CGError CGDisplayHideCursor(CGDirectDisplayID display) {
  if (display != kMainDisplay) return kCGErrorFailure;
  return platform::Backend().HideCursor() ? kCGErrorSuccess : kCGErrorFailure;
}

CGError CGDisplayShowCursor(CGDirectDisplayID display) {
  if (display != kMainDisplay) return kCGErrorFailure;
  return platform::Backend().ShowCursor() ? kCGErrorSuccess : kCGErrorFailure;
}

CGError CGDisplayMoveCursorToPoint(CGDirectDisplayID display, CGPoint point) {
  if (display != kMainDisplay) return kCGErrorFailure;
  // The point's coordinates are passed unchanged as a screen point.
  return platform::Backend().MoveCursor(platform::ScreenPoint{point.x, point.y}) ? kCGErrorSuccess
                                                                                  : kCGErrorFailure;
}
