#include "plugin/engine/output/HeardStage.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

int FadeFrames(double hostRate) {
  return std::max(1, static_cast<int>(std::lround(HeardStage::kFadeMs * 0.001 * hostRate)));
}

}  // namespace

void HeardStage::Setup(double hostRate) {
  for (BandListen& listen : mListens) listen.Init(hostRate);
  mListenUsed = false;
  std::fill(std::begin(mTapLatency), std::end(mTapLatency), 0);
  mTaps.Reset(0);
  mWaiting = -1;
  SetRate(hostRate);
}

void HeardStage::SetRate(double hostRate) {
  for (BandListen& listen : mListens) listen.Redesign(hostRate);
  mTaps.SetLength(FadeFrames(hostRate));
  Jump();
}

void HeardStage::Design(double frequencyHz, double gainDb) {
  for (BandListen& listen : mListens) listen.Design(frequencyHz, gainDb);
}

void HeardStage::TakeTap(int tap, int latency) {
  mTapLatency[tap] = latency;
  mListens[tap].SetActive(false);
  mListens[tap].Rest();
}

void HeardStage::SetDryLatency(int latency) {
  latency = std::max(latency, 0);
  if (!mPlaying) {
    // Taken as it stands: the listen there goes on from its state.
    mTapLatency[mTaps.Target()] = latency;
    mTaps.Reset(mTaps.Target());
    mWaiting = -1;
    return;
  }
  // A latency the dry input is still read at (a move back) turns back to
  // it from where the turn is; a new one takes a tap nothing reads.
  int tap = -1;
  for (int k = 0; k < kTaps && tap < 0; ++k) {
    if (mTapLatency[k] == latency && mTaps.Uses(k)) tap = k;
  }
  if (tap >= 0) {
    mWaiting = -1;
    // Where it is read, or turns to, already.
    if (tap != mTaps.Target()) mTaps.MoveTo(tap);
    return;
  }
  // A tap that waits for its listen waits for this latency's instead.
  if (mWaiting >= 0) {
    if (mTapLatency[mWaiting] != latency) TakeTap(mWaiting, latency);
    return;
  }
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
  TakeTap(tap, latency);
  // A band wanted turns to the new latency once its listen there is primed
  // (Follow); anything else turns at once.
  if (mListenUsed) {
    mWaiting = tap;
  } else {
    mTaps.MoveTo(tap);
  }
}

bool HeardStage::IsListenReady() const {
  for (int k = 0; k < kTaps; ++k) {
    if (mTaps.Uses(k) && !mListens[k].IsRunning()) return false;
  }
  return true;
}

void HeardStage::Follow(const InputHistory& history, bool listenWanted, bool listenHeard, int n) {
  // The listens run at every tap read (or waited for) while a band is
  // wanted or still heard; once silent they rest, and the next listen
  // is primed again. Each hears the dry input at its tap from the block's
  // first frame on.
  const int64_t start = history.GetTime() - n;
  mListenUsed = listenWanted || listenHeard;
  for (int k = 0; k < kTaps; ++k) {
    BandListen& listen = mListens[k];
    if (mListenUsed && (mTaps.Uses(k) || k == mWaiting)) {
      listen.SetActive(true);
      listen.Prime(history, start - mTapLatency[k], n);
    } else {
      listen.SetActive(false);
      listen.Rest();
    }
  }
  if (mWaiting >= 0 && (!listenHeard || mListens[mWaiting].IsRunning())) {
    mTaps.MoveTo(mWaiting);
    mWaiting = -1;
  }
  if (!mPlaying) {
    // The latency as it stands before the first block (or a reset).
    mTaps.Reset(mTaps.Target());
    mPlaying = true;
  }
}

void HeardStage::Unheard() {
  if (mTaps.IsMoving()) mTaps.Reset(mTaps.Target());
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

void HeardStage::Render(const InputHistory& history, int n, int offset, int k, bool listen) {
  const int64_t start = history.GetTime() - n;
  // The taps' fader as it stands before the dry input's mix moves it on:
  // the listens are mixed with the same weights.
  ChainFader taps = mTaps;
  ReadDry(history, start + offset, k);
  if (!listen) return;
  if (!taps.IsMoving()) {
    BandListen& heard = mListens[taps.Target()];
    heard.ProcessBlock(0, mDry[0], mListened[0], k);
    heard.ProcessBlock(1, mDry[1], mListened[1], k);
    return;
  }
  double* listened[kTaps][2] = {};
  for (int t = 0; t < kTaps; ++t) {
    if (!taps.Uses(t)) continue;
    for (int c = 0; c < 2; ++c) {
      mListens[t].ProcessBlock(c, mTap[t][c], mTap[t][c], k);
      listened[t][c] = mTap[t][c];
    }
  }
  taps.Mix(listened, mListened[0], mListened[1], mWeights, k);
}
