#pragma once

#include <cstdint>
#include <memory>

#include "dsp/convolution/SpreadConvolver.h"
#include "framework/containers/WDL_TypedBuf.h"
#include "plugin/engine/fir/FirImpulseBuilder.h"

// The FIR modes' two convolution engines for one set of responses, in
// series: the first with the left/right response, the second with the
// mid/side one on the first one's mid and side. Each delays by L (the
// responses' length); a linear-phase response adds its centre, L/2, once
// per engine. An engine whose channels the bands leave alone runs as a
// plain delay.
//
// The stage runs one pair. A pair made from new responses away from the
// audio thread can take over from the running one (CopyInput, ResumeAt,
// CatchUp, as SpreadConvolver's): only the input itself is taken over,
// which the left/right engine keeps for as far back as both engines reach;
// the mid/side engine is rebuilt from what the new left/right engine gives
// on it. So from the take-over on the pair gives, bit for bit, what a pair
// that always had the new responses gives, and a fade to it can turn at
// once, whichever of its responses changed.
class ConvolverPair {
 public:
  // Loads the builder's four responses; with the layout unchanged the
  // engines go on from their recent input as if the new responses had
  // always been loaded, otherwise they start from silence. maxBlock: the
  // most frames one Run takes. Allocates. False when memory cannot be had
  // (the engines are then silent).
  bool Load(const FirImpulseBuilder& impulse, int filterMode, int maxBlock);
  // The same for a take-over (CopyInput, ResumeAt, CatchUp come next):
  // nothing is replayed, and engines of an unchanged layout keep their
  // input and the spectra made from it, which ResumeAt takes over where
  // the copied input is the same (a pair that ran on the same input until
  // lately: the one the last hand-over replaced).
  bool LoadToFollow(const FirImpulseBuilder& impulse, int filterMode, int maxBlock);
  // Both engines as after a run of silence.
  void Reset();

  // In samples at the processing rate.
  int GetLatency() const { return mLatency; }
  bool SameLayout(const ConvolverPair& other) const {
    return SameEngines(other) && mLatency == other.mLatency;
  }
  // Both engines cut alike (another filter mode of the same length may
  // differ only in the latency it reports): one can follow the other's
  // input.
  bool SameEngines(const ConvolverPair& other) const {
    return mLR.SameLayout(other.mLR) && mMS.SameLayout(other.mMS);
  }

  // How far back an engine's output reaches into its input (its latency
  // and the extent of its response): a pair that started from rest gives
  // what one that always ran would give only that long after.
  int GetSpanLR() const { return mSpanLR; }
  int GetSpanMS() const { return mSpanMS; }

  // n frames (at most maxBlock) through both engines: out holds the
  // filtered left and right; out may be in.
  void Run(const double* const* in, double* out0, double* out1, int n);
  // n frames (at most maxBlock) into the pair's own buffers, Aside(0) and
  // Aside(1): a pair that plays on beside another for a fade.
  void RunAside(const double* const* in, int n) { Run(in, mScratch[0].Get(), mScratch[1].Get(), n); }
  const double* Aside(int channel) const { return mScratch[channel & 1].Get(); }

  // ---- Taking over from a running pair of the same layout.
  int64_t GetTime() const { return mLR.GetTime(); }
  // The earliest input a take-over at `time` reads back to: the left/right
  // engine's own reach from where the mid/side engine's begins.
  int64_t HistoryStart(int64_t time) const;
  // The oldest input the pair still holds.
  int64_t OldestHeld() const { return mLR.OldestHeld(); }
  // The input `running` took for times [from, to), until `budget` frames
  // were read (input both hold of one stream is not); returns the time
  // reached.
  int64_t CopyInput(const ConvolverPair& running, int64_t from, int64_t to, int64_t budget = INT64_MAX);
  // Rebuilds both engines at `time` from the input copied back to
  // HistoryStart(time).
  void ResumeAt(int64_t time);
  // Goes on to `until` over the input copied since GetTime().
  void CatchUp(int64_t until);

  const SpreadConvolver& GetEngineLR() const { return mLR; }
  const SpreadConvolver& GetEngineMS() const { return mMS; }

  // The stage's list of pairs it is done with (RetiredList).
  std::unique_ptr<ConvolverPair> nextRetired;

 private:
  bool Load(const FirImpulseBuilder& impulse, int filterMode, int maxBlock, bool toFollow);
  // The left/right engine's output for times [from, until) goes into the
  // mid/side engine's input, as Run would hand it over.
  void RenderMidSide(int64_t from, int64_t until);

  SpreadConvolver mLR, mMS;
  // Where the output of a pair that plays on beside another goes.
  WDL_TypedBuf<double> mScratch[2];
  int mLatency = 0;
  int mSpanLR = 0, mSpanMS = 0;
};
