#include "plugin/engine/HeardStage.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

int FadeFrames(double hostRate) {
  return std::max(1, static_cast<int>(std::lround(HeardStage::kFadeMs * 0.001 * hostRate)));
}

}  // namespace

void HeardStage::Setup(double hostRate) {
  mListen.Init(hostRate);
  std::fill(std::begin(mTapLatency), std::end(mTapLatency), 0);
  mTaps.Reset(0);
  mHeard.Reset(kWet);
  SetRate(hostRate);
}

void HeardStage::SetRate(double hostRate) {
  mListen.Redesign(hostRate);
  mHeard.SetLength(FadeFrames(hostRate));
  mTaps.SetLength(FadeFrames(hostRate));
  Jump();
}

void HeardStage::SetDryLatency(int latency) {
  latency = std::max(latency, 0);
  if (!mPlaying) {
    mTapLatency[mTaps.Target()] = latency;
    mTaps.Reset(mTaps.Target());
    return;
  }
  // A latency the dry input is still read at (a move back) turns back to
  // it from where the turn is; a new one takes a tap nothing reads.
  int tap = -1;
  for (int k = 0; k < kTaps && tap < 0; ++k) {
    if (mTapLatency[k] == latency && mTaps.Uses(k)) tap = k;
  }
  // Where it is read, or turns to, already.
  if (tap == mTaps.Target()) return;
  for (int k = 0; k < kTaps && tap < 0; ++k) {
    if (!mTaps.Uses(k)) tap = k;
  }
  if (tap < 0) {
    // Every tap still sounds (four latencies within one fade): the newest
    // is taken at once.
    tap = mTaps.Target();
    mTapLatency[tap] = latency;
    mTaps.Reset(tap);
    return;
  }
  mTapLatency[tap] = latency;
  mTaps.MoveTo(tap);
}

void HeardStage::Follow(const InputHistory& history, bool abOn, int n) {
  // The listen sections run while they are heard or fade out; once
  // silent they rest, and the next listen is primed again.
  if (mListen.IsRunning() && !mListen.IsActive() && !mHeard.Uses(kListen)) mListen.Rest();
  // The listen hears the dry input from the block's first frame on, where
  // the dry input is (or is turning to).
  const int64_t until = history.GetTime() - n - GetDryLatency();
  const bool listen = mListen.IsActive() && mListen.Prime(history, until, n);
  const int target = listen ? kListen : abOn ? kWet : kDry;
  if (mPlaying) {
    // A move under way to the same target goes on.
    if (target != mHeard.Target()) mHeard.MoveTo(target);
  } else {
    // Settings made before the first block (or a reset) are taken as they
    // stand.
    mHeard.Reset(target);
    mTaps.Reset(mTaps.Target());
    mPlaying = true;
  }
  // A turn of the dry input that nobody hears has nothing to fade: it is
  // read where it turns to from here.
  if (mTaps.IsMoving() && !mHeard.Uses(kDry) && !mHeard.Uses(kListen)) mTaps.Reset(mTaps.Target());
}

void HeardStage::ReadDry(const InputHistory& history, int64_t from, int n) {
  if (!mTaps.IsMoving()) {
    history.Read(from - mTapLatency[mTaps.Target()], n, mDry[0], mDry[1]);
    return;
  }
  double* sources[kTaps][2] = {};
  for (int k = 0; k < kTaps; ++k) {
    if (!mTaps.Uses(k)) continue;
    history.Read(from - mTapLatency[k], n, mTap[k][0], mTap[k][1]);
    sources[k][0] = mTap[k][0];
    sources[k][1] = mTap[k][1];
  }
  mTaps.Mix(sources, mDry[0], mDry[1], mWeights, n);
}

void HeardStage::Process(const InputHistory& history, double* out0, double* out1, int n) {
  if (HearsWetOnly()) return;
  const int64_t start = history.GetTime() - n;
  for (int offset = 0; offset < n; offset += kChunk) {
    const int k = std::min(kChunk, n - offset);
    ReadDry(history, start + offset, k);
    const bool listen = mHeard.Uses(kListen);
    if (listen) {
      mListen.ProcessBlock(0, mDry[0], mListened[0], k);
      mListen.ProcessBlock(1, mDry[1], mListened[1], k);
    }
    double* wet0 = out0 + offset;
    // A mono output mixes its one channel; the second lane is thrown away.
    double* wet1 = out1 ? out1 + offset : wet0;
    double* sources[ChainFader::kNumSources][2] = {};
    sources[kWet][0] = wet0;
    sources[kWet][1] = wet1;
    sources[kDry][0] = mDry[0];
    sources[kDry][1] = mDry[1];
    if (listen) {
      sources[kListen][0] = mListened[0];
      sources[kListen][1] = mListened[1];
    }
    mHeard.Mix(sources, wet0, out1 ? wet1 : mSpare, mWeights, k);
  }
}
