/*
 * Runs a priming that BandPrimer asks of another thread. TakeLocked sets up copies from rest with
 * the primer's chain, designs and asked span. Then, in turns, ReadLocked copies one piece of the
 * record under the mutex, and RunPiece runs it through the copies outside the mutex. Finally
 * HandLocked offers the copies' state to the primer's Adopt, or GiveUpLocked tells the primer to
 * run the priming itself. Each locked step first checks, by the bands' pointer and the serial,
 * that the same priming is still asked.
 */
#include "plugin/engine/zerolatency/BandPrimingJob.h"

#include <algorithm>

#include "plugin/engine/bands/BandCopy.h"
#include "plugin/engine/bands/BandProcessing.h"
#include "plugin/engine/zerolatency/ZeroLatencyPath.h"
#include "simd/FlushDenormals.h"

BandPrimingJob::BandPrimingJob() {
  // Two channel buffers and the cascade's scratch, sized once here so that no read allocates.
  for (WDL_TypedBuf<double>& buf : mWork) buf.Resize(kPieceFrames, false);
}

bool BandPrimingJob::TakeLocked(ZeroLatencyPath& bands) {
  const BandPrimer& primer = bands.GetChange().GetPrimer();
  if (!primer.Asks()) return false;
  mBands = &bands;
  mSerial = primer.AskedSerial();
  mEpoch = primer.GetEpoch();
  mChain = primer.GetChain();
  mCascade.SetKernel(bands.GetSectionKernel());
  // The copies from rest, designed as the primer's are (both objects of a
  // band hold its design).
  for (int i = 0; i < mChain.EntryCount(); ++i) {
    const int b = mChain.EntryAt(i).band;
    CopyBandDesign(primer.GetDesign(b), mFirst[b]);
    CopyBandDesign(primer.GetDesign(b), mSecond[b]);
    ResetBand(mFirst[b]);
    ResetBand(mSecond[b]);
  }
  mPrimedTo = primer.AskedFrom();
  mAskedTo = primer.AskedTo();
  mPieceFrames = 0;
  mChased = 0;
  return true;
}

bool BandPrimingJob::StillAskedLocked(ZeroLatencyPath& current) const {
  const BandPrimer& primer = current.GetChange().GetPrimer();
  return mBands == &current && primer.Asks() && primer.AskedSerial() == mSerial;
}

BandPrimingJob::Read BandPrimingJob::ReadLocked(ZeroLatencyPath& current, bool chase, int64_t gap) {
  // Cleared first, so that a RunPiece after kDone or kLost runs nothing.
  mPieceFrames = 0;
  if (!StillAskedLocked(current)) return kLost;
  const InputHistory& record = current.GetRecord();
  if (record.GetEpoch() != mEpoch || mPrimedTo < record.OldestHeld()) return kLost;
  const int64_t present = record.GetTime();
  // Past the asked end, a chase reads more while over `gap` frames remain and fewer than
  // kChasePieces pieces were added. For example, with the span asked to 10000, the present at
  // 14000 and a gap of 2048, one more piece is read.
  if (mPrimedTo >= mAskedTo && (!chase || present - mPrimedTo <= gap || mChased >= kChasePieces)) return kDone;
  if (mPrimedTo >= mAskedTo) ++mChased;
  const int64_t end = chase ? present : mAskedTo;
  const int n = static_cast<int>(std::min<int64_t>(kPieceFrames, end - mPrimedTo));
  if (n <= 0) return kDone;
  // A failed copy means the record no longer holds those frames.
  if (!record.Copy(mPrimedTo, n, mWork[0].Get(), mWork[1].Get())) return kLost;
  mPieceFrames = n;
  return kRead;
}

void BandPrimingJob::RunPiece() {
  if (mPieceFrames <= 0) return;
  // The copies start from rest: their first frames pass through the tiny
  // gains of every low band before them.
  const simd::FlushDenormals flush;
  mCascade.RunChain(mChain, mFirst, mSecond, mWork[0].Get(), mWork[1].Get(), mWork[2].Get(), mPieceFrames);
  mPrimedTo += mPieceFrames;
  mPieceFrames = 0;
}

void BandPrimingJob::HandLocked(ZeroLatencyPath& current) {
  if (StillAskedLocked(current)) current.GetChange().GetPrimer().Adopt(mSerial, mFirst, mSecond, mPrimedTo);
  mBands = nullptr;
}

void BandPrimingJob::GiveUpLocked(ZeroLatencyPath& current) {
  if (StillAskedLocked(current)) current.GetChange().GetPrimer().RunHere();
  mBands = nullptr;
}
