#include "plugin/controller/CaptureMeasurement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace {

// A CMFFT set up as a capture's, fed the given samples of one channel in
// one piece: the measurement's reference.
std::vector<double> AverageOf(const std::vector<double>& samples, uint32_t rate) {
  CMFFT fft;
  fft.SetNumInputChannels(1);
  fft.SetNumOutputChannels(1);
  fft.SetSampleRate(rate);
  fft.SetParameter(0, 16384.0);
  fft.SetParameter(1, 3.0);
  fft.SetParameter(2, 0.0);
  std::vector<double> copy = samples;
  double* in[1] = {copy.data()};
  fft.ProcessSpectrumOnly(in, nullptr, static_cast<int>(copy.size()));
  const double* average = reinterpret_cast<const double*>(fft.GetInfoInt(6));
  return std::vector<double>(average, average + fft.GetBinCount());
}

// Audio shorter than an analysed frame is measured as that audio repeated
// whole until enough has gone through (1000 frames: 17 times), however it
// was handed over; a longer one as it came.
TEST(CaptureMeasurement, AShortInputIsMeasuredAsIfRepeatedWhole) {
  std::mt19937 random(5);
  std::uniform_real_distribution<double> sample(-0.5, 0.5);
  for (const uint32_t frames : {1000u, 40000u}) {
    std::vector<double> input(frames);
    for (double& x : input) x = sample(random);
    CaptureMeasurement measurement(1, 44100);
    for (uint32_t start = 0; start < frames;) {
      const uint32_t count = std::min<uint32_t>(frames - start, 300 + start % 7);
      const double* piece[1] = {input.data() + start};
      measurement.Push(piece, count);
      start += count;
    }
    std::vector<double> expected;
    while (expected.size() < CaptureMeasurement::kMinimumFrames) expected.insert(expected.end(), input.begin(), input.end());
    std::unique_ptr<CMFFT> fft = measurement.Finish();
    ASSERT_NE(fft, nullptr);
    const double* average = reinterpret_cast<const double*>(fft->GetInfoInt(6));
    EXPECT_EQ(std::vector<double>(average, average + fft->GetBinCount()), AverageOf(expected, 44100)) << frames;
  }
}

TEST(CaptureMeasurement, NothingPushedMeasuresNothing) {
  CaptureMeasurement measurement(2, 48000);
  EXPECT_EQ(measurement.Finish(), nullptr);
}

}  // namespace
