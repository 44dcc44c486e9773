/*
 * Feeds audio windows into a CMFFT set up with the bin and band constants, keeping the first
 * kMinimumFrames frames of each channel on the side. Finish replays that stored beginning when the
 * whole input was shorter than kMinimumFrames, then hands the processor over. After Finish, mFft
 * is null, so Push does nothing and a second Finish returns null.
 */
#include "plugin/controller/CaptureMeasurement.h"

#include <algorithm>

namespace {

constexpr double kCaptureBins = 16384.0;
constexpr double kSixthOctaveBands = 3.0;

}  // namespace

CaptureMeasurement::CaptureMeasurement(int channels, uint32_t sampleRate)
    : mFft(std::make_unique<CMFFT>()), mChannels(std::clamp(channels, 1, 2)) {
  mFft->SetNumInputChannels(mChannels);
  mFft->SetNumOutputChannels(mChannels);
  mFft->SetSampleRate(static_cast<double>(sampleRate));
  mFft->SetParameter(0, kCaptureBins);
  mFft->SetParameter(1, kSixthOctaveBands);
  mFft->SetParameter(2, 0.0);
}

void CaptureMeasurement::Push(const double* const* channels, uint32_t frames) {
  if (!mFft || frames == 0) return;
  if (mPushed < kMinimumFrames) {
    // Only the part that fills the store up to kMinimumFrames is copied: with 10000 frames already
    // pushed and 10000 new ones, 6384 are kept.
    const uint32_t kept = static_cast<uint32_t>(std::min<uint64_t>(frames, kMinimumFrames - mPushed));
    for (int c = 0; c < mChannels; ++c) mFirst[c].insert(mFirst[c].end(), channels[c], channels[c] + kept);
  }
  // For mono the second pointer is null.
  double* in[2] = {const_cast<double*>(channels[0]), mChannels > 1 ? const_cast<double*>(channels[1]) : nullptr};
  mFft->ProcessSpectrumOnly(in, nullptr, static_cast<int>(frames));
  mPushed += frames;
}

std::unique_ptr<CMFFT> CaptureMeasurement::Finish() {
  if (!mFft || mPushed == 0) return nullptr;
  // Short audio goes through again, whole, until enough has.
  if (mPushed < kMinimumFrames) {
    const uint64_t length = mPushed;
    double* in[2] = {mFirst[0].data(), mChannels > 1 ? mFirst[1].data() : nullptr};
    // A short input lies whole in mFirst and is replayed whole: 5000 frames are pushed again three
    // times, ending with mPushed at 20000.
    while (mPushed < kMinimumFrames) {
      mFft->ProcessSpectrumOnly(in, nullptr, static_cast<int>(length));
      mPushed += length;
    }
  }
  return std::move(mFft);
}
