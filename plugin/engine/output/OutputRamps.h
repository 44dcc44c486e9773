#pragma once

#include <vector>

#include "plugin/engine/FactorRamp.h"
#include "plugin/engine/output/FadeShape.h"

// The factors the output stages apply each frame, turning to new values
// along raised cosines (FactorRamp): "Phase" (+1 or -1) and, for each
// source of what is heard, its weight in the mix and its level there (the
// weight times the gain it is heard at: "Output Gain", or unity for a band
// auditioned). A turn moves every factor it changes along one raised
// cosine, from where each stands, so the levels of one turn are linear in
// that cosine: what is heard through it is the crossfade of what the
// settings before and after give. A factor a turn leaves alone goes on
// with its own turn.
//
// A turn begins when it is due: at the next block's start when it comes
// alone, or when the change of the filter paths it goes with reaches the
// output (FadeCue), which at 2x and 4x is the down-converter's delay later.
// Turns due later wait in a short queue, in the order they were asked: a
// turn never begins before one asked earlier.
//
// A turn may hold the filtered output's level to a fade of the paths it
// goes with but did not shape (it was asked after that fade began): the
// fade gives the new output the weight b, and the level is then the
// weighted harmonic mean of where it starts and what it turns to,
//   1 / ((1 - v) / from + v / to),  v = (b - bs) / (1 - bs),
// bs being b where the turn begins. Each of the paths' two outputs is then
// heard at most at the level the settings before and after give it, never
// above the louder; where the fade was shaped for the same levels it is
// the linear turn itself.
class OutputRamps {
 public:
  // The sources of what is heard: the filtered output under the loudness
  // match's gain as it stood when the match last changed (held), as the
  // match gives it now (live), or with no match (unity); the dry input; the
  // band auditioned.
  enum Source { kWetHeld = 0, kWetLive, kWetUnity, kDry, kListen, kNumSources };
  static constexpr int kWetSources = 3;

  struct Factors {
    double phase = 1.0;
    double weight[kNumSources] = {};
    double level[kNumSources] = {};
  };

  // A fade of the paths heard `at` frames after the next block's start (a
  // fraction falls between two frames), lasting `length`, its weights
  // shaped by `shape`; and the filtered output's level at the turn's start
  // (from) and end (to), both above 0. `wetGains` weighs the three wet
  // sources' levels into the one the bound holds (the match's gains).
  struct Bound {
    double at = 0.0;
    int length = 1;
    FadeShape shape;
    double from = 1.0, to = 1.0;
    double wetGains[kWetSources] = {1.0, 1.0, 1.0};
  };

  // Turns that can wait at once: at 4x a lane with a point every 64-frame
  // block keeps about 25 under way through the down-converter's delay. One
  // more is folded into the newest (that point is skipped).
  static constexpr int kMostWaiting = 32;

  // The factors of blocks of up to maxBlock frames. Allocates.
  void SetMaxBlock(int maxBlock);
  // A turn's length where nothing else gives it.
  void SetLength(int frames);
  int GetLength() const { return mLength; }

  // All at these values from now on, nothing waiting.
  void Jump(const Factors& to);
  // A turn to `to` beginning `at` frames after the start of the next block
  // (Advance), or where the last one waiting begins if that is later,
  // lasting `length` frames; bound, where not null, holds the filtered
  // output's level to a fade of the paths (see above).
  void Schedule(const Factors& to, double at, int length, const Bound* bound = nullptr);
  // What the factors go to once everything waiting has been turned to.
  const Factors& Last() const { return mWaiting > 0 ? mQueue[mWaiting - 1].to : mTargets; }
  // Where the last turn waiting begins (frames from the next block's start),
  // 0 when none waits.
  double LastAt() const { return mWaiting > 0 ? mQueue[mWaiting - 1].at + mQueue[mWaiting - 1].lag : 0.0; }
  bool IsWaiting() const { return mWaiting > 0; }
  // Whether anything moves or waits: false, and the factors stand at
  // Last().
  bool IsSteady() const;
  // The factors as they stand (the last frame handed out).
  Factors Current() const;

  // The wet source `from` hands its weight and level to `into`, its turn
  // and the turns waiting included (the match it was heard under is held).
  void Hand(int from, int into);

  // The next n frames (at most the largest block): turns due in them
  // begin. Then the arrays hold the block's factors, or are null where that
  // factor stands still all through it (Phase, Weight and Level are its
  // value).
  void Advance(int n);
  const double* PhaseFactors() const { return mPhaseMoved ? mPhase.data() : nullptr; }
  const double* WeightFactors(int source) const {
    return mWeightMoved[source] ? mWeights[source].data() : nullptr;
  }
  const double* LevelFactors(int source) const { return mLevelMoved[source] ? mLevels[source].data() : nullptr; }
  double Phase() const { return mPhaseRamp.Target(); }
  double Weight(int source) const { return mWeightRamps[source].Target(); }
  double Level(int source) const { return mLevelRamps[source].Target(); }
  // Whether the source is heard anywhere in the block Advance made ready.
  bool Sounds(int source) const { return mWeightMoved[source] || mWeightRamps[source].Target() != 0.0; }

 private:
  struct Turn {
    int at;      // frames from the next block's start
    double lag;  // and this fraction of a frame
    int length;
    Factors to;
    bool bounded;
    Bound bound;
  };
  // The ramps' factors for frames [from, to) of the block.
  void Fill(int from, int to);
  // The filtered output's level the bound holds to where its turn is k
  // frames on from its start (where its cosine is 0).
  double BoundLevel(double k) const;
  // The bound over frames [from, to) of the block, the ramps filled there.
  void ApplyBound(int from, int to);
  // A turn begins while the bound runs: the wet sources go on from where
  // it held them at the last frame, to where they were going.
  void SettleBound();

  FactorRamp mPhaseRamp;
  FactorRamp mWeightRamps[kNumSources];
  FactorRamp mLevelRamps[kNumSources];
  Factors mTargets;
  int mLength = 480;
  Turn mQueue[kMostWaiting] = {};
  int mWaiting = 0;
  // The bound of the turn under way, if any: where the next frame lies in
  // its turn, how far the paths' fade is ahead of the turn, the fade's
  // weight where the turn began, and the turn's length.
  bool mBounded = false;
  Bound mBound;
  double mBoundK = 0.0;
  double mBoundAhead = 0.0;
  double mBoundStart = 0.0;
  int mBoundLength = 1;
  std::vector<double> mPhase;
  std::vector<double> mWeights[kNumSources];
  std::vector<double> mLevels[kNumSources];
  bool mPhaseMoved = false;
  bool mWeightMoved[kNumSources] = {};
  bool mLevelMoved[kNumSources] = {};
};
