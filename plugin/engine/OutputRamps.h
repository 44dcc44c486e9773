#pragma once

#include <vector>

#include "plugin/engine/FactorRamp.h"

// "Phase" (+1 or -1) and "Output Gain" as factors that turn to new values
// along a raised cosine (FactorRamp), each turn beginning when it is due:
// at the next block's start when it comes alone, or when the change of the
// filter paths it came with reaches the output (FadeCue), which at 2x and
// 4x is the down-converter's delay later. Turns due later wait in a short
// queue, in the order they were asked: a turn never begins before one
// asked earlier.
class OutputRamps {
 public:
  // Turns that can wait at once: at 4x a lane with a point every 64-frame
  // block keeps about 25 under way through the down-converter's delay. One
  // more is folded into the newest (that point is skipped).
  static constexpr int kMostWaiting = 32;

  // The factors of blocks of up to maxBlock frames. Allocates.
  void SetMaxBlock(int maxBlock);
  // A turn's length where nothing else gives it.
  void SetLength(int frames);
  int GetLength() const { return mLength; }

  // Both at these values from now on, nothing waiting.
  void Jump(double phase, double gain);
  // A turn to phase and gain beginning `at` frames after the start of the
  // next block (Advance; a fraction falls between two frames), or where
  // the last one waiting begins if that is later, lasting `length` frames.
  void Schedule(double phase, double gain, double at, int length);
  // What the last turn asked for goes to: the values once everything
  // waiting has been turned to.
  double LastPhase() const { return mWaiting > 0 ? mQueue[mWaiting - 1].phase : mPhase.Target(); }
  double LastGain() const { return mWaiting > 0 ? mQueue[mWaiting - 1].gain : mGain.Target(); }
  bool IsWaiting() const { return mWaiting > 0; }

  // The next n frames (at most the largest block): turns due in them
  // begin. Then PhaseFactors and GainFactors hold the block's factors, or
  // are null where that ramp stands still all through it (Phase and Gain
  // are its value).
  void Advance(int n);
  const double* PhaseFactors() const { return mPhaseMoved ? mPhaseFactors.data() : nullptr; }
  const double* GainFactors() const { return mGainMoved ? mGainFactors.data() : nullptr; }
  double Phase() const { return mPhase.Target(); }
  double Gain() const { return mGain.Target(); }
  // The gain stands at its target from here (it was not heard: a band
  // auditioned is heard at unity); turns still waiting stay.
  void SettleGain() { mGain.Jump(mGain.Target()); }

 private:
  struct Turn {
    int at;      // frames from the next block's start
    double lag;  // and this fraction of a frame
    int length;
    double phase, gain;
  };
  // The ramps' factors for frames [from, to) of the block.
  void Fill(int from, int to);

  FactorRamp mPhase;
  FactorRamp mGain;
  int mLength = 480;
  Turn mQueue[kMostWaiting] = {};
  int mWaiting = 0;
  std::vector<double> mPhaseFactors;
  std::vector<double> mGainFactors;
  bool mPhaseMoved = false;
  bool mGainMoved = false;
};
