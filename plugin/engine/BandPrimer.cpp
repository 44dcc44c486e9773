#include "plugin/engine/BandPrimer.h"

#include <algorithm>

#include "plugin/engine/BandCopy.h"
#include "plugin/engine/BandProcessing.h"

namespace {

// Frames a Run at this pace takes, with stepsPerFrame section steps a frame.
int64_t FramesPerRun(const BandPrimer::Pace& pace, int stepsPerFrame) {
  return std::max(2 * pace.blockFrames, pace.budgetSteps / std::max(1, stepsPerFrame));
}

}  // namespace

void BandPrimer::Begin(const BandChain& chain, const BandFilter* first, const BandFilter* second, const bool* moved,
                       const BandPoles* poles, const InputHistory& record, int64_t recordFrom, const Pace& pace) {
  int last = -1;
  for (int i = 0; i < chain.EntryCount(); ++i) {
    if (moved[chain.EntryAt(i).band]) last = i;
  }
  mActive = last >= 0;
  if (!mActive) return;
  mChain = chain.Prefix(last + 1);
  for (int b = 0; b < kNumBands; ++b) mMoved[b] = moved[b] && (mChain.PassOf(b, 0) != 0 || mChain.PassOf(b, 1) != 0);
  // Far enough back for every band of the copies to forget its start from
  // rest, as far as the record holds what this bank heard.
  const int64_t held = std::max<int64_t>(0, record.GetTime() - std::max(record.OldestHeld(), recordFrom));
  int64_t frames = 0;
  mStepsPerFrame = 0;
  for (int i = 0; i < mChain.EntryCount(); ++i) {
    const int b = mChain.EntryAt(i).band;
    CopyBandDesign(first[b], mFirst[b]);
    CopyBandDesign(second[b], mSecond[b]);
    ResetBand(mFirst[b]);
    ResetBand(mSecond[b]);
    frames = std::max(frames, poles[b].SettleFrames(held));
    mStepsPerFrame += std::max(1, poles[b].GetStageCount());
  }
  // Each block gains what it runs beyond its own frames on the present.
  const int64_t perRun = FramesPerRun(pace, mStepsPerFrame);
  const int64_t blocks = pace.mostFrames / std::max<int64_t>(1, pace.blockFrames);
  frames = std::min(frames, perRun + std::max<int64_t>(0, perRun - pace.blockFrames) * blocks);
  mPrimedTo = record.GetTime() - frames;
  mEpoch = record.GetEpoch();
}

void BandPrimer::FollowDesigns(const BandFilter* first, const BandFilter* second) {
  if (!mActive) return;
  for (int i = 0; i < mChain.EntryCount(); ++i) {
    const int b = mChain.EntryAt(i).band;
    CopyBandDesign(first[b], mFirst[b]);
    CopyBandDesign(second[b], mSecond[b]);
  }
}

bool BandPrimer::Run(const InputHistory& record, const Pace& pace, BandCascade& cascade, double* work0, double* work1,
                     double* scratch, int chunk) {
  if (!mActive) return false;
  // A record cleared since (another rate) holds nothing of this stream:
  // the copies stand where they are, as the present.
  if (record.GetEpoch() != mEpoch || mPrimedTo < record.OldestHeld()) mPrimedTo = record.GetTime();
  const int64_t until = std::min(record.GetTime(), mPrimedTo + FramesPerRun(pace, mStepsPerFrame));
  while (mPrimedTo < until && chunk > 0) {
    const int n = static_cast<int>(std::min<int64_t>(chunk, until - mPrimedTo));
    record.Copy(mPrimedTo, n, work0, work1);
    cascade.RunChain(mChain, mFirst, mSecond, work0, work1, scratch, n);
    mPrimedTo += n;
  }
  return mPrimedTo >= record.GetTime();
}

void BandPrimer::Hand(const BandChain& chain, BandFilter* first, BandFilter* second, const bool* only) const {
  for (int b = 0; b < kNumBands; ++b) {
    if (!mMoved[b] || (only && !only[b])) continue;
    if (chain.PassOf(b, 0) != 0) CopyBandFilter(mFirst[b], first[b]);
    if (chain.PassOf(b, 1) != 0) CopyBandFilter(mSecond[b], second[b]);
  }
}
