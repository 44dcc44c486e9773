#pragma once

#include <atomic>
#include <cstdint>

#include "dsp/analyzer/AnalyzerFFT.h"
#include "dsp/analyzer/PreferredFrequencies.h"
#include "framework/containers/WDL_TypedBuf.h"

// The spectrum of one signal for the EQ display. The audio thread appends
// samples (FeedInput); the display's refresh cuts them into overlapping
// windowed frames and keeps three spectra per bin (attack/release smoothed,
// running average, maximum), then maps them onto the display's frequency
// points as three curves.
//
// Threads. FeedInput, TakeFrames, PublishCurves and every set-up call run
// under the plug mutex. The audio thread only appends to the input ring;
// the refresh takes the queued frames out of it under the lock, a plain
// copy, and does everything else after releasing it: AnalyzeTakenFrames
// (the transforms and the spectra), CaptureSpectra and
// UpdateDisplayCurves touch only the refresh's own arrays (the frame, the
// transform's buffers and plan, the spectra, the work curves), which no
// set-up call frees, resizes or writes: a set-up that empties the history
// leaves the spectra to the next refresh, which empties them before it
// analyses, and a new frame length is taken up by the refresh itself,
// which remakes its buffers outside the lock. The
// display curves are written only under the lock (cleared by set-up,
// filled by PublishCurves), and a capture taken before a set-up call is
// dropped instead of published. Every array the display reads is
// allocated once, at the largest size, so no pointer handed to the display
// is freed before the analyser itself.
class SpectrumAnalyzer {
 public:
  static constexpr int kMaxFftLength = 32768;
  static constexpr int kMinFftLength = 16;
  static constexpr int kMaxBinCount = kMaxFftLength / 2;
  static constexpr int kMaxPointCount = kPreferredFrequencyCount;
  static constexpr double kLowestPointHz = 10.0;
  // The last point at every rate; above Nyquist it takes the last bin.
  static constexpr double kHighestPointHz = 22050.0;

  // Two channels, 44.1 kHz, 8192-point frames, overlap 4, resolution 2,
  // rise 0, a 1 s fall at 60 frames per second, disabled. Every
  // buffer is allocated (AllocAnalyzerBuffers has run).
  SpectrumAnalyzer();
  SpectrumAnalyzer(const SpectrumAnalyzer&) = delete;
  SpectrumAnalyzer& operator=(const SpectrumAnalyzer&) = delete;

  // --- Set-up, under the plug mutex. Follow a change of rate, frame length,
  // overlap or resolution with AllocAnalyzerBuffers.
  // Also sets the input ring capacity to two seconds, 2 x (int)rate.
  void SetSampleRate(double sampleRate);
  // A power of two in 16..32768 (others are rounded down into it); the bin
  // count is half of it.
  void SetFftLength(int fftLength);
  // Frames per bin count: the hop is binCount / overlap samples.
  void SetOverlap(int overlap);
  // Display point density: 0 every eighth table entry, 1 every fourth,
  // 2 every second, 3 and above every entry.
  void SetResolution(int resolution);
  // Release ("Analyzer Speed") and attack times in seconds at the display
  // frame rate: coefficient 10^(k / (-t/100 x rate)) with k = (int)(binCount
  // / (overlap x frameRate)), 0 for a time of 0 or less. Uses the current
  // rate, frame length and overlap: call it after changing them.
  void SetSpeed(double speedSeconds, double attackSeconds, double frameRate);
  void SetSmoothingCoefficients(double riseCoeff, double fallCoeff);
  void SetEnabled(bool enabled);

  // Sizes the input ring for the current set-up and asks the refresh for
  // a frame and transform of the current length, builds the display grid
  // and clears the history.
  void AllocAnalyzerBuffers();
  void InitAnalyzerPoints(int resolution);
  // Forgets everything heard: input, frame, spectra, curves. Analysis
  // takes up again with the input fed from here on.
  void ResetHistory();

  // --- Audio thread. in[c] for c < nChannels. channel -1 sums all channels;
  // with midSide, channel 0 is mid and 1 is side (a mono input gives its one
  // channel). Frames that do not fit the two-second ring are dropped.
  void FeedInput(double** in, int nFrames, int nChannels, int channel, bool midSide);

  // --- Display refresh (see UpdateAnalyzers), one at a time.
  // Under the lock: every full hop queued is copied out of the input ring
  // for the refresh, with the set-up and the display grid it is analysed
  // and mapped with, and whether the history was emptied since the last
  // refresh. Takes what fits the room the refresh made for them (see
  // StagingFits).
  void TakeFrames();
  // Under the lock: whether the refresh has room for all the ring can hold;
  // if not, ReserveStaging(RingLength()) outside it first.
  bool StagingFits() const { return mStaging.GetSize() >= mRingLength; }
  // Outside the lock, on the refresh's thread.
  void ReserveStaging(int frames);
  // Outside the lock: the frames taken are analysed into the spectra (after
  // emptying them when the history was emptied).
  void AnalyzeTakenFrames();
  // Both, for a caller that shares the analyser with no other thread.
  void AnalyzeFrames();
  // When the analyser was enabled and frames were analysed, the spectra go
  // to the display curves at this refresh. Returns whether they do.
  bool CaptureSpectra();
  // Outside the lock: maps the spectra onto the display grid.
  void UpdateDisplayCurves();
  // Under the lock: when keep is set and nothing was set up since the
  // frames were taken, makes the mapped curves the display curves. A stale
  // or unwanted capture is dropped.
  void PublishCurves(bool keep);

