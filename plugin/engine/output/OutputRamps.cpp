/*
 * Runs one FactorRamp per factor (phase, and each source's weight and level) block by block.
 * Schedule queues turns timed from the next block's start. Advance splits each block at the frames
 * where due turns begin, filling the per-frame arrays from the ramps piece by piece and
 * retargeting the ramps at each split. While a bounded turn runs, ApplyBound rescales the wet
 * levels just filled, and SettleBound hands the ramps on when a later turn interrupts it.
 * SetMaxBlock must come before Advance, because Fill writes into the arrays it sizes.
 */
#include "plugin/engine/output/OutputRamps.h"

#include <algorithm>
#include <cmath>

void OutputRamps::SetMaxBlock(int maxBlock) {
  // At least one frame, so the arrays are never empty; Advance's n must not exceed this size.
  const size_t frames = static_cast<size_t>(std::max(maxBlock, 1));
  mPhase.assign(frames, 0.0);
  for (int k = 0; k < kNumSources; ++k) {
    mWeights[k].assign(frames, 0.0);
    mLevels[k].assign(frames, 0.0);
  }
}

void OutputRamps::SetLength(int frames) {
  mLength = std::max(frames, 1);
  mPhaseRamp.SetLength(mLength);
  for (int k = 0; k < kNumSources; ++k) {
    mWeightRamps[k].SetLength(mLength);
    mLevelRamps[k].SetLength(mLength);
  }
}

void OutputRamps::Jump(const Factors& to) {
  mPhaseRamp.Jump(to.phase);
  for (int k = 0; k < kNumSources; ++k) {
    mWeightRamps[k].Jump(to.weight[k]);
    mLevelRamps[k].Jump(to.level[k]);
  }
  mTargets = to;
  mWaiting = 0;
  mBounded = false;
}

void OutputRamps::Schedule(const Factors& to, double at, int length, const Bound* bound) {
  at = std::max(at, 0.0);
  // Keeps turns in the order asked: if the last waiting turn begins at 10.4 (at 10, lag 0.4), a
  // new one asked at 3 also begins at 10.4.
  if (mWaiting > 0) at = std::max(at, LastAt());
  // With the queue full, only the newest turn's target changes; its timing, length and bound stay.
  if (mWaiting == kMostWaiting) {
    // The newest takes the place of the one asked before it.
    Turn& last = mQueue[mWaiting - 1];
    last.to = to;
    return;
  }
  // Splits the start into a whole frame and a fraction: 10.4 gives at 10 and lag 0.4.
  const int whole = static_cast<int>(at);
  Turn& turn = mQueue[mWaiting++];
  turn = Turn{whole, at - whole, std::max(length, 1), to, bound != nullptr, bound ? *bound : Bound()};
}

bool OutputRamps::IsSteady() const {
  if (mWaiting > 0 || mPhaseRamp.IsMoving()) return false;
  for (int k = 0; k < kNumSources; ++k) {
    if (mWeightRamps[k].IsMoving() || mLevelRamps[k].IsMoving()) return false;
  }
  return true;
}

OutputRamps::Factors OutputRamps::Current() const {
  Factors f;
  f.phase = mPhaseRamp.Current();
  for (int k = 0; k < kNumSources; ++k) {
    f.weight[k] = mWeightRamps[k].Current();
    f.level[k] = mLevelRamps[k].Current();
  }
  return f;
}

void OutputRamps::Hand(int from, int into) {
  if (from == into) return;
  for (FactorRamp* ramps : {mWeightRamps, mLevelRamps}) {
    FactorRamp& a = ramps[from];
    FactorRamp& b = ramps[into];
    // Sums both ramps so the pair's combined contribution goes on unchanged. For example, from at
    // 0.3 heading to 0 and into at 0.5 heading to 1 become into at 0.8 heading to 1, over mLength
    // frames.
    const double current = a.Current() + b.Current(), target = a.Target() + b.Target();
    const bool moving = a.IsMoving() || b.IsMoving();
    b.Jump(current);
    if (moving) {
      b.SetLength(mLength);
      b.MoveTo(target);
    }
    a.Jump(0.0);
  }
  const auto move = [&](Factors& f) {
    f.weight[into] += f.weight[from];
    f.level[into] += f.level[from];
    f.weight[from] = f.level[from] = 0.0;
  };
  move(mTargets);
  for (int t = 0; t < mWaiting; ++t) move(mQueue[t].to);
}

void OutputRamps::Fill(int from, int to) {
  if (to <= from) return;
  const int n = to - from;
  mPhaseRamp.Fill(mPhase.data() + from, n);
  for (int k = 0; k < kNumSources; ++k) {
    mWeightRamps[k].Fill(mWeights[k].data() + from, n);
    mLevelRamps[k].Fill(mLevels[k].data() + from, n);
  }
}

double OutputRamps::BoundLevel(double k) const {
  const double b = mBound.shape.Weight(RaisedCosine((k + mBoundAhead) / mBound.length));
  // v maps the fade's weight from bs (where the turn began) up to 1 onto 0 to 1; when bs is
  // already 1, v is 1 and the level is `to`.
  const double v = mBoundStart < 1.0 ? std::clamp((b - mBoundStart) / (1.0 - mBoundStart), 0.0, 1.0) : 1.0;
  // For v 0.5, from 1 and to 4, this gives 1 / (0.5 + 0.125) = 1.6.
  return 1.0 / ((1.0 - v) / mBound.from + v / mBound.to);
}

