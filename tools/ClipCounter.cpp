#include "tools/ClipCounter.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "plugin/engine/NonFiniteGuard.h"

void ClipCounter::Add(const double* const* channels, int channelCount, size_t frames) {
  for (int c = 0; c < channelCount; ++c) {
    const double* in = channels[c];
    for (size_t i = 0; i < frames; ++i) {
      const double magnitude = std::fabs(in[i]);
      // Comparisons with NaN are false: it is neither counted nor a peak.
      if (magnitude > 1.0) ++mClipped;
      if (magnitude > mPeak) mPeak = magnitude;
    }
  }
}

void ClipCounter::AddLimited(const double* const* channels, int channelCount, size_t frames) {
  // Nothing a plug-in gives a host lies beyond the largest float; the scan
  // asks whether anything reaches it.
  static const NonFiniteGuard::Scan scan = NonFiniteGuard::Variants().GetBest();
  const double largest = std::numeric_limits<float>::max();
  const int n = static_cast<int>(frames);
  for (int c = 0; c < channelCount; ++c) {
    const double* in = channels[c];
    if (scan(in, n, NonFiniteGuard::kLargestFloat - 1)) continue;
    for (int i = 0; i < n; ++i) {
      if (std::fabs(in[i]) == largest) ++mLimited;
    }
  }
}
