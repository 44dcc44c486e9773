#include "plugin/engine/fir/ConvolutionStage.h"

#include <algorithm>
#include <cstring>
#include <utility>

void ConvolutionStage::Init() {
  mLatency = 0;
  ++mLoads;
  EndFade();
  mPending.reset();
  mPlaying = false;
}

void ConvolutionStage::Rest() {
  // The bank runs without the stage: a fade has nothing left to do, and
  // what comes back starts from what it loads then.
  EndFade();
  Retire(mPending);
  mPlaying = false;
}

void ConvolutionStage::Retire(std::unique_ptr<ConvolverPair>& pair) { mRetired.Push(std::move(pair)); }

void ConvolutionStage::EndFades() {
  EndFade();
  if (!mPending) return;
  // The pending pair is the newest: heard at once.
  Retire(mPair);
  mPair = std::move(mPending);
  mValidAt = mPendingValidAt;
}

void ConvolutionStage::EndFade() {
  mFading = false;
  Retire(mOutgoing);
}

void ConvolutionStage::StartFade(std::unique_ptr<ConvolverPair> next, int64_t validAt, int fadeFrames) {
  mOutgoing = std::move(mPair);
  mPair = std::move(next);
  mValidAt = validAt;
  mRamp.SetLength(fadeFrames);
  mRamp.Jump(0.0);
  mFading = true;
}

int64_t ConvolutionStage::ValidFrom(const ConvolverPair& next, int64_t fromValidAt, bool followed) const {
  if (!followed) return mTime + next.GetSpanLR() + next.GetSpanMS();
  // Followed, it is exact at once on the input `from` had.
  return std::max(fromValidAt, mTime);
}

bool ConvolutionStage::FollowInPlace(ConvolverPair& next, const ConvolverPair& from) const {
  if (!next.SameEngines(from)) return false;
  const int64_t time = from.GetTime();
  const int64_t start = next.HistoryStart(time);
  if (start < from.OldestHeld()) return false;
  next.CopyInput(from, start, time);
  next.ResumeAt(time);
  return true;
}

void ConvolutionStage::Loaded(int latency) {
  ++mLoads;
  mLatency = latency;
}

int ConvolutionStage::Update(const FirImpulseBuilder& impulse, int filterMode, bool forceRealign) {
  if (impulse.GetLength() < 1) return mLatency;
  // What the stage replaces goes to TakeRetired, as on the audio thread:
  // a caller that plays the blocks itself frees nothing here either.
  if (mFadeFrames > 0 && mPlaying && mPair) {
    // A new pair beside the one that plays; the newest one is followed.
    auto next = std::make_unique<ConvolverPair>();
    next->Load(impulse, filterMode, mMaxBlock);
    const ConvolverPair& from = mPending ? *mPending : *mPair;
    const int64_t fromValidAt = mPending ? mPendingValidAt : mValidAt;
    const bool followed = FollowInPlace(*next, from);
    if (!followed) next->Reset();
    const int64_t validAt = ValidFrom(*next, fromValidAt, followed);
    const int latency = next->GetLatency();
    if (mFading && !IsFadeHeard()) {
      // Nobody heard the pair that was to fade in: the new one takes its
      // place, and the fade goes from the pair that is heard straight to
      // it (changes made before one block are one change).
      std::swap(mPair, next);
      Retire(next);
      mValidAt = validAt;
    } else if (mFading) {
      Retire(mPending);
      mPending = std::move(next);
      mPendingValidAt = validAt;
      mPendingFadeFrames = mFadeFrames;
    } else {
      StartFade(std::move(next), validAt, mFadeFrames);
    }
    Loaded(latency);
    mPlaying = true;
    return mLatency;
  }
  EndFade();
  Retire(mPending);
  if (!mPair) mPair = std::make_unique<ConvolverPair>();
  mPair->Load(impulse, filterMode, mMaxBlock);
  const int latency = mPair->GetLatency();
  if (latency != mLatency || forceRealign) {
    mPair->Reset();
    // From rest: nothing that played before is there to fade from.
    mPlaying = false;
  }
  Loaded(latency);
  mValidAt = mTime;
  return mLatency;
}

