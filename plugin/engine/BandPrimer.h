#pragma once

#include <cstdint>

#include "plugin/engine/BandCascade.h"
#include "plugin/engine/BandChain.h"
#include "plugin/engine/BandFilter.h"
#include "plugin/engine/BandPoles.h"
#include "plugin/engine/InputHistory.h"

// Brings bands whose state is not their filter's own (moved too far for it,
// BandPoles::Move; started anew; or hearing other bands before them than
// they did) up to the present with a state of the new filter's own, as a
// bank that had always run at the new settings would hold it: copies of the chain up
// to the last moved band run from rest over the bank's recorded input, far
// enough back for the moved bands' memory (and that of the bands they hear)
// to have faded, and the moved bands' objects then take the copies' state.
// The bands before them are run on copies, so their own objects go on
// exactly as they were.
//
// The work is spread over blocks: each Run takes at most a budget of
// section steps (and at least twice the block, so it gains on the present),
// so no block pays for more than a fraction of its time; a move whose
// bands remember little is up to the present within the block it came in.
class BandPrimer {
 public:
  // How much a block may spend (section steps), how long its blocks are,
  // and how many frames the priming may take at most, in blocks' time.
  struct Pace {
    int64_t budgetSteps;
    int64_t blockFrames;
    int64_t mostFrames;
  };

  // Starts over for the moved bands of `chain`, whose objects are `first`
  // and `second`, from rest as far before the record's present as they
  // remember: no further than the record holds since `recordFrom`, nor
  // than blocks at this pace catch up with in mostFrames (a band that
  // remembers longer keeps a remnant of its start). The copies take the
  // objects' designs. No allocation.
  void Begin(const BandChain& chain, const BandFilter* first, const BandFilter* second, const bool* moved,
             const BandPoles* poles, const InputHistory& record, int64_t recordFrom, const Pace& pace);
  // The copies follow a redesign of the objects they were taken from,
  // keeping their state, as the objects themselves do.
  void FollowDesigns(const BandFilter* first, const BandFilter* second);
  void Stop() { mActive = false; }
  bool IsActive() const { return mActive; }
  // Whether the band is one the priming will hand a state to.
  bool Primes(int band) const { return mActive && mMoved[band]; }
  const BandChain& GetChain() const { return mChain; }

  // Runs the copies on from where they stand over the record, a block's
  // share at the pace: the budget's steps, but at least twice the block;
  // true once they are up to the present. work0, work1 hold chunk doubles
  // each, scratch chunk more for the cascade.
  bool Run(const InputHistory& record, const Pace& pace, BandCascade& cascade, double* work0, double* work1,
           double* scratch, int chunk);
  // The moved bands' objects in `first` and `second` that `chain` runs take
  // the copies' state (and design); with `only`, just the bands it marks.
  void Hand(const BandChain& chain, BandFilter* first, BandFilter* second, const bool* only = nullptr) const;

 private:
  BandFilter mFirst[kNumBands];
  BandFilter mSecond[kNumBands];
  BandChain mChain;  // the chain up to its last moved band
  bool mMoved[kNumBands] = {};
  int mStepsPerFrame = 1;
  int64_t mPrimedTo = 0;  // the record time the copies stand at
  uint64_t mEpoch = 0;    // the record's, at Begin
  bool mActive = false;
};
