#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "dsp/analyzer/CMFFT.h"

// The long-term average spectrum of audio handed over a window at a time,
// as a reference is measured: a CMFFT of 16384 bins on the sixth-octave
// band grid. Audio shorter than one analysed frame is measured as if
// repeated until enough has gone through (the first frames are kept for
// that), so a short file still yields a spectrum.
class CaptureMeasurement {
 public:
  // The frames that must go through before the spectrum is taken: at least
  // one frame of 16384 bins.
  static constexpr uint32_t kMinimumFrames = 16384;

  // channels: 1 or 2.
  CaptureMeasurement(int channels, uint32_t sampleRate);

  // frames samples of each channel (at most 2^24 at once).
  void Push(const double* const* channels, uint32_t frames);

  // The processor holding the statistics, or null when no frame came.
  // Ends the measurement.
  std::unique_ptr<CMFFT> Finish();

 private:
  std::unique_ptr<CMFFT> mFft;
  int mChannels;
  uint64_t mPushed = 0;
  std::vector<double> mFirst[2];  // the first frames, to repeat a short input
};
