#pragma once

#include <cstddef>
#include <cstdint>

// Watches what a command writes: the samples beyond full scale (magnitude
// above 1.0), which an integer WAV file can only clip, and the largest
// magnitude met (Add); and the samples at the largest 32-bit float, where
// the plug-in limits what a host's floats cannot hold (AddLimited). NaN,
// which the integer writer turns into 0, counts as none of these.
class ClipCounter {
 public:
  // channels[c][i] for c < channelCount, i < frames.
  void Add(const double* const* channels, int channelCount, size_t frames);
  // The same frames for the largest float alone: one vector scan of a
  // block that holds none, which is every block but a limited one's.
  void AddLimited(const double* const* channels, int channelCount, size_t frames);

  uint64_t Clipped() const { return mClipped; }
  double Peak() const { return mPeak; }
  uint64_t Limited() const { return mLimited; }

 private:
  uint64_t mClipped = 0;
  double mPeak = 0.0;
  uint64_t mLimited = 0;
};
