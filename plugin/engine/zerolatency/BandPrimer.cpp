#include "plugin/engine/zerolatency/BandPrimer.h"

#include <algorithm>
#include <cmath>

#include "plugin/engine/bands/BandCopy.h"
#include "plugin/engine/bands/BandProcessing.h"
#include "plugin/engine/zerolatency/KeepOrPrime.h"
#include "simd/FlushDenormals.h"

int64_t BandPrimer::FramesPerRun(const Pace& pace) const {
  const double affordable = pace.blockNs / std::max(mFrameNs, 1e-3);
  // Whatever the budget, a run gains a quarter of a block on the present,
  // so a priming always ends.
  const int64_t least = pace.blockFrames + std::max<int64_t>(1, pace.blockFrames / 4);
  return std::max(least, static_cast<int64_t>(std::min(affordable, 1e15)));
}

void BandPrimer::Begin(const BandChain& chain, const BandFilter* designs, const BandPoles* poles, const bool* needs,
                       const InputHistory& record, int64_t recordFrom, const Pace& pace,
                       const BandCascade& cascade) {
  int last = -1;
  for (int i = 0; i < chain.EntryCount(); ++i) {
    if (needs[chain.EntryAt(i).band]) last = i;
  }
  mActive = last >= 0;
  if (!mActive) return;
  mChain = chain.Prefix(last + 1);
  for (int b = 0; b < kNumBands; ++b) mNeeds[b] = needs[b] && (mChain.PassOf(b, 0) != 0 || mChain.PassOf(b, 1) != 0);
  for (int i = 0; i < mChain.EntryCount(); ++i) {
    const int b = mChain.EntryAt(i).band;
    CopyBandDesign(designs[b], mFirst[b]);
    CopyBandDesign(designs[b], mSecond[b]);
    ResetBand(mFirst[b]);
    ResetBand(mSecond[b]);
    mPoles[b] = poles[b];
  }
  // Far enough back for the copies' chain to forget its start from rest
  // (bands alike in series remember longer than one), as far as the record
  // holds what this bank heard.
  const int64_t held = std::max<int64_t>(0, record.GetTime() - std::max(record.OldestHeld(), recordFrom));
  // One reach for both caps: a reach is capped where it is worked out.
  const int64_t reach = KeepOrPrime::Reach(mChain, poles, std::max(held, pace.longestMemory));
  int64_t frames = std::min(reach, held);
  mMemory = std::min(reach, pace.longestMemory);
  // Since recordFrom the bank heard everything: copies run from there are
  // where a bank started then stands, and need not wait for more.
  mMemory = std::min(mMemory, record.GetTime() - recordFrom);
  mFrameNs = cascade.FrameCostNs(mChain, mFirst, mSecond);
  // What this block's run brings up to the present lands in it; the rest
  // is asked of another thread where there is one, from as far back as the
  // bands remember, but no nearer the record's oldest end than the blocks
  // that play before it reads that start drop (a start they drop is lost).
  // Asked elsewhere, the copies here start there too, and land by the
  // deadline where their runs bring them up to the present by then; from a
  // later start they would land wrong (through a chain whose memory is
  // longer than the deadline, twelve steep cuts at 60 Hz passing a tone
  // some 600 ms late, silent), so a chain too slow to run by then lands
  // when they have. Otherwise they start no further back than the runs,
  // each gaining what it takes beyond a block's frames on the present,
  // bring up to the present within the time given.
  const int64_t perRun = FramesPerRun(pace);
  mAsking = mElsewhere && frames > perRun;
  if (mAsking) {
    const int64_t spare = static_cast<int64_t>(std::ceil(kRecordSpare * record.GetCapacity()));
    frames = std::min(frames, std::max(record.GetCapacity() - pace.blockFrames - spare, perRun + 1));
  }
  const int64_t blocks = pace.mostFrames / std::max<int64_t>(1, pace.blockFrames);
  const int64_t here = mAsking ? frames : std::min(frames, perRun + (perRun - pace.blockFrames) * blocks);
  mPresent = record.GetTime();
  mPrimedTo = mPresent - here;
  mFramesRun = 0;
  mEpoch = record.GetEpoch();
  mAskedFrom = mPresent - frames;
  mAskedTo = mPresent;
  // Not before the next block: an offline render hands the other thread's
  // state at its edge.
  mDeadline = mAsking ? mPresent + std::max(pace.deadlineFrames, pace.blockFrames) : -1;
  ++mSerial;
}

