#pragma once

#include <complex>
#include <cstdint>

#include "plugin/engine/BandFilter.h"

// Where the poles of a designed band lie, stage by stage: what its state
// remembers of the past, and for how long.
//
// A recursive band that keeps its state through a redesign goes on from
// what the old filter left in it. While the poles move little against how
// far each lies from the unit circle's z = 1 (its natural frequency), that
// state is nearly the one the new filter would hold, and a small move
// sounds as a small move. A steep cascade moved far (a 48 dB/oct cut from
// 10 kHz to 50 Hz) holds a state that belongs to no filter near the new
// one: fed to poles close to z = 1 it rings up by many orders. Such a move
// needs a state of the new filter's own, brought up to the present on the
// recent input, and Move tells which moves those are.
//
// Poles are held as s = ln z (per sample): -Re s is the decay per sample,
// |s| the distance from z = 1 on the frequency scale the bands are set on.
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
  // relative to its distance from z = 1: 0.06 is a twelfth of an octave for
  // a band moved in frequency alone. Another number of stages or poles, or
  // a pole on or outside the unit circle, is an unbounded move.
  static double Move(const BandPoles& from, const BandPoles& to);

  // Samples for the band's response to fall 80 dB below its peak, from its
  // slowest poles (a cascade of alike stages rises before it falls); at
  // most `most`.
  int64_t SettleFrames(int64_t most) const;

 private:
  // z^2 + a1 z + a2 = 0, or z + a1 = 0 for a first-order stage (a2 = 0).
  void AddStage(double a1, double a2);

  // The design inputs the poles were taken from.
  int mType = -1, mSlope = 0;
  double mFrequency = 0.0, mGain = 0.0, mQ = 0.0, mSampleRate = 0.0;
  bool mCorrectionOn = false;

  int mStageCount = 0;
  int mPoleCount[kMaxStages] = {};
  std::complex<double> mPoles[kMaxStages][2];
};
