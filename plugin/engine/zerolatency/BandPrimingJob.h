#pragma once

#include <cstdint>

#include "framework/containers/WDL_TypedBuf.h"
#include "plugin/engine/bands/BandCascade.h"
#include "plugin/engine/bands/BandChain.h"
#include "plugin/engine/bands/BandFilter.h"

class ZeroLatencyPath;

// A "Zero Latency" far move's priming, run on the builder's thread rather
// than a share of each block's time: the copies of the chain up to the last
// band that needs a state of its own (BandPrimer) run from rest over the
// record of what the bands heard, as far back as they remember, and hand
// their state to the bands at a block edge, which catch up from there only
// the blocks that played meanwhile. So a far move is heard within a fade of
// being asked at every factor, where the render call, paying for it a fifth
// of its period at a time, heard a steep cut moved into the bass up to half
// a second late at 4x (its memory's length).
//
// Take, ReadLocked and Hand run under the plug mutex, RunPiece outside it:
// the record is read a piece at a time (a few microseconds each), so that
// no block waits on the mutex for the whole priming.
class BandPrimingJob {
 public:
  // The most frames one piece reads.
  static constexpr int kPieceFrames = 2048;

  BandPrimingJob();
  BandPrimingJob(const BandPrimingJob&) = delete;
  BandPrimingJob& operator=(const BandPrimingJob&) = delete;

  // Under the plug mutex: the priming the bands ask for, if they ask for
  // one this job has not taken: its chain, designs and span of the record.
  bool TakeLocked(ZeroLatencyPath& bands);
  bool IsTaken() const { return mBands != nullptr; }
  // Under the plug mutex: the next piece of the record. Done once the
  // copies stand where the priming was asked up to and, with `chase`, no
  // more than `gap` frames before the record's present or kChasePieces
  // pieces on (live, the bands then catch up less; blocks played faster
  // than this thread runs are caught up by the bands); lost when the bands
  // can no longer take the state (they run another priming, other bands
  // play, the record lost it).
  static constexpr int kChasePieces = 8;
  enum Read { kRead, kDone, kLost };
  Read ReadLocked(ZeroLatencyPath& current, bool chase, int64_t gap);
  // Outside it: the piece read through the copies.
  void RunPiece();
  // Under the plug mutex: the bands take the copies' state if they still
  // ask for it; the job is done either way.
  void HandLocked(ZeroLatencyPath& current);
  // Lets the job go, handing nothing (the bands ask again).
  void Drop() { mBands = nullptr; }
  // Under the plug mutex, for a job lost: bands that still ask for it
  // prime themselves, and the job is done.
  void GiveUpLocked(ZeroLatencyPath& current);

 private:
  BandFilter mFirst[kNumBands];
  BandFilter mSecond[kNumBands];
  BandChain mChain;
  BandCascade mCascade;
  ZeroLatencyPath* mBands = nullptr;  // the bands that asked, while taken
  uint64_t mSerial = 0;
  uint64_t mEpoch = 0;
  int64_t mPrimedTo = 0;
  int64_t mAskedTo = 0;
  int mPieceFrames = 0;
  int mChased = 0;  // pieces read past where the priming was asked up to
  WDL_TypedBuf<double> mWork[3];

  // Whether `current` are the bands that asked and still ask for this.
  bool StillAskedLocked(ZeroLatencyPath& current) const;
};
