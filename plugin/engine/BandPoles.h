#pragma once

#include <complex>
#include <cstdint>

#include "plugin/engine/BandFilter.h"

// Where the poles of a designed band lie, stage by stage: what its state
// remembers of the past, and for how long.
//
// A recursive band that keeps its state through a redesign goes on from
// what the old filter left in it. While each pole moves little against its
// own bandwidth (its distance from the unit circle), that state is nearly
// the one the new filter would hold, and a small move sounds as a small
// move; a high-Q pole (a shelf with Q, a steep cut) has a narrow bandwidth,
// and a move that is small against its frequency can be large against it.
// A band run in direct form I keeps its past outputs too: a new gain at high
// frequencies (a high or tilt shelf's) leaves them off by the change, which
// low poles ring from by far more than the change. Such moves need a state
// of the new filter's own, brought up to the present on the recent input,
// and Move tells which moves those are.
//
// Poles are held as s = ln z (per sample): -Re s is the decay per sample,
// |s| the distance from z = 1 on the frequency scale the bands are set on.
//
// A ring a move leaves in one stage passes through the stages after it: a
// steep "A - " cut is one resonant section repeated, each copy passing the
// ring at its frequency with about its Q (eight at Q 4: 84 dB), so a move
// that is small against one pole's bandwidth rings far above the band's
// output. Move weighs each stage's move by that gain.
class BandPoles {
 public:
  // The stages a band can run: sixteen sections, or two designs of up to
  // sixteen and eight stages, and the peak's correction.
  static constexpr int kMaxStages = 2 * BandFilter::kMaxStages;

  // The poles of the stages the band runs, in running order. No allocation.
  void Take(const BandFilter& band);
  // Whether the band is still designed from the inputs the poles were taken
  // from (and so has these poles): a few comparisons, where Take costs a
  // logarithm a pole.
  bool Describes(const BandFilter& band) const;

  int GetStageCount() const { return mStageCount; }

  // The largest move of one pole between two designs of one structure,
  // relative to its decay per sample (-Re s): 0.25 is a 1.4 % move in
  // frequency of a Butterworth pair (Q 0.71), a 0.35 % one at Q 2. For a
  // band run in direct form I, a stage's change of gain at the Nyquist
  // frequency, r of the larger of its gains there and at 0 Hz, counts as a
  // move of r / (2 x its slowest decay). Each stage's move is multiplied by
  // the gain of the stages after it at its pole's frequency, where that is
  // above 1 (the larger of the two designs').
  // Another number of stages or poles, or a pole on or outside the unit
  // circle, is an unbounded move.
  static double Move(const BandPoles& from, const BandPoles& to);

  // Samples for the band's response to fall 80 dB below its peak and the
  // band's largest gain more (what a state that started from rest leaves
  // then is heard through that gain: eight sections at Q 4 pass their
  // resonance 96 dB up), from its slowest poles (a cascade of alike stages
  // rises before it falls); at most `most`.
  int64_t SettleFrames(int64_t most) const;
  // The band's largest gain, over 0 Hz, the Nyquist frequency and its
  // poles' frequencies.
  double GetPeakGain() const { return mPeakGain; }

 private:
  // z^2 + a1 z + a2 = 0, or z + a1 = 0 for a first-order stage (a2 = 0),
  // with its numerator b0 + b1 z^-1 + b2 z^-2; a stage stepped twice on a
  // held sample runs at twice the rate.
  void AddStage(double b0, double b1, double b2, double a1, double a2, bool twice = false, double nyquistGain = 0.0,
                double dcGain = 0.0);
  // Each stage's gain after it (mGainAfter), once every stage is added.
  void FindGainsAfter();

  // The design inputs the poles were taken from.
  int mType = -1, mSlope = 0;
  double mFrequency = 0.0, mGain = 0.0, mQ = 0.0, mSampleRate = 0.0;
  bool mCorrectionOn = false;
  bool mDirectForm1 = false;  // sections, with their past outputs as state

  int mStageCount = 0;
  double mNyquistGain[kMaxStages] = {};  // a direct form I stage's |H(-1)|
  double mLevel[kMaxStages] = {};        // and the larger of it and |H(1)|
  int mPoleCount[kMaxStages] = {};
  std::complex<double> mPoles[kMaxStages][2];
  // b0, b1, b2, a1, a2 of each stage, and whether it is stepped twice.
  double mCoefficients[kMaxStages][5] = {};
  bool mTwice[kMaxStages] = {};
  // The gain of the stages after each one at its pole's frequency.
  double mGainAfter[kMaxStages] = {};
  double mPeakGain = 1.0;
};
