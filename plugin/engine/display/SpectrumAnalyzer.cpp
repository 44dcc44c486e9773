#include "plugin/engine/display/SpectrumAnalyzer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "dsp/fft/FFT.h"
#include "dsp/fft/Window.h"
#include "plugin/engine/SampleLoops.h"
#include "plugin/engine/SampleCount.h"

namespace {

// Resizes to n doubles and zeroes them; false when memory cannot be had.
bool Zeroed(WDL_TypedBuf<double>& buf, int n) {
  buf.Resize(n, true);
  if (buf.GetSize() != n) return false;
  if (n > 0) std::memset(buf.Get(), 0, static_cast<size_t>(n) * sizeof(double));
  return true;
}

// The arrays the display may hold a pointer to are made once; without them
// the analyser cannot exist at all.
void Fixed(WDL_TypedBuf<double>& buf, int n) {
  if (!Zeroed(buf, n)) throw std::bad_alloc();
}

void Clear(WDL_TypedBuf<double>& buf) {
  if (buf.Get()) std::memset(buf.Get(), 0, static_cast<size_t>(buf.GetSize()) * sizeof(double));
}

// The seven-term window is normalised to sum to 1, which puts a full-scale
// sine at about -6 dB; these lift the display back near 0 dB per length.
double WindowGain(int fftLength) {
  if (fftLength == 16384) return 2.8183829312644537;  // 10^0.45
  if (fftLength == 32768) return std::exp(1.3815510557964275);  // 10^0.6
  return std::exp(0.6907755278982137);  // 10^0.3
}

int PointStep(int resolution) {
  if (resolution <= 0) return 8;
  if (resolution == 1) return 4;
  if (resolution == 2) return 2;
  return 1;
}

// The bin of a frequency, truncated as an int would be, kept in double so
// that a point far above the spectrum cannot overflow the conversion.
double BinOf(double hz, double scale) {
  const double b = std::trunc(hz * scale);
  return b == b ? b : 0.0;
}

}  // namespace

SpectrumAnalyzer::SpectrumAnalyzer() {
  Fixed(mMagnitude, kMaxBinCount);
  Fixed(mAverage, kMaxBinCount);
  Fixed(mSmoothed, kMaxBinCount);
  Fixed(mMaximum, kMaxBinCount);
  Fixed(mPointFreqs, kMaxPointCount);
  Fixed(mCaptureFreqs, kMaxPointCount);
  Fixed(mWorkAverage, kMaxPointCount);
  Fixed(mWorkSmoothed, kMaxPointCount);
  Fixed(mWorkMax, kMaxPointCount);
  Fixed(mAverageCurve, kMaxPointCount);
  Fixed(mSmoothedCurve, kMaxPointCount);
  Fixed(mMaxCurve, kMaxPointCount);
  SetSampleRate(mSampleRate);
  SetSpeed(1.0, 0.0, 60.0);
  AllocAnalyzerBuffers();
  ReserveStaging(mRingLength);
  PrepareAnalysis();
}

void SpectrumAnalyzer::Configured() { ++mGeneration; }

void SpectrumAnalyzer::SetSampleRate(double sampleRate) {
  mSampleRate = sampleRate;
  const int32_t whole = TruncatedSampleCount(sampleRate);
  mInputCapacity = whole <= 0x3fffffff ? 2 * whole : 0x7fffffff;
  Configured();
}

void SpectrumAnalyzer::SetFftLength(int fftLength) {
  int n = kMinFftLength;
  while (n < kMaxFftLength && n * 2 <= fftLength) n *= 2;
  mFftLength = n;
  mBinCount = n / 2;
  mOverlap = std::clamp(mOverlap, 1, mBinCount);
  Configured();
}

void SpectrumAnalyzer::SetOverlap(int overlap) {
  mOverlap = std::clamp(overlap, 1, mBinCount);
  Configured();
}

void SpectrumAnalyzer::SetResolution(int resolution) { mResolution = resolution; }

void SpectrumAnalyzer::SetSpeed(double speedSeconds, double attackSeconds, double frameRate) {
  // A display that reports no frame rate must not divide by zero; below
  // one frame a second nothing moves on it anyway.
  const double fps = frameRate >= 1.0 ? frameRate : 1.0;
  const double k = std::trunc(static_cast<double>(mBinCount) / (mOverlap * fps));
  mSpeedSeconds = speedSeconds;
  mAttackSeconds = attackSeconds;
  mFallCoeff = speedSeconds > 0.0 ? std::pow(10.0, k / ((speedSeconds / -100.0) * mSampleRate)) : 0.0;
  mRiseCoeff = attackSeconds > 0.0 ? std::pow(10.0, k / ((attackSeconds / -100.0) * mSampleRate)) : 0.0;
}

