#include "plugin/engine/output/BandListen.h"

#include <algorithm>
#include <cmath>

#include "plugin/engine/zerolatency/PrimeBudget.h"

namespace {

constexpr double kPi = 3.141592653589793;
// Each channel's two equal sections make a double pole of radius about
// 1 - d pi f / rate: its response falls as (1 + t/T) e^(-t/T), with
// T = rate / (d pi f) frames, and is below -140 dB after 20 T (21 T
// leaves a margin over what noise adds up to).
constexpr double kPrimeTimeConstants = 21.0;

void DesignSection(ListenSection& s, double frequencyHz, double gainDb, double rate) {
  s.d = 0.999 * BandListen::kWidth + 0.001;
  s.k = 1.0 / std::tan(kPi * frequencyHz / rate);
  s.norm = (s.k + s.d) * s.k + 1.0;
  s.a1 = 2.0 * (1.0 - s.k * s.k) / s.norm;
  s.a2 = ((s.k - s.d) * s.k + 1.0) / s.norm;
  s.b0 = s.d * s.k / s.norm;
  s.gain = std::pow(10.0, gainDb / 20.0);
}

// The frequency the sections are designed at: 0.499 of the rate keeps the
// prewarp positive; a NaN frequency lands on 1 Hz.
double HeldFrequency(double frequencyHz, double rate) {
  return std::clamp(std::isnan(frequencyHz) ? 1.0 : frequencyHz, 1.0, 0.499 * rate);
}

}  // namespace

void BandListen::Init(double rate) {
  ClearState();
  mActive = mRunning = mPriming = false;
  mRate = rate;
  Design(kStartFrequencyHz, 0.0);
}

void BandListen::ClearState() {
  for (auto& channel : mSections) {
    for (ListenSection& s : channel) s.s1 = s.s2 = 0.0;
  }
}

int BandListen::PrimeFrames(double frequencyHz, double rate) {
  if (!(rate > 0.0)) return 0;
  const double d = 0.999 * kWidth + 0.001;
  const double frames = kPrimeTimeConstants * rate / (d * kPi * HeldFrequency(frequencyHz, rate));
  return static_cast<int>(std::ceil(std::min(frames, kMaxPrimeSeconds * rate)));
}

int64_t BandListen::PrimeFramesPerCall(int coming, double rate) {
  const int64_t block = std::max(coming, 0);
  const auto affordable = static_cast<int64_t>(PrimeBudget::BlockNs(block, rate) / kPrimeFrameNs);
  return std::max(affordable, block + std::max<int64_t>(1, block / 4));
}

void BandListen::StartPriming() {
  ClearState();
  mRunning = false;
  mPriming = true;
  mPrimeBegun = false;
}

void BandListen::SetActive(bool active) {
  if (active && !mActive && !mRunning) StartPriming();
  if (!active) mPriming = false;
  mActive = active;
}

bool BandListen::Prime(const InputHistory& heard, int64_t until, int coming) {
  if (!mPriming) return mRunning;
  if (!mPrimeBegun || heard.GetEpoch() != mPrimeEpoch || until != mNextUntil) {
    // The sections hear another stretch than the one they were being
    // brought up on: from rest again, on this one.
    ClearState();
    mPrimedTo = std::max<int64_t>(0, until - PrimeFrames(mFrequencyHz, mRate));
    mPrimeEpoch = heard.GetEpoch();
    mPrimeBegun = true;
  }
  const int64_t stop = std::min(until, mPrimedTo + PrimeFramesPerCall(coming, mRate));
  while (mPrimedTo < stop) {
    const int n = static_cast<int>(std::min<int64_t>(kPrimeChunk, stop - mPrimedTo));
    heard.Read(mPrimedTo, n, mChunk[0], mChunk[1]);
    for (int c = 0; c < 2; ++c) ProcessBlock(c, mChunk[c], mChunk[c], n);
    mPrimedTo += n;
  }
  mNextUntil = until + coming;
  if (mPrimedTo >= until) {
    mPriming = false;
    mRunning = true;
  }
  return mRunning;
}

void BandListen::Design(double frequencyHz, double gainDb) {
  mFrequencyHz = frequencyHz;
  mGainDb = gainDb;
  if (!(mRate > 0.0)) return;
  const double f = HeldFrequency(frequencyHz, mRate);
  for (auto& channel : mSections) {
    for (ListenSection& s : channel) DesignSection(s, f, gainDb, mRate);
  }
  // Sections not yet heard start over with the new design: their state
  // so far belongs to another filter.
  if (mPriming) StartPriming();
}

void BandListen::Redesign(double rate) {
  mRate = rate;
  Design(mFrequencyHz, mGainDb);
}

void BandListen::ProcessBlock(int channel, const double* in, double* out, int n) {
  ListenSection first = mSections[channel & 1][0];
  ListenSection second = mSections[channel & 1][1];
  for (int i = 0; i < n; ++i) out[i] = second.Process(first.Process(in[i]));
  mSections[channel & 1][0] = first;
  mSections[channel & 1][1] = second;
}
