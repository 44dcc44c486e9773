#pragma once

#include <cstdint>

#include "plugin/engine/ParamIndex.h"
#include "plugin/engine/bands/BandChain.h"
#include "plugin/engine/bands/BandPoles.h"

// Whether a "Zero Latency" band moved to another design may keep its state
// through the move, or must be brought up to the present with a state of
// the new filter's own (BandPrimer); and how far back such a priming must
// reach.
//
// A band that keeps its state through a redesign goes on from what the old
// filter left in it, and rings from the difference to the state the new
// filter would hold: the new filter's free response from it, passed on by
// the stages after it and by every band after it on the signal's way; and
// those bands, which heard the old filter's output, ring from the step in
// what they hear (a resonant cut after a flat tilt moved in frequency rings
// at its resonance from the tilt's change of level). Where that stays small
// against what the chain plays at the settings before and after (a bell
// moved a little: the output glides from the one to the other), the kept
// state sounds as the move; elsewhere it rings above both, and the band is
// primed. What the model cannot tell (another number of stages, a pole on
// or outside the unit circle, a value that is not a number) is primed.
//
// Rings are worked out from the coefficients for tones at the moved band's
// frequencies, at the resonances of its new design and of the bands after
// it, at 0 Hz and at the Nyquist frequency: for each, the state every stage
// holds under the design before against the one it would hold under the
// design after, the peak of each stage's free response from the
// difference (as if all met in phase, so a bound), passed on by the stages
// after it with their gain at its pole, over the louder of the two
// settings' outputs at the end of the chain.
class KeepOrPrime {
 public:
  // A move whose kept state would ring, heard through the step's fade from a
  // copy of the band as it was, by more than this share of what the chain
  // plays (about 1 dB above the louder of the settings before and after),
  // or by more than kMostKeptRing of it unfaded, is primed; several bands
  // moved before one block share it, their rings added. A bell's gain moved
  // a quarter of a dB at Q 1 rings by 0.035 (a lane's point, kept); a shelf
  // at Q 10 moved half a dB rings on its bump by 0.2 through a 10 ms fade
  // (2 dB above both settings), a steep cut's frequency moved a tenth of a
  // percent by 0.2 to 50: they are primed.
  static constexpr double kFarMove = 0.12;
  static constexpr double kMostKeptRing = 0.25;
  // What a ring is weighed against where the chain cuts a tone away
  // further than this share of it; and where the bands after the moved one
  // cut it away further than this share of what the moved band plays (a
  // tone a low cut after a bell silences: a ring of the cut from the bell's
  // step is heard over nothing but that silence, far under the tone).
  static constexpr double kHeldFloor = 1e-4;
  static constexpr double kCutAfterFloor = 1e-2;

  // The bands after one, in running order, on one way its signal goes: a
  // left/right band's output reaches the mid and the side bands after it.
  struct Path {
    int count = 0;
    int bands[kNumBands] = {};
    bool operator==(const Path& o) const;
  };
  struct Paths {
    static constexpr int kMost = 4;
    int count = 0;
    Path path[kMost];
  };
  // The ways from `band`'s output through the bands after it in `chain`
  // (from the chain's start for band -1).
  static void FindPaths(const BandChain& chain, int band, Paths* paths);
  // The same, with only the bands on them that are not gentle (designed as
  // `poles`, BandPoles::IsGentle): those a ring or a step can make ring, or
  // lift above the signal. A gentle band passes either on as it passes the
  // signal, within its 6 dB.
  static void FindRinging(const BandChain& chain, int band, const BandPoles* poles, Paths* paths);

  // The ring a state kept from `from` makes `to` ring at the end of `after`
  // (its bands designed as `poles`), over the louder of what the chain plays
  // at the two designs, at the worst tone; through a fade of fadeFrames
  // from a copy of the band as it was (0: none; a ring that dies away
  // within the fade is heard little; a cascade of more than two stages
  // reshapes its rings beyond what this follows, and is heard whole), and,
  // in unfaded, whatever the fade. Unbounded where the model cannot tell.
  static double Ring(const BandPoles& from, const BandPoles& to, const BandPoles* poles, const Path& after,
                     int fadeFrames, double* unfaded = nullptr);
  // The band alone.
  static double Ring(const BandPoles& from, const BandPoles& to, int fadeFrames = 0, double* unfaded = nullptr);

  // Which of the bands moved (from[b] not null), each going from the design
  // whose poles are from[b] to to[b] (`to` every band's design as `chain`
  // will run it) heard through a fade of fadeFrames[b], must be primed
  // (far[b]). No allocation.
  void FindFar(const BandChain& chain, const BandPoles* const* from, const BandPoles* to, const int* fadeFrames,
               bool* far);
  // The same for one band moved alone.
  bool IsFar(int band, const BandChain& chain, const BandPoles& from, const BandPoles* to, int fadeFrames);
  // Where a band of many stages is designed, on the thread that made the
  // change: its own ring, which the block that follows looks up (a steep
  // cut's takes microseconds, and a far one needs no more).
  void Note(int band, const BandPoles& from, const BandPoles& to, int fadeFrames);
  void Clear();

  // How many frames before the present copies of `chain`'s bands (designed
  // as `poles`) must start from rest for what that start leaves to have
  // fallen 80 dB, and as far again as the chain's gain, along every way
  // through the chain (alike bands in series remember far longer than one);
  // at most `most`.
  static int64_t Reach(const BandChain& chain, const BandPoles* poles, int64_t most);

 private:
  // What a move is keyed by: its designs, the fade that counts and the
  // bands it is heard through.
  struct Key {
    BandPoles::Inputs from, to;
    int fadeFrames = 0;
    Paths paths;
    BandPoles::Inputs after[kNumBands];
    bool operator==(const Key& o) const;
  };
  struct Entry {
    Key key;
    double heard = 0.0, unfaded = 0.0;  // Ring's
    bool valid = false;
  };
  // The band alone, for Note.
  struct Own {
    BandPoles::Inputs from, to;
    int fadeFrames = 0;
    double heard = 0.0, unfaded = 0.0;
    bool valid = false;
  };
  // The rings of a move of `band`: from the memo or worked out and kept.
  const Entry& Judge(int band, const BandChain& chain, const BandPoles& from, const BandPoles* to, int fadeFrames);
  // The rings over what may be kept: above 1, far.
  static double Share(double heard, double unfaded);
  // What a fade of fadeFrames leaves heard of each of the band's stages'
  // rings.
  static void FindHeard(const BandPoles& band, int fadeFrames, double* heard);

  // A band's two latest moves: the one the chain heard takes and the one a
  // priming's copies take.
  static constexpr int kPerBand = 2;
  Entry mEntries[kNumBands][kPerBand];
  int mNext[kNumBands] = {};
  Own mOwn[kNumBands][kPerBand];
  int mNextOwn[kNumBands] = {};
  Key mScratch;
  Entry mFarOwn;
};
