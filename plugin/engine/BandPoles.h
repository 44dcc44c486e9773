#pragma once

#include <complex>
#include <cstdint>

#include "plugin/engine/BandFilter.h"

// Where the poles of a designed band lie, stage by stage: what its state
// remembers of the past, and for how long.
//
// A recursive band that keeps its state through a redesign goes on from
// what the old filter left in it, and rings from the difference to the
// state the new filter would hold: the free response of the new filter
// from it, through the stages after it. Where the difference is small and
// the new filter passes its ring no louder than the signal it rings
// beside (a bell moved a little: the output glides from the old setting
// to the new), a kept state sounds as the move; elsewhere it rings far
// above the output. A steep "A - " cut is one resonant section repeated,
// each copy passing a ring at its frequency with about its Q (eight at Q 4:
// 84 dB); a band run in direct form I keeps its past outputs, and a new
// gain at high frequencies (a high or tilt shelf's) leaves them off by the
// change, which low poles ring from by far more than the change. Such
// moves need a state of the new filter's own, brought up to the present
// on the recent input, and Ring tells which moves those are.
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

  // What a state kept from `from` makes `to` ring, against what the band
  // plays: for tones at either design's frequency, at the resonances of
  // `to`, at 0 Hz and at the Nyquist frequency, the state each stage holds
  // under `from` against the one it would hold under `to`, the peak of
  // `to`'s free response from the difference (passed on by the stages
  // after it with their gain at its frequency; the stages' peaks added, as
  // if they rang in phase, so a bound), over the louder of the two designs'
  // outputs for the tone, or kHeldFloor of it where the band cuts the tone
  // away further: the worst tone's. With fadeFrames, as heard through a
  // fade to the kept state over that long from a copy of the band as it
  // was (a ring that dies away within the fade is heard little). Unfaded: a
  // bell's gain moved 0.25 dB at Q 1 gives 0.035, moved 1.75 dB 0.22, and
  // rings by up to 1.1 dB above both settings (on a tone off its centre);
  // a shelf at Q 10 moved half a dB, 0.3 (2.4 dB above both, on its bump);
  // a 96 dB/oct "D - " cut moved 0.25 %, 1; a 96 dB/oct "A - " cut at Q 4
  // moved 0.1 %, 50. Another number of stages or poles, another form, or a
  // pole on or outside the unit circle, is unbounded.
  // unfaded, if given, takes the ring as it is, whatever the fade.
  static double Ring(const BandPoles& from, const BandPoles& to, int fadeFrames = 0, double* unfaded = nullptr);
  // The fade Ring counts for a move to `to`: none for a cascade of more
  // stages than it follows through a fade.
  static int FadeThatCounts(const BandPoles& to, int fadeFrames);
  static constexpr double kHeldFloor = 1e-4;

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
  void AddStage(double b0, double b1, double b2, double a1, double a2, bool twice = false);
  // Each stage's gain after it (mGainAfter), once every stage is added.
  void FindGainsAfter();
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
  std::complex<double> mPoleInverse[kMaxStages][2];
  double mPoleWeight[kMaxStages][2] = {};
  // The gain of the stages after each one at its pole's frequency.
  double mGainAfter[kMaxStages] = {};
  double mPeakGain = 1.0;
};