void SpectrumAnalyzer::SetSmoothingCoefficients(double riseCoeff, double fallCoeff) {
  mRiseCoeff = riseCoeff;
  mFallCoeff = fallCoeff;
}

void SpectrumAnalyzer::SetEnabled(bool enabled) { mEnabled = enabled; }

void SpectrumAnalyzer::AllocAnalyzerBuffers() {
  // Only the audio thread and TakeFrames touch the ring, both under the
  // plug mutex that the caller holds: it may be reallocated (a new rate;
  // the same rate keeps it). Nothing is read from it before it is written.
  // Zeroed, so its pages are mapped in now rather than one at a time by
  // the audio thread's feed.
  if (mInputRing.GetSize() != mInputCapacity) Zeroed(mInputRing, mInputCapacity);
  mRingLength = mInputRing.GetSize() == mInputCapacity ? mInputCapacity : 0;
  if (mRingLength == 0) Zeroed(mInputRing, 0);
  // The refresh makes its frame and transform for this length, outside
  // the lock.
  mAnalysisLength = mFftLength;
  InitAnalyzerPoints(mResolution);
  ClearHistory();
  Configured();
}

bool SpectrumAnalyzer::PrepareAnalysis() {
  if (mPreparedLength == mTakenLength && FramesReady()) return true;
  mPreparedLength = mTakenLength;
  // The window keeps its values while its length stays; the analysis
  // computes it when it first needs it.
  if (mWindow.GetSize() != mTakenLength) mWindowLength = 0;
  const bool framesOk = Zeroed(mFrame, mTakenLength) && Zeroed(mFftBuffer, mTakenLength + 2) &&
                        (mWindowLength == mTakenLength || Zeroed(mWindow, mTakenLength));
  // Without the plan's tables the plain transform does the same arithmetic.
  if (framesOk) mFft.Plan(mTakenLength);
  if (!framesOk) {
    // Without a frame nothing can be analysed; the queue still drains.
    Zeroed(mFrame, 0);
    Zeroed(mFftBuffer, 0);
    Zeroed(mWindow, 0);
    mWindowLength = 0;
  }
  return framesOk;
}

void SpectrumAnalyzer::InitAnalyzerPoints(int resolution) {
  mResolution = resolution;
  const double* table = PreferredFrequencyTable();
  const int step = PointStep(resolution);
  int first = 0;
  while (first < kPreferredFrequencyCount && table[first] < kLowestPointHz) ++first;
  int count = 0;
  for (int i = 0; i < kPreferredFrequencyCount; i += step) {
    if (table[i] >= kLowestPointHz && table[i] <= kHighestPointHz) ++count;
  }
  // The display reads the grid without the lock: it is written only when
  // it changes (the resolution), never again with the same points.
  if (count != PointCount() || mGridStep != step) {
    double* freqs = mPointFreqs.Get();
    for (int k = 0; k < count; ++k) freqs[k] = table[first + k * step];
    if (count > 0) freqs[count - 1] = kHighestPointHz;
    mGridStep = step;
    mPointCount.store(count, std::memory_order_relaxed);
  }
  ClearCurves();
  Configured();
}

void SpectrumAnalyzer::ClearHistory() {
  mWritePos = mReadPos = mFilled = 0;
  ClearCurves();
  // The spectra are the refresh's: it empties them itself.
  mAnalysisClearPending = true;
}

void SpectrumAnalyzer::ClearAnalysis() {
  // The running mean's first frame divides by this count: it restarts at
  // 1, never 0.
  mAverageCount = 1;
  mNewData = false;
  Clear(mFrame);
  Clear(mMagnitude);
  Clear(mAverage);
  Clear(mSmoothed);
  Clear(mMaximum);
}

void SpectrumAnalyzer::ClearCurves() {
  Clear(mAverageCurve);
  Clear(mSmoothedCurve);
  Clear(mMaxCurve);
}

void SpectrumAnalyzer::ResetHistory() {
  ClearHistory();
  Configured();
}

