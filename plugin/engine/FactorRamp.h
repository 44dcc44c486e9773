#pragma once

#include "plugin/engine/output/FadeShape.h"

// A gain factor that moves to a new value along a raised cosine over a
// fixed time instead of at once: a factor that jumps at a block edge puts a
// step into the waveform, heard as a click with broadband splatter; a
// smooth 10 ms turn leaves nothing above a few kHz. Once the move is over
// the factor is exactly the new value.
//
// The cosine is stepped by a rotation (two multiplies a sample) rather than
// computed: over a move of a few thousand samples its drift stays near the
// rounding of a double, and the last sample is the target itself.
class FactorRamp {
 public:
  // The move's length in samples (at least 1); a move under way keeps its own.
  void SetLength(int samples);
  int GetLength() const { return mLength; }

  // The factor is value from now on: nothing moves (settings before the
  // first block, a reset).
  void Jump(double value);
  // Starts a move from the factor of the next sample to value; a value
  // equal to the target changes nothing.
  void MoveTo(double value);
  // The same, with the raised cosine's weight of the target taken through
  // shape (a fade heard under an output gain turning with it), and the
  // move begun `lag` of a sample (0 to 1) after the next sample: a turn
  // that meets a fade made at a higher rate falls between two samples.
  void MoveTo(double value, const FadeShape& shape, double lag = 0.0);

  bool IsMoving() const { return mRemaining > 0; }
  // The target, which is the factor whenever nothing moves.
  double Target() const { return mTarget; }
  // The factor last handed out.
  double Current() const { return mCurrent; }

  // The next n factors, advancing the move; once it is over, the rest of
  // the n are the target.
  void Fill(double* factors, int n);

 private:
  double mTarget = 1.0;
  double mFrom = 1.0;
  int mLength = 480;
  int mRemaining = 0;
  FadeShape mShape;
  // cos and sin of the angle pi * (samples done) / length, and of one step.
  double mCos = 1.0, mSin = 0.0;
  double mStepCos = 1.0, mStepSin = 0.0;
  double mCurrent = 1.0;  // the factor last handed out
};

// out = (1 - w) from + w to, a sample at a time, for a ramp's factors w: a
// crossfade whose weights sum to one, so two outputs of the same music
// never add up above the louder, and that gives `to` exactly where w is 1.
// out may be from or to.
inline void Crossfade(const double* from, const double* to, const double* w, double* out, int n) {
  for (int i = 0; i < n; ++i) out[i] = (1.0 - w[i]) * from[i] + w[i] * to[i];
}
