#pragma once

#include "plugin/engine/FactorRamp.h"
#include "plugin/engine/output/FadeCue.h"

// Turns the output from the running path to a new one for a switch of path
// (another factor, to or from "Zero Latency", FIR engines of another
// length), at the host rate after the converters: both paths play for the
// fade, the new one already run on the input it missed, and each output
// sample is (1 - w) old + w new with w rising along a raised cosine.
//
// Weights that sum to one rather than equal power: the two outputs are the
// same music, the new one delayed by the change of latency, so at low
// frequencies (and on a tone, at some phases) they are alike, and equal
// power would swell them by up to 3 dB. A sum of weights that never
// exceeds one cannot rise above the louder of the two anywhere; where the
// two are unlike (noise, a shift of many periods) the middle of the fade
// dips by at most 3 dB, never to a gap. Once w is 1 the output is the new
// path's own, exactly.
class SwitchFader {
 public:
  // The fade's length in host frames; nothing fades.
  void Restart(int frames);
  // From the running path's output towards the new one's.
  void Start();
  // Nothing fades (the switch was made or dropped).
  void Stop() {
    mRamp.Jump(0.0);
    mActive = false;
    mPlayed = false;
  }
  bool IsActive() const { return mActive; }
  // Some of the new path has been heard since Start.
  bool HasPlayed() const { return mPlayed; }
  // The whole weight is on the new path: the switch can be made.
  bool IsOver() const { return mActive && !mRamp.IsMoving(); }

  // Where the fade takes its weights' shape when its first frames are
  // mixed, and says that it began (see FadeCue); null: plain weights.
  void SetCue(FadeCue* cue) { mCue = cue; }

  // n frames: out := (1 - w) out + w incoming; out1 and incoming1 may be
  // null (a mono output).
  void Blend(double* out0, double* out1, const double* incoming0, const double* incoming1, int n);

 private:
  FactorRamp mRamp;
  bool mActive = false;
  bool mPlayed = false;
  FadeCue* mCue = nullptr;
  static constexpr int kChunk = 256;
  double mFactors[kChunk] = {};
};
