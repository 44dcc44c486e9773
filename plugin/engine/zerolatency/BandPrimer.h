#pragma once

#include <cstdint>

#include "plugin/engine/InputHistory.h"
#include "plugin/engine/bands/BandCascade.h"
#include "plugin/engine/bands/BandChain.h"
#include "plugin/engine/bands/BandFilter.h"
#include "plugin/engine/bands/BandPoles.h"
#include "plugin/engine/zerolatency/KeepOrPrime.h"

// Brings bands whose state is not their filter's own (moved too far for it,
// KeepOrPrime; started anew; or hearing other bands before them than
// they did) up to the present with a state of the new filter's own, as a
// bank that had always run at the new settings would hold it: copies of the
// chain up to the last such band run from rest over the bank's recorded
// input, far enough back for their memory to have faded, and those bands'
// objects then take the copies' state. The bands before them are run on
// copies, so their own objects go on exactly as they were.
//
// The work is spread over blocks and paid in time: each Run spends at most
// a block's budget of nanoseconds, the copies' frames costed by the kind of
// each stage (BandCascade::FrameCostNs), and a priming starts no further
// back than runs at that pace catch up from within a given time, whatever
// the blocks' length. Once up to the present it keeps up, a block at a
// time, until its state is handed.
class BandPrimer {
 public:
  // What a block may spend (ns), how many frames a block brings, within
  // how many frames a priming must be up to the present, the longest a
  // band's memory is taken to be, and within how many frames a priming
  // asked of another thread lands, once up to the present, whether or not
  // that thread brought it.
  struct Pace {
    double blockNs;
    int64_t blockFrames;
    int64_t mostFrames;
    int64_t longestMemory;
    int64_t deadlineFrames = 0;
  };
  // The share of the record's oldest end a priming asked of another thread
  // leaves alone: the blocks that play before that thread reads its start
  // drop it (a start they drop loses that thread's priming, and the copies
  // here land by the deadline). A quarter of a second at 4x, a second at 1x.
  static constexpr double kRecordSpare = 0.2;

  // Starts over for the bands of `chain` that `needs` marks (one flag a
  // band, both its objects), with copies designed as `designs` (one band a
  // design, at the rate the chain runs) whose poles are `poles`, from rest
  // as far before the record's present as the copies' chain remembers
  // (KeepOrPrime::Reach): no further than the record holds since
  // `recordFrom` (less kRecordSpare, where another thread is asked),
  // nor than the pace catches up from. No allocation.
  void Begin(const BandChain& chain, const BandFilter* designs, const BandPoles* poles, const bool* needs,
             const InputHistory& record, int64_t recordFrom, const Pace& pace, const BandCascade& cascade);

  // Another thread brings the copies up to the present (BandPrimingJob, on
  // the builder's) where one block's run cannot: a priming begun from here
  // on that needs more asks for it (Asks), from as far back as the bands
  // remember, as far as the record holds, whatever the pace. Meanwhile the
  // copies run here too, from the same start, at the pace: whichever is
  // first is taken. A state handed before the deadline (Adopt) replaces
  // the copies'; past it, the copies land once up to the present, and the
  // other thread's state is refused. So a far move is heard within the
  // deadline however the other thread is scheduled, wherever a share of
  // each block brings its bands' memory up by then (every single band at
  // every factor), and as soon as that share can otherwise. Set false,
  // nothing more is asked.
  void SetPrimedElsewhere(bool elsewhere);
  // A priming waits for the copies' state from elsewhere: of the frames
  // [AskedFrom, AskedTo) of the record, numbered by AskedSerial.
  bool Asks() const { return mActive && mAsking; }
  uint64_t AskedSerial() const { return mSerial; }
  int64_t AskedFrom() const { return mAskedFrom; }
  int64_t AskedTo() const { return mAskedTo; }
  uint64_t GetEpoch() const { return mEpoch; }
  // The other thread cannot bring it: the copies run here land at the
  // deadline.
  void RunHere() { mAsking = false; }
  // The copies, as the priming asked for `serial` left them run from rest
  // on the record up to `primedTo` (first and second: one object a band,
  // each run where GetChain runs it): they take that state, keeping the
  // designs they took since (small moves); false when that priming is no
  // longer the one under way, or when the copies here have run as far
  // (nothing more is asked then). No allocation.
  bool Adopt(uint64_t serial, BandFilter* first, BandFilter* second, int64_t primedTo);
  // The copies take the designs that moved since (poles: every band's),
  // keeping their state, where `judge` finds the move one a running state
  // takes through a fade of fadeFrames; false when one moved further (its
  // copy keeps its design).
  bool FollowDesigns(const BandFilter* designs, const BandPoles* poles, KeepOrPrime& judge, int fadeFrames);
  void Stop() { mActive = false; }
  bool IsActive() const { return mActive; }
  // Whether the band is one the priming will hand a state to.
  bool Primes(int band) const { return mActive && mNeeds[band]; }
  // The chain it primes, up to its last band that needs a state.
  const BandChain& GetChain() const { return mChain; }
  // The design a band's copies run.
  const BandFilter& GetDesign(int band) const { return mFirst[band]; }
  // The poles of that design.
  const BandPoles& GetPoles(int band) const { return mPoles[band]; }
  // Audio frames run since Begin.
  int64_t GetFramesRun() const { return mFramesRun; }

  // Runs the copies on from where they stand over the record, a block's
  // share at the pace; true once they are up to the present (and kept
  // there by later calls). work0, work1 hold chunk doubles each, scratch
  // chunk more for the cascade.
  //
  // A priming that could not start as far back as the bands remember (the
  // record or the pace did not reach; a bank that started later than that
  // holds no more either) is up to the present with a remnant of its start
  // from rest, which rings through the bands' gain: it goes on with the
  // input as it comes until the copies have run as long as the bands
  // remember (Settled).
  bool Run(const InputHistory& record, const Pace& pace, BandCascade& cascade, double* work0, double* work1,
           double* scratch, int chunk);
  // Up to the present, and run for as long as the bands remember.
  bool IsSettled() const { return mActive && mFramesRun >= mMemory && mPrimedTo >= mPresent; }
  // The primed bands' objects in `first` and `second` that `chain` runs
  // take the copies' state and design; those it does not run take the
  // design, from rest.
  void Hand(const BandChain& chain, BandFilter* first, BandFilter* second) const;

 private:
  // Frames one Run takes at this pace.
  int64_t FramesPerRun(const Pace& pace) const;

  BandFilter mFirst[kNumBands];
  BandFilter mSecond[kNumBands];
  BandPoles mPoles[kNumBands];  // of the copies' designs
  BandChain mChain;             // the chain up to its last band that needs a state
  bool mNeeds[kNumBands] = {};
  double mFrameNs = 1.0;   // what a frame of the copies costs
  int64_t mPrimedTo = 0;   // the record time the copies stand at
  int64_t mPresent = 0;    // the record's time at the last Run
  int64_t mFramesRun = 0;
  int64_t mMemory = 0;     // how long the copies' bands remember
  uint64_t mEpoch = 0;     // the record's, at Begin
  bool mActive = false;
  bool mElsewhere = false;  // SetPrimedElsewhere
  bool mAsking = false;     // waiting for the copies' state from elsewhere
  int64_t mDeadline = -1;   // the record time past which the copies land as they are; -1: none
  uint64_t mSerial = 0;     // of the last priming begun
  int64_t mAskedFrom = 0, mAskedTo = 0;
};