void SpectrumAnalyzer::FeedInput(double** in, int nFrames, int nChannels, int channel, bool midSide) {
  if (!in || nFrames < 1 || nChannels < 1 || mChannelCount < nChannels) return;
  if (channel >= nChannels || channel < -1) return;
  for (int c = 0; c < nChannels; ++c) {
    if (!in[c]) return;
  }
  // Frames past what the ring can hold are dropped.
  const int accepted = std::min(nFrames, std::max(0, mRingLength - mFilled));
  double* ring = mInputRing.Get();
  double x[kFeedChunk];
  for (int offset = 0; offset < accepted; offset += kFeedChunk) {
    const int n = std::min(kFeedChunk, accepted - offset);
    const double* in0 = in[0] + offset;
    const double* in1 = nChannels >= 2 ? in[1] + offset : nullptr;
    if (midSide) {
      if (!in1) {
        std::memcpy(x, in0, sizeof(double) * static_cast<size_t>(n));
      } else if (channel == 1) {
        for (int i = 0; i < n; ++i) x[i] = (in0[i] - in1[i]) * 0.5;
      } else {
        for (int i = 0; i < n; ++i) x[i] = (in0[i] + in1[i]) * 0.5;
      }
    } else if (channel == -1) {
      for (int i = 0; i < n; ++i) x[i] = 0.0 + in0[i];
      for (int c = 1; c < nChannels; ++c) {
        const double* ch = in[c] + offset;
        for (int i = 0; i < n; ++i) x[i] += ch[i];
      }
    } else {
      std::memcpy(x, in[channel] + offset, sizeof(double) * static_cast<size_t>(n));
    }
    // Into the ring in at most two runs, either side of its end.
    for (int done = 0; done < n;) {
      const int k = std::min(n - done, mRingLength - mWritePos);
      std::memcpy(ring + mWritePos, x + done, sizeof(double) * static_cast<size_t>(k));
      mWritePos += k;
      if (mWritePos >= mRingLength) mWritePos = 0;
      done += k;
    }
  }
  mFilled += accepted;
}

void SpectrumAnalyzer::TakeQueued(double* out, int count) {
  // In at most two runs, either side of the ring's end.
  const double* ring = mInputRing.Get();
  for (int done = 0; done < count;) {
    const int k = std::min(count - done, mRingLength - mReadPos);
    std::memcpy(out + done, ring + mReadPos, sizeof(double) * static_cast<size_t>(k));
    mReadPos += k;
    if (mReadPos >= mRingLength) mReadPos = 0;
    done += k;
  }
  mFilled -= count;
}

void SpectrumAnalyzer::BuildWindow() {
  FillWindow(mWindow.Get(), mTakenLength, kWindowBlackmanHarris7, true);
  const double gain = WindowGain(mTakenLength);
  for (int i = 0; i < mTakenLength; ++i) mWindow.Get()[i] *= gain;
  mWindowLength = mTakenLength;
}

bool SpectrumAnalyzer::FramesReady() const {
  return mFrame.GetSize() == mTakenLength && mFftBuffer.GetSize() == mTakenLength + 2 &&
         mWindow.GetSize() == mTakenLength;
}

void SpectrumAnalyzer::TakeFrames() {
  mTakenClear = mAnalysisClearPending;
  mAnalysisClearPending = false;
  mTakenHop = std::max(1, mBinCount / mOverlap);
  mTakenLength = mAnalysisLength;
  mTakenBins = mBinCount;
  mTakenEnabled = mEnabled;
  mTakenRise = mRiseCoeff;
  mTakenFall = mFallCoeff;
  mTakenCount = 0;
  const int points = PointCount();
  std::memcpy(mCaptureFreqs.Get(), mPointFreqs.Get(), static_cast<size_t>(points) * sizeof(double));
  mCapturePointCount = points;
  mCaptureRate = mSampleRate;
  mCaptureGeneration = mGeneration;
  // Exactly one hop waits for more: the frame advances only on a full hop
  // with something behind it.
  if (mFilled <= mTakenHop) return;
  // What does not fit stays queued for the next refresh.
  const int hops = std::min(mFilled / mTakenHop, mStaging.GetSize() / mTakenHop);
  TakeQueued(mStaging.Get(), hops * mTakenHop);
  mTakenCount = hops * mTakenHop;
}

void SpectrumAnalyzer::ReserveStaging(int frames) {
  if (mStaging.GetSize() < frames) Zeroed(mStaging, frames);
}

void SpectrumAnalyzer::AnalyzeFrames() {
  ReserveStaging(mRingLength);
  TakeFrames();
  AnalyzeTakenFrames();
}

void SpectrumAnalyzer::AnalyzeTakenFrames() {
  if (mTakenClear) ClearAnalysis();
  mTakenClear = false;
  mNewData = false;
  const bool ready = PrepareAnalysis();
  const int hops = mTakenCount / mTakenHop;
  // Without buffers to analyse with the frames taken are dropped.
  if (hops > 0 && ready) AnalyzeHops(hops);
}