std::unique_ptr<ConvolverPair> ConvolutionStage::TakeOver(std::unique_ptr<ConvolverPair> next, bool realign) {
  if (!next) return next;
  if (mFadeFrames > 0 && mPlaying && mPair && !IsFading()) {
    // Started from rest (realign) or followed from the running pair.
    const int64_t validAt = ValidFrom(*next, mValidAt, !realign);
    StartFade(std::move(next), validAt, mFadeFrames);
    Loaded(mPair->GetLatency());
    return nullptr;
  }
  if (mFadeFrames > 0 && mPlaying && mPair && !IsFadeHeard()) {
    // Nobody heard the pair that was to fade in: `next` (which followed
    // it, or starts from rest) takes its place, and the fade goes from the
    // pair that is heard straight to it.
    mValidAt = ValidFrom(*next, mValidAt, !realign);
    std::swap(mPair, next);
    Retire(next);
    Loaded(mPair->GetLatency());
    return nullptr;
  }
  EndFade();
  Retire(mPending);
  std::swap(mPair, next);
  Loaded(mPair->GetLatency());
  // Taken at once, it is what is heard from now: a pair that follows it
  // later fades from it as soon as it has its input. (What an older pair
  // was valid from is stale: after a new factor it even counts another
  // rate's frames, and would hold the next fade back for seconds.)
  mValidAt = mTime;
  mPlaying = false;
  return next;
}

const SpreadConvolver& ConvolutionStage::GetEngineLR() const {
  static const SpreadConvolver kNone;
  return mPair ? mPair->GetEngineLR() : kNone;
}

const SpreadConvolver& ConvolutionStage::GetEngineMS() const {
  static const SpreadConvolver kNone;
  return mPair ? mPair->GetEngineMS() : kNone;
}

void ConvolutionStage::Process(const double* in0, const double* in1, double* out0, double* out1, int n) {
  if (n < 1) return;
  if (!mPair) {
    // Second channel first: on a mono bus it may be the first's input.
    if (out1 != in1) std::memmove(out1, in1, sizeof(double) * static_cast<size_t>(n));
    if (out0 != in0) std::memmove(out0, in0, sizeof(double) * static_cast<size_t>(n));
    return;
  }
  const double* in[2] = {in0, in1};
  mPlaying = true;
  // The pairs beside the heard one first: the outputs may be the inputs.
  if (mPending) mPending->RunAside(in, n);
  if (mFading) mOutgoing->RunAside(in, n);
  mPair->Run(in, out0, out1, n);
  if (mFading) Blend(out0, out1, n);
  mTime += n;
  // An engine that went non-finite is emptied, as after silence.
  if (mGuard.Silence(out0, out1, n)) {
    mPair->Reset();
    EndFade();
    mValidAt = mTime;
    if (mPending) {
      mPending->Reset();
      mPendingValidAt = mTime + mPending->GetSpanLR() + mPending->GetSpanMS();
    }
  }
  if (!mFading && mPending && !mOutgoing) {
    StartFade(std::move(mPending), mPendingValidAt, mPendingFadeFrames);
  }
}

void ConvolutionStage::Blend(double* out0, double* out1, int n) {
  const double* old0 = mOutgoing->Aside(0);
  const double* old1 = mOutgoing->Aside(1);
  int i = 0;
  if (!mRamp.IsMoving() && mRamp.Target() == 0.0) {
    // mTime is still the block's start here.
    const int64_t wait = mValidAt - mTime;
    i = static_cast<int>(std::clamp<int64_t>(wait, 0, n));
    std::memcpy(out0, old0, sizeof(double) * static_cast<size_t>(i));
    std::memcpy(out1, old1, sizeof(double) * static_cast<size_t>(i));
    if (i == n) return;
    mRamp.MoveTo(1.0, FadeCue::Begin(mCue, i, mRamp.GetLength()));
  }
  while (i < n && mRamp.IsMoving()) {
    const int k = std::min(kChunk, n - i);
    mRamp.Fill(mFactors, k);
    Crossfade(old0 + i, out0 + i, mFactors, out0 + i, k);
    Crossfade(old1 + i, out1 + i, mFactors, out1 + i, k);
    i += k;
  }
  if (!mRamp.IsMoving()) EndFade();
}