void BandPrimer::SetPrimedElsewhere(bool elsewhere) {
  mElsewhere = elsewhere;
  if (!elsewhere) mAsking = false;
}

bool BandPrimer::Adopt(uint64_t serial, BandFilter* first, BandFilter* second, int64_t primedTo) {
  if (!Asks() || serial != mSerial || primedTo < mAskedFrom) return false;
  // The copies here, run from the same start, got as far: the state
  // brought would only set them back (a builder that ran late), and
  // nothing more is to come from there.
  if (primedTo <= mPrimedTo) {
    mAsking = false;
    return false;
  }
  for (int i = 0; i < mChain.EntryCount(); ++i) {
    const int b = mChain.EntryAt(i).band;
    for (int object = 0; object < 2; ++object) {
      BandFilter& from = object == 0 ? first[b] : second[b];
      BandFilter& to = object == 0 ? mFirst[b] : mSecond[b];
      if (mChain.PassOf(b, object) == 0) continue;
      // A small move the copies took meanwhile goes on the state brought.
      if (!SameDesign(from, to)) CopyBandDesign(to, from);
      CopyBandFilter(from, to);
    }
  }
  mPrimedTo = primedTo;
  mFramesRun = primedTo - mAskedFrom;
  mAsking = false;
  mDeadline = -1;
  return true;
}

bool BandPrimer::FollowDesigns(const BandFilter* designs, const BandPoles* poles, KeepOrPrime& judge,
                               int fadeFrames) {
  if (!mActive) return true;
  bool all = true;
  for (int i = 0; i < mChain.EntryCount(); ++i) {
    const int b = mChain.EntryAt(i).band;
    if (SameDesign(designs[b], mFirst[b])) continue;
    if (judge.IsFar(b, mChain, mPoles[b], poles, fadeFrames)) {
      all = false;
      continue;
    }
    CopyBandDesign(designs[b], mFirst[b]);
    CopyBandDesign(designs[b], mSecond[b]);
    mPoles[b] = poles[b];
  }
  return all;
}

bool BandPrimer::Run(const InputHistory& record, const Pace& pace, BandCascade& cascade, double* work0, double* work1,
                     double* scratch, int chunk) {
  if (!mActive) return false;
  // A record cleared since (another rate) holds nothing of this stream:
  // the copies stand where they are, as the present.
  if (record.GetEpoch() != mEpoch || mPrimedTo < record.OldestHeld()) mPrimedTo = record.GetTime();
  const int64_t until = std::min(record.GetTime(), mPrimedTo + FramesPerRun(pace));
  // The copies start from rest: their first frames pass through the
  // tiny gains of every low band before them.
  const simd::FlushDenormals flush;
  while (mPrimedTo < until && chunk > 0) {
    const int n = static_cast<int>(std::min<int64_t>(chunk, until - mPrimedTo));
    record.Copy(mPrimedTo, n, work0, work1);
    cascade.RunChain(mChain, mFirst, mSecond, work0, work1, scratch, n);
    mPrimedTo += n;
    mFramesRun += n;
  }
  mPresent = record.GetTime();
  const bool upToDate = mPrimedTo >= mPresent;
  if (mDeadline >= 0 && upToDate && mPresent >= mDeadline) {
    // Nothing handed in time: the copies land as they are, a remnant of
    // their start from rest and all.
    mAsking = false;
    mDeadline = -1;
    mMemory = std::min(mMemory, mFramesRun);
  }
  return upToDate && !mAsking;
}

void BandPrimer::Hand(const BandChain& chain, BandFilter* first, BandFilter* second) const {
  if (!mActive) return;
  for (int b = 0; b < kNumBands; ++b) {
    if (!mNeeds[b]) continue;
    // An object the chain does not run takes the design too, from rest:
    // both objects of a band always hold its design.
    for (int object = 0; object < 2; ++object) {
      const BandFilter& from = object == 0 ? mFirst[b] : mSecond[b];
      BandFilter& to = object == 0 ? first[b] : second[b];
      if (chain.PassOf(b, object) != 0) {
        CopyBandFilter(from, to);
      } else {
        CopyBandDesign(from, to);
        ResetBand(to);
      }
    }
  }
}