void SpectrumAnalyzer::AnalyzeHops(int hops) {
  mNewData = true;
  if (mWindowLength != mTakenLength) BuildWindow();
  const int hop = mTakenHop;
  const int n = mTakenLength;
  const int bins = mTakenBins;
  double* frame = mFrame.Get();
  double* fft = mFftBuffer.Get();
  const double* window = mWindow.Get();
  double* magnitude = mMagnitude.Get();
  double* average = mAverage.Get();
  double* smoothed = mSmoothed.Get();
  double* maximum = mMaximum.Get();
  const double* taken = mStaging.Get();
  for (int h = 0; h < hops; ++h) {
    std::memcpy(frame + n - hop, taken + static_cast<size_t>(h) * hop, static_cast<size_t>(hop) * sizeof(double));
    for (int i = 0; i < n; ++i) fft[i] = frame[i] * window[i];
    fft[n] = fft[n + 1] = 0.0;
    if (!mFft.Forward(fft, n)) RealFFT(fft, n, 1);
    SampleLoops::Best().magnitudes(fft, bins, magnitude);
    std::memmove(frame, frame + hop, static_cast<size_t>(n - hop) * sizeof(double));

    // Running mean. At a count of 1 the old value enters unweighted, so the
    // first frame after a clear (average 0) is the mean itself.
    const int count = std::max(1, mAverageCount);
    SampleLoops::Best().runningMean(average, magnitude, bins, count);
    // Saturates rather than wrapping: a wrap to 1 would add the whole
    // average to the next frame and double the curve.
    if (mAverageCount < 2147483646) mAverageCount = count + 1;
    SampleLoops::Best().holdAndSmooth(maximum, smoothed, magnitude, bins, mTakenRise, mTakenFall);
  }
}

bool SpectrumAnalyzer::CaptureSpectra() {
  mCaptured = mTakenEnabled && mNewData;
  mMapped = false;
  return mCaptured;
}

void SpectrumAnalyzer::UpdateDisplayCurves() {
  if (!mCaptured) return;
  const double* freqs = mCaptureFreqs.Get();
  MapSpectrumToPoints(mSmoothed.Get(), mTakenBins, freqs, mCapturePointCount, mWorkSmoothed.Get(), mCaptureRate);
  MapSpectrumToPoints(mAverage.Get(), mTakenBins, freqs, mCapturePointCount, mWorkAverage.Get(), mCaptureRate);
  MapSpectrumToPoints(mMaximum.Get(), mTakenBins, freqs, mCapturePointCount, mWorkMax.Get(), mCaptureRate);
  mMapped = true;
}

void SpectrumAnalyzer::PublishCurves(bool keep) {
  const bool current = mCaptured && mMapped && mCaptureGeneration == mGeneration;
  if (keep && current) {
    const size_t bytes = static_cast<size_t>(mCapturePointCount) * sizeof(double);
    std::memcpy(mAverageCurve.Get(), mWorkAverage.Get(), bytes);
    std::memcpy(mSmoothedCurve.Get(), mWorkSmoothed.Get(), bytes);
    std::memcpy(mMaxCurve.Get(), mWorkMax.Get(), bytes);
  }
  mCaptured = false;
  mMapped = false;
}

void SpectrumAnalyzer::MapSpectrumToPoints(const double* spectrum, int binCount, const double* pointFreqs,
                                           int pointCount, double* curve, double sampleRate) {
  if (!spectrum || !pointFreqs || !curve || binCount < 1 || pointCount < 1) return;
  const int p = binCount - 1;
  const double last = static_cast<double>(p);
  const double scale = sampleRate > 0.0 ? last / (sampleRate * 0.5) : 0.0;
  for (int i = 0; i < pointCount; ++i) {
    const int lo = std::clamp(i - 1, 0, pointCount - 1);
    const int hi = std::min(i + 1, pointCount - 1);
    const double rawLo = BinOf(pointFreqs[lo], scale);
    const double binLo = std::clamp(rawLo, 0.0, last);
    const double binHi = std::clamp(BinOf(pointFreqs[hi], scale), 0.0, last);
    if (binHi - binLo < 2.0) {
      // From the lower neighbour's own bin: clamping it first would read
      // one past the end for points above Nyquist.
      if (rawLo >= last) {
        curve[i] = spectrum[p];
      } else {
        const int b = static_cast<int>(std::max(rawLo, 0.0));
        // The point may lie past bin b + 1: up to two bins on the usual
        // grid, and hundreds where the lower neighbour sits just under the
        // last bin and the point above Nyquist. Extrapolating the line
        // there overshoots the spectrum, or goes below zero on a falling
        // slope, a magnitude the display cannot take the logarithm of; the
        // weight stays between the two bins instead.
        const double t = std::clamp(pointFreqs[i] * scale - b, 0.0, 1.0);
        curve[i] = spectrum[b] + t * (spectrum[b + 1] - spectrum[b]);
      }
    } else {
      const int a = static_cast<int>(binLo);
      const int z = static_cast<int>(binHi);
      double sum = 0.0;
      for (int k = a; k <= z; ++k) sum += spectrum[k];
      curve[i] = sum / (z - a + 1);
    }
  }
}
