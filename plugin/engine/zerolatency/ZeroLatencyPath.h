#pragma once

#include <cstdint>

#include "framework/containers/WDL_TypedBuf.h"
#include "plugin/engine/InputHistory.h"
#include "plugin/engine/ParamMirrors.h"
#include "plugin/engine/bands/BandCascade.h"
#include "plugin/engine/bands/BandFilter.h"
#include "plugin/engine/bands/BandPoles.h"
#include "plugin/engine/zerolatency/RunningChain.h"
#include "plugin/engine/zerolatency/ZeroLatencyChange.h"

// The bands of "Zero Latency" at the processing rate: the designs the
// settings ask for, the chains that run them (the main chain, every active
// band, all the time, so its state is current when a solo ends; the solo
// chain, the soloed bands on objects of their own, while any is soloed),
// the record of what they heard, and how the heard output follows the
// settings (ZeroLatencyChange).
//
// It belongs to one factor: a switch of "OS Mode", or into "Zero Latency",
// made while the audio plays brings a path of its own, run on the input it
// missed, which takes this one's place whole (FilterBank::TakeBandsFrom).
class ZeroLatencyPath {
 public:
  // The chain fade's length.
  static constexpr double kFadeMs = 10.0;
  // What the record of the bands' input holds at 4x (5 s at 1x): a band's
  // longest memory (ZeroLatencyChange::kLongestMemorySeconds) and what the
  // blocks drop before the builder reads a priming's start from it
  // (BandPrimer::kRecordSpare of it).
  static constexpr double kRecordSeconds = 1.25;

  explicit ZeroLatencyPath(const ParamMirrors* mirrors) : mMirrors(mirrors) {}
  ZeroLatencyPath(const ZeroLatencyPath&) = delete;
  ZeroLatencyPath& operator=(const ZeroLatencyPath&) = delete;

  void SetMirrors(const ParamMirrors* mirrors) { mMirrors = mirrors; }
  // A new host rate: the record is sized for it (allocates) and begins
  // again; the bands are designed for it by the next Design.
  void SetHostRate(double hostRate);
  // Work buffers for host blocks of up to maxHostBlock at any factor.
  // Allocates.
  void SetMaxHostBlock(int maxHostBlock);
  double GetHostRate() const { return mHostRate; }
  int GetMaxHostBlock() const { return mMaxHostBlock; }

  // band -1: all twelve, at factor x the host rate (the peak's correction
  // only at 1x). The chains follow from the next block on; before the
  // first block (or after a reset) they take the designs at once.
  void Design(int band, int factor);
  // Every band of every chain from rest; the next block takes the settings
  // as they stand, without a fade.
  void Reset();
  // The next block plays the chains the settings ask for as they stand,
  // with the state their bands have, nothing faded or primed (a host
  // reset).
  void EndFades() { mCut = true; }

  // Once per block of n frames, before Run: the chains follow the settings.
  void Follow(int n);
  // n frames (at most 4 x the largest host block) from in0/in1 into l/r,
  // which may be the inputs; in1 may be in0.
  void Run(const double* in0, const double* in1, double* l, double* r, int n);

  // The main chain's objects, and the designs the settings ask for.
  const BandFilter* GetFirstBands() const { return mChains[ChainFader::kMain].first; }
  const BandFilter* GetSecondBands() const { return mChains[ChainFader::kMain].second; }
  const BandFilter* GetDesigns() const { return mDesigns; }
  const ZeroLatencyChange& GetChange() const { return mChange; }
  ZeroLatencyChange& GetChange() { return mChange; }
  // What the bands heard (their input at the processing rate), which a
  // priming made elsewhere reads.
  const InputHistory& GetRecord() const { return mRecord; }
  // Where the chains' fades take their shape (see FadeCue); null: plain.
  void SetCue(FadeCue* cue) { mChange.SetCue(cue); }
  int GetFactor() const { return mFactor; }
  void SetSectionKernel(SectionKernel kernel) { mCascade.SetKernel(kernel); }
  SectionKernel GetSectionKernel() const { return mCascade.GetKernel(); }

 private:
  WantedBands Wanted() const;
  // The mirrors ask for another path (a FIR mode, another factor) than
  // the bands play in.
  bool SwitchAsked() const;

  const ParamMirrors* mMirrors;
  BandFilter mDesigns[kNumBands];
  BandPoles mDesignPoles[kNumBands];
  BandPoles mPreviousPoles;  // Design's scratch: a band's poles before
  RunningChain mChains[2];  // ChainFader::kMain, ChainFader::kSolo
  ZeroLatencyChange mChange;
  BandCascade mCascade;
  // What the bands heard lately (their input at the processing rate), which
  // a band is brought up to the present on, from mRecordFrom on.
  InputHistory mRecord;
  int64_t mRecordFrom = 0;
  WDL_TypedBuf<double> mSoloWork[2];
  WDL_TypedBuf<double> mOutgoingWork[2][2];
  WDL_TypedBuf<double> mScratch;
  double mHostRate = 44100.0;
  int mMaxHostBlock = 1;
  int mFactor = 1;              // the factor the designs are for
  uint64_t mSelectionKey = 0;   // the mirrors' selection at the last block
  bool mPlaying = false;        // a block ran since the last reset
  bool mCut = false;            // EndFades: the next block fades nothing
};