void OutputRamps::ApplyBound(int from, int to) {
  for (int w = 0; w < kWetSources; ++w) mLevelMoved[w] = true;
  for (int i = from; i < to; ++i) {
    const double k = mBoundK + (i - from);
    // Past the turn's end, the frames keep the ramps' own levels.
    if (k >= mBoundLength) break;
    double linear = 0.0;
    for (int w = 0; w < kWetSources; ++w) linear += mBound.wetGains[w] * mLevels[w][i];
    // Skips frames whose weighted wet level is zero or NaN, which would make the division fail.
    if (!(linear > 0.0)) continue;
    const double factor = BoundLevel(k) / linear;
    for (int w = 0; w < kWetSources; ++w) mLevels[w][i] *= factor;
  }
  mBoundK += to - from;
}

void OutputRamps::SettleBound() {
  double linear = 0.0;
  for (int w = 0; w < kWetSources; ++w) linear += mBound.wetGains[w] * mLevelRamps[w].Current();
  // mBoundK already points at the next frame, so the frame last handed out is one before it.
  const double k = mBoundK - 1.0;
  const double factor = linear > 0.0 && k < mBoundLength ? BoundLevel(k) / linear : 1.0;
  for (int w = 0; w < kWetSources; ++w) {
    FactorRamp& ramp = mLevelRamps[w];
    const double target = ramp.Target();
    // Starts from where the bound held the level, then goes on to the ramp's own target over
    // mLength frames.
    ramp.Jump(ramp.Current() * factor);
    ramp.SetLength(mLength);
    ramp.MoveTo(target);
  }
  mBounded = false;
}

void OutputRamps::Advance(int n) {
  mPhaseMoved = mPhaseRamp.IsMoving();
  bool moving = mPhaseMoved;
  for (int k = 0; k < kNumSources; ++k) {
    mWeightMoved[k] = mWeightRamps[k].IsMoving();
    mLevelMoved[k] = mLevelRamps[k].IsMoving();
    moving = moving || mWeightMoved[k] || mLevelMoved[k];
  }
  int begun = 0;
  while (begun < mWaiting && mQueue[begun].at < n) ++begun;
  if (begun == 0 && !moving) {
    // Nothing turns in this block (a steady one costs nothing here).
    for (int t = 0; t < mWaiting; ++t) {
      mQueue[t].at -= n;
      // The fade's start is also counted from the next block's start.
      mQueue[t].bound.at -= n;
    }
    return;
  }
  int done = 0;
  for (int t = 0; t < begun; ++t) {
    const Turn& turn = mQueue[t];
    // Frames before the turn take the ramps as they stood.
    Fill(done, turn.at);
    if (mBounded) {
      ApplyBound(done, turn.at);
      SettleBound();
    }
    done = std::max(done, turn.at);
    // A move under way keeps its length; the new one takes its own.
    const auto move = [&](FactorRamp& ramp, double value, bool& moved) {
      ramp.SetLength(turn.length);
      const double before = ramp.Target();
      ramp.MoveTo(value, FadeShape(), turn.lag);
      // A factor counts as moving in this block if the turn changed its target, even when it stood
      // still at the block's start.
      moved = moved || ramp.Target() != before;
    };
    move(mPhaseRamp, turn.to.phase, mPhaseMoved);
    for (int k = 0; k < kNumSources; ++k) {
      move(mWeightRamps[k], turn.to.weight[k], mWeightMoved[k]);
      move(mLevelRamps[k], turn.to.level[k], mLevelMoved[k]);
    }
    mTargets = turn.to;
    if (turn.bounded) {
      mBound = turn.bound;
      mBound.length = std::max(mBound.length, 1);
      double from = 0.0, to = 0.0;
      for (int w = 0; w < kWetSources; ++w) {
        from += mBound.wetGains[w] * mLevelRamps[w].Current();
        to += mBound.wetGains[w] * turn.to.level[w];
      }
      mBound.from = from;
      mBound.to = to;
      // The harmonic mean needs both levels above 0, and equal levels need no bound.
      mBounded = from > 0.0 && to > 0.0 && from != to;
      // Both counted from where their cosines are 0: the turn's first frame
      // is 1 - lag into it.
      mBoundAhead = (turn.at + turn.lag) - turn.bound.at;
      mBoundStart = mBound.shape.Weight(RaisedCosine(mBoundAhead / mBound.length));
      mBoundK = 1.0 - turn.lag;
      mBoundLength = turn.length;
    }
  }
  Fill(done, n);
  if (mBounded) {
    ApplyBound(done, n);
    // The bound ends once k has passed the turn's length plus one frame.
    if (mBoundK >= mBoundLength + 1.0) mBounded = false;
  }
  std::copy(mQueue + begun, mQueue + mWaiting, mQueue);
  mWaiting -= begun;
  for (int t = 0; t < mWaiting; ++t) {
    mQueue[t].at -= n;
    mQueue[t].bound.at -= n;
  }
}
