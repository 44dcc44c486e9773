#include "plugin/engine/fir/ConvolverPair.h"

#include <algorithm>

#include "plugin/engine/bands/MidSide.h"

bool ConvolverPair::Load(const FirImpulseBuilder& impulse, int filterMode, int maxBlock) {
  return Load(impulse, filterMode, maxBlock, false);
}

bool ConvolverPair::LoadToFollow(const FirImpulseBuilder& impulse, int filterMode, int maxBlock) {
  return Load(impulse, filterMode, maxBlock, true);
}

bool ConvolverPair::Load(const FirImpulseBuilder& impulse, int filterMode, int maxBlock, bool toFollow) {
  const int length = impulse.GetLength();
  for (WDL_TypedBuf<double>& buf : mScratch) buf.Resize(std::max(maxBlock, 1), false);
  // The input a take-over needs: the mid/side engine's reach as well, so
  // that it can be rebuilt from the new left/right output.
  mLR.KeepHistory(static_cast<int>(SpreadConvolver::RingFrames(length, length)));
  const auto load = [&](SpreadConvolver& engine, const double* h0, const double* h1) {
    return toFollow ? engine.LoadToFollow(h0, h1, length, length) : engine.SetImpulse(h0, h1, length, length);
  };
  const bool loaded = load(mLR, impulse.Left(), impulse.Right()) && load(mMS, impulse.Mid(), impulse.Side());
  mLatency = mMS.GetLatency() + mLR.GetLatency();
  if (FirImpulseBuilder::IsLinearPhase(filterMode)) mLatency += length & ~1;
  // How far an engine's response reaches: a plain delay's single tap (the
  // rest is rounding), or the whole response.
  mSpanLR = mLR.GetLatency() + (mLR.IsPlainDelay() ? mLR.GetDelayTaps() : length);
  mSpanMS = mMS.GetLatency() + (mMS.IsPlainDelay() ? mMS.GetDelayTaps() : length);
  return loaded && mScratch[0].GetSize() >= maxBlock && mScratch[1].GetSize() >= maxBlock;
}

void ConvolverPair::Reset() {
  mLR.Reset();
  mMS.Reset();
}

void ConvolverPair::Run(const double* const* in, double* out0, double* out1, int n) {
  double* out[2] = {out0, out1};
  mLR.Process(in, out, n);
  // The second engine works on the first one's mid and side.
  ToMidSide(out0, out1, n);
  mMS.Process(out, out, n);
  FromMidSide(out0, out1, n);
}

int64_t ConvolverPair::HistoryStart(int64_t time) const { return mLR.HistoryStart(mMS.InputReach(time)); }

int64_t ConvolverPair::CopyInput(const ConvolverPair& running, int64_t from, int64_t to, int64_t budget) {
  return mLR.CopyInput(running.mLR, from, to, budget);
}

void ConvolverPair::ResumeAt(int64_t time) {
  const int64_t from = mMS.InputReach(time);
  mLR.ResumeAt(from);
  RenderMidSide(from, time);
  // As a replay at `time` would leave it: the audio thread that runs the
  // pair next has only the work of the partitions still to come.
  mLR.FinishTask();
  mMS.ResumeAt(time);
}

void ConvolverPair::CatchUp(int64_t until) {
  const int64_t from = mLR.GetTime();
  if (until <= from) return;
  RenderMidSide(from, until);
  mMS.CatchUp(until);
}

void ConvolverPair::RenderMidSide(int64_t from, int64_t until) {
  constexpr int kPiece = 256;
  double mid[kPiece], side[kPiece];
  for (int64_t at = from; at < until;) {
    const int n = static_cast<int>(std::min<int64_t>(kPiece, until - at));
    mLR.Render(at + n, mid, side);
    ToMidSide(mid, side, n);
    mMS.FillInput(at, mid, side, n);
    at += n;
  }
}
