/*
 * Phase and gain are turned by two FactorRamps, and turns due later wait in a fixed queue whose
 * start times count frames from the next block. Advance starts the turns that fall inside the
 * block, in queue order. It fills the factor arrays piecewise, so the frames before each turn
 * carry the ramp as it stood, then shifts the rest of the queue back by n. With nothing waiting
 * and nothing moving, it only shifts the queue.
 */
#include "plugin/engine/OutputRamps.h"

#include <algorithm>

void OutputRamps::SetMaxBlock(int maxBlock) {
  mPhaseFactors.assign(static_cast<size_t>(std::max(maxBlock, 1)), 0.0);
  mGainFactors.assign(mPhaseFactors.size(), 0.0);
}

void OutputRamps::SetLength(int frames) {
  mLength = std::max(frames, 1);
  mPhase.SetLength(frames);
  mGain.SetLength(frames);
}

void OutputRamps::Jump(double phase, double gain) {
  mPhase.Jump(phase);
  mGain.Jump(gain);
  mWaiting = 0;
}

void OutputRamps::Schedule(double phase, double gain, double at, int length) {
  at = std::max(at, 0.0);
  // A later request never begins before the last waiting turn's start, including its fractional
  // lag, which keeps the queue sorted by time.
  if (mWaiting > 0) at = std::max(at, mQueue[mWaiting - 1].at + mQueue[mWaiting - 1].lag);
  if (mWaiting == kMostWaiting) {
    // The newest takes the place of the one asked before it.
    Turn& last = mQueue[mWaiting - 1];
    last.phase = phase;
    last.gain = gain;
    return;
  }
  // For example, at = 3.25 is stored as frame 3 with lag 0.25.
  const int whole = static_cast<int>(at);
  mQueue[mWaiting++] = Turn{whole, at - whole, std::max(length, 1), phase, gain};
}

void OutputRamps::Fill(int from, int to) {
  if (to <= from) return;
  mPhase.Fill(mPhaseFactors.data() + from, to - from);
  mGain.Fill(mGainFactors.data() + from, to - from);
}

void OutputRamps::Advance(int n) {
  mPhaseMoved = mPhase.IsMoving();
  mGainMoved = mGain.IsMoving();
  int begun = 0;
  while (begun < mWaiting && mQueue[begun].at < n) ++begun;
  if (begun == 0 && !mPhaseMoved && !mGainMoved) {
    // Nothing turns in this block (a steady one costs nothing here).
    for (int k = 0; k < mWaiting; ++k) mQueue[k].at -= n;
    return;
  }
  int done = 0;
  for (int k = 0; k < begun; ++k) {
    const Turn& turn = mQueue[k];
    Fill(done, turn.at);
    done = std::max(done, turn.at);
    // A move under way keeps its length; the new one takes its own.
    mPhase.SetLength(turn.length);
    mGain.SetLength(turn.length);
    const double phaseBefore = mPhase.Target(), gainBefore = mGain.Target();
    mPhase.MoveTo(turn.phase, FadeShape(), turn.lag);
    mGain.MoveTo(turn.gain, FadeShape(), turn.lag);
    // A ramp counts as moved only if some turn changed its target.
    mPhaseMoved = mPhaseMoved || mPhase.Target() != phaseBefore;
    mGainMoved = mGainMoved || mGain.Target() != gainBefore;
  }
  Fill(done, n);
  std::copy(mQueue + begun, mQueue + mWaiting, mQueue);
  mWaiting -= begun;
  for (int k = 0; k < mWaiting; ++k) mQueue[k].at -= n;
}
