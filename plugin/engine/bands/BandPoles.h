#pragma once

#include <complex>
#include <cstdint>

#include "plugin/engine/bands/BandFilter.h"

// Where the poles of a designed band lie, stage by stage: what its state
// remembers of the past, and for how long, and what a ring of one stage
// meets in the stages after it. KeepOrPrime reads them to tell whether a
// band moved to another design may keep its state.
//
// Poles are held as s = ln z (per sample): -Re s is the decay per sample,
// |s| the distance from z = 1 on the frequency scale the bands are set on.
class BandPoles {
 public:
  // The stages a band can run: sixteen sections, or two designs of up to
  // sixteen and eight stages, and the peak's correction.
  static constexpr int kMaxStages = 2 * BandFilter::kMaxStages;

  // The inputs a band was designed from, which give its poles.
  struct Inputs {
    int type = -1, slope = 0;
    double frequency = 0.0, gain = 0.0, q = 0.0, sampleRate = 0.0;
    bool correction = false;
    bool operator==(const Inputs& o) const {
      return type == o.type && slope == o.slope && frequency == o.frequency && gain == o.gain && q == o.q &&
             sampleRate == o.sampleRate && correction == o.correction;
    }
  };

  BandPoles() = default;
  // Copies only the stages and tones in use: a running band takes the
  // poles of each design it is given (a lane's every point), and the
  // arrays are sized for the steepest band.
  BandPoles(const BandPoles& other) { *this = other; }
  BandPoles& operator=(const BandPoles& other);

  // The poles of the stages the band runs, in running order. No allocation.
  void Take(const BandFilter& band);
  // Whether the band is still designed from the inputs the poles were taken
  // from (and so has these poles): a few comparisons, where Take costs a
  // logarithm a pole.
  bool Describes(const BandFilter& band) const;

  int GetStageCount() const { return mStageCount; }
  const Inputs& GetInputs() const { return mInputs; }

  // Samples for the band's response to fall 80 dB below its peak and the
  // band's largest gain more (what a state that started from rest leaves
  // then is heard through that gain: eight sections at Q 4 pass their
  // resonance 96 dB up), from its slowest poles (a cascade of alike stages
  // rises before it falls); at most `most`.
  int64_t SettleFrames(int64_t most) const;
  // The same for `count` bands in series, a start from rest of the first
  // heard through all of them: the same poles in several bands make a
  // repeated pole, which falls far slower than one band's (twelve alike
  // cuts stacked).
  static int64_t SettleFrames(const BandPoles* const* bands, int count, int64_t most);
  // The band's largest gain, over 0 Hz, the Nyquist frequency and its
  // poles' frequencies.
  double GetPeakGain() const { return mPeakGain; }
  // Whether the band's poles are all below kResonantQ and its gain stays
  // within 6 dB of unity (at 0 Hz, the Nyquist frequency and its poles'
  // frequencies): what it passes on of a ring, or makes of a step in what
  // it hears, then stays within that of what it passes of the signal.
  bool IsGentle() const { return mGentle; }

 private:
  friend class KeepOrPrime;

  // z^2 + a1 z + a2 = 0, or z + a1 = 0 for a first-order stage (a2 = 0),
  // with its numerator b0 + b1 z^-1 + b2 z^-2; a stage stepped twice on a
  // held sample runs at twice the rate.
  void AddStage(double b0, double b1, double b2, double a1, double a2, bool twice = false);
  // Each stage's gain after it (mGainAfter), once every stage is added.
  void FindGainsAfter();
  // The gain of a stage met by a ring of `pole` (z at the rate the band
  // runs): at the pole's frequency, each factor of its numerator and
  // denominator no nearer 0 than the pole's decay.
  double GainAtPole(int stage, std::complex<double> pole) const;
  // The stage's first pole at the rate the band runs.
  std::complex<double> RunRatePole(int stage) const;
  // The tones Ring looks at (mTones), once the gains are found.
  void FindTones();

  // The design inputs the poles were taken from.
  Inputs mInputs;
  bool mDirectForm1 = false;  // sections, with their past inputs and outputs as state

  int mStageCount = 0;
  int mPoleCount[kMaxStages] = {};
  std::complex<double> mPoles[kMaxStages][2];
  // b0, b1, b2, a1, a2 of each stage, and whether it is stepped twice.
  double mCoefficients[kMaxStages][5] = {};
  bool mTwice[kMaxStages] = {};
  // z^-1 of tones at the band's frequency, at its poles' frequencies and
  // at its edges (the last mEdgeCount), at the rate and at twice it.
  static constexpr int kMaxTones = kMaxStages + 3;
  std::complex<double> mTones[kMaxTones][2] = {};
  int mToneCount = 0;
  int mEdgeCount = 0;
  // The poles as z = e^s, their inverses, and what a state's free
  // response takes of each (see the .cpp).
  std::complex<double> mPoleZ[kMaxStages][2];
  // The zeros of each stage's numerator, over its b0.
  std::complex<double> mZeroZ[kMaxStages][2];
  int mZeroCount[kMaxStages] = {};
  std::complex<double> mPoleInverse[kMaxStages][2];
  double mPoleWeight[kMaxStages][2] = {};
  // The gain of the stages after each one met by its pole (GainAtPole).
  double mGainAfter[kMaxStages] = {};
  double mPeakGain = 1.0;
  bool mGentle = true;
};