  // Per point i, with the bin of a frequency f at f x (binCount - 1) /
  // (rate / 2): where the neighbouring points' bins (clamped into the
  // spectrum) are less than two apart, the value interpolated at the
  // point's frequency between the lower neighbour's own bin and the next
  // one, never beyond them (the last bin's value once that bin is at or
  // past the end); otherwise the mean of the bins from the lower to the
  // upper neighbour.
  static void MapSpectrumToPoints(const double* spectrum, int binCount, const double* pointFreqs,
                                  int pointCount, double* curve, double sampleRate);

  // --- Configuration (read under the lock) and spectra (read on the
  // refresh thread).
  double SampleRate() const { return mSampleRate; }
  int FftLength() const { return mFftLength; }
  int BinCount() const { return mBinCount; }
  int Overlap() const { return mOverlap; }
  int Resolution() const { return mResolution; }
  int ChannelCount() const { return mChannelCount; }
  int InputCapacity() const { return mInputCapacity; }
  int RingLength() const { return mRingLength; }
  int Filled() const { return mFilled; }
  int AverageCount() const { return mAverageCount; }
  double SpeedSeconds() const { return mSpeedSeconds; }
  double AttackSeconds() const { return mAttackSeconds; }
  double RiseCoeff() const { return mRiseCoeff; }
  double FallCoeff() const { return mFallCoeff; }
  bool Enabled() const { return mEnabled; }
  bool NewData() const { return mNewData; }
  const double* Magnitude() const { return mMagnitude.Get(); }
  const double* Average() const { return mAverage.Get(); }
  const double* Smoothed() const { return mSmoothed.Get(); }
  const double* Maximum() const { return mMaximum.Get(); }

  // --- What the display draws: stable pointers for the analyser's life.
  int PointCount() const { return mPointCount.load(std::memory_order_relaxed); }
  const double* PointFreqs() const { return mPointFreqs.Get(); }
  const double* AverageCurve() const { return mAverageCurve.Get(); }
  const double* SmoothedCurve() const { return mSmoothedCurve.Get(); }
  const double* MaxCurve() const { return mMaxCurve.Get(); }

 private:
  void Configured();
  // count queued samples into out.
  void TakeQueued(double* out, int count);
  void BuildWindow();
  void ClearHistory();
  void ClearCurves();
  // The refresh's own history: frame, spectra, average count.
  void ClearAnalysis();
  // The refresh's buffers for frames of the length taken, remade outside
  // the lock when the set-up asked for another; false without memory.
  bool PrepareAnalysis();
  void AnalyzeHops(int hops);
  bool FramesReady() const;

  int mChannelCount = 2;
  double mSampleRate = 44100.0;
  int mFftLength = 8192;
  int mBinCount = 4096;
  int mOverlap = 4;
  int mResolution = 2;
  bool mEnabled = false;

  double mSpeedSeconds = 1.0;
  double mFallCoeff = 0.0;
  double mAttackSeconds = 0.0;
  double mRiseCoeff = 0.0;

  int mInputCapacity = 88200;  // requested; takes effect at AllocAnalyzerBuffers
  WDL_TypedBuf<double> mInputRing;
  int mRingLength = 0;  // what the ring holds now
  int mWritePos = 0;
  int mReadPos = 0;
  int mFilled = 0;

  // The frame length AllocAnalyzerBuffers last asked the refresh for.
  int mAnalysisLength = 8192;
  static constexpr int kFeedChunk = 256;

  // The refresh's own, under the lock only in TakeFrames and PublishCurves.
  WDL_TypedBuf<double> mStaging;  // frames taken, whole hops
  int mTakenCount = 0;
  int mTakenHop = 1;
  int mTakenLength = 8192;  // the frame length asked for
  int mTakenBins = 4096;
  bool mTakenEnabled = false;
  double mTakenRise = 0.0;
  double mTakenFall = 0.0;
  // The history was emptied (under the lock); taken with the frames.
  bool mAnalysisClearPending = false;
  bool mTakenClear = false;
  WDL_TypedBuf<double> mFrame;
  WDL_TypedBuf<double> mFftBuffer;
  WDL_TypedBuf<double> mWindow;
  int mPreparedLength = 0;  // what the frame and transform are made for
  int mWindowLength = 0;    // what mWindow holds; 0 until the analysis builds it
  AnalyzerFFT mFft;         // planned with the buffers; RealFFT stands in without it

  // kMaxBinCount each.
  WDL_TypedBuf<double> mMagnitude;
  WDL_TypedBuf<double> mAverage;
  WDL_TypedBuf<double> mSmoothed;
  WDL_TypedBuf<double> mMaximum;
  int mAverageCount = 1;

  // Read by the display without the lock.
  std::atomic<int> mPointCount{0};
  WDL_TypedBuf<double> mPointFreqs;  // kMaxPointCount
  int mGridStep = 0;                 // the table step the grid was made with

  bool mNewData = false;

  // Bumped by every set-up call that makes a capture stale.
  uint32_t mGeneration = 0;

  // The refresh's own: the display grid taken with the frames
  // (kMaxPointCount frequencies) and the mapped curves (kMaxPointCount each).
  bool mCaptured = false;
  bool mMapped = false;
  uint32_t mCaptureGeneration = 0;
  int mCapturePointCount = 0;
  double mCaptureRate = 0.0;
  WDL_TypedBuf<double> mCaptureFreqs;
  WDL_TypedBuf<double> mWorkAverage;
  WDL_TypedBuf<double> mWorkSmoothed;
  WDL_TypedBuf<double> mWorkMax;

  // Display curves, kMaxPointCount each.
  WDL_TypedBuf<double> mAverageCurve;
  WDL_TypedBuf<double> mSmoothedCurve;
  WDL_TypedBuf<double> mMaxCurve;
};
