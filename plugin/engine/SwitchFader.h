#pragma once

#include "plugin/engine/FactorRamp.h"

// Fades the filtered output to silence and back at the host rate, after
// the converters, for a switch of path (another factor, or to or from
// "Zero Latency"): the old path's output turns to silence, the switch is
// made once it is silent, and the new path, which the builder has already
// run on the input it missed, turns in from silence while it plays whole.
// Both turns are raised cosines, so neither edge clicks, and nothing of
// the old path is left in any converter to be cut off.
class SwitchFader {
 public:
  // The fade's length in host frames; nothing fades.
  void Restart(int frames);
  void FadeOut();
  // Back along the fade (a switch given up, or made in place).
  void FadeIn() { mRamp.MoveTo(1.0); }
  // The switch is made: the new path turns in from silence.
  void FadeInFromSilence();
  // Whether the output needs this fader at all.
  bool IsActive() const { return mRamp.IsMoving() || mRamp.Target() != 1.0; }
  bool IsFadedOut() const { return mRamp.Target() == 0.0 && !mRamp.IsMoving(); }

  // n frames of the outputs in place; out1 may be null.
  void Apply(double* out0, double* out1, int n);

 private:
  FactorRamp mRamp;
  static constexpr int kChunk = 256;
  double mFactors[kChunk] = {};
};
