/*
 * Loads a left/right and a mid/side response into two engines that run in series, and tracks the
 * pair's total latency, how far each response reaches, and a key for each response pair. Run feeds
 * the input through the left/right engine, turns its output into mid and side, runs the second
 * engine on that, and turns the result back into left and right. RunUnheard does the same into
 * scratch buffers sized at Load, so Load must come before it. The history calls forward to both
 * engines alike.
 */
#include "plugin/engine/ConvolverPair.h"

#include <algorithm>
#include <cstring>

namespace {

// FNV-1a over the samples' bits, a word at a time.
uint64_t Key(const double* h0, const double* h1, int length) {
  uint64_t key = 0xcbf29ce484222325ull;
  // Both channels go into one running key, so the key covers the response pair as a whole.
  for (const double* h : {h0, h1}) {
    for (int i = 0; i < length; ++i) {
      uint64_t bits = 0;
      std::memcpy(&bits, &h[i], sizeof bits);
      key = (key ^ bits) * 0x100000001b3ull;
    }
  }
  return key;
}

}  // namespace

bool ConvolverPair::Load(const FirImpulseBuilder& impulse, int filterMode, int maxBlock) {
  return Load(impulse, filterMode, maxBlock, false);
}

bool ConvolverPair::LoadToFollow(const FirImpulseBuilder& impulse, int filterMode, int maxBlock) {
  return Load(impulse, filterMode, maxBlock, true);
}

bool ConvolverPair::Load(const FirImpulseBuilder& impulse, int filterMode, int maxBlock, bool toFollow) {
  const int length = impulse.GetLength();
  for (WDL_TypedBuf<double>& buf : mScratch) buf.Resize(std::max(maxBlock, 1), false);
  const auto load = [&](SpreadConvolver& engine, const double* h0, const double* h1) {
    // LoadToFollow or SetImpulse, with the same length for both channels.
    return toFollow ? engine.LoadToFollow(h0, h1, length, length) : engine.SetImpulse(h0, h1, length, length);
  };
  // If the left/right load fails, the mid/side engine is not loaded, yet the latency, spans and
  // keys below are still set from the builder.
  const bool loaded = load(mLR, impulse.Left(), impulse.Right()) && load(mMS, impulse.Mid(), impulse.Side());
  mLatency = mMS.GetLatency() + mLR.GetLatency();
  // Rounds the length down to even, a half-length for each engine: length 1025 adds 1024, that is
  // 512 twice.
  if (FirImpulseBuilder::IsLinearPhase(filterMode)) mLatency += length & ~1;
  // How far an engine's response reaches: a plain delay's single tap (the
  // rest is rounding), or the whole response.
  mSpanLR = mLR.GetLatency() + (mLR.IsPlainDelay() ? mLR.GetDelayTaps() : length);
  mSpanMS = mMS.GetLatency() + (mMS.IsPlainDelay() ? mMS.GetDelayTaps() : length);
  mKeyLR = Key(impulse.Left(), impulse.Right(), length);
  mKeyMS = Key(impulse.Mid(), impulse.Side(), length);
  // True only if both engines loaded and both scratch buffers really hold maxBlock frames after
  // the resize.
  return loaded && mScratch[0].GetSize() >= maxBlock && mScratch[1].GetSize() >= maxBlock;
}

void ConvolverPair::Reset() {
  mLR.Reset();
  mMS.Reset();
}

void ConvolverPair::Run(const double* const* in, double* out0, double* out1, int n) {
  RunLR(in, out0, out1, n);
  RunMS(out0, out1, n);
}

void ConvolverPair::RunLR(const double* const* in, double* out0, double* out1, int n) {
  double* out[2] = {out0, out1};
  mLR.Process(in, out, n);
}

void ConvolverPair::RunMS(double* out0, double* out1, int n) {
  double* out[2] = {out0, out1};
  // The second engine works on the first one's mid and side.
  for (int i = 0; i < n; ++i) {
    const double l = out0[i], r = out1[i];
    // Mid and side are halved so that their sum and difference give back left and right: l=3, r=1
    // gives mid 2, side 1, and then 3 and 1.
    out0[i] = (l + r) * 0.5;
    out1[i] = (l - r) * 0.5;
  }
  mMS.Process(out, out, n);
  for (int i = 0; i < n; ++i) {
    const double mid = out0[i], side = out1[i];
    out0[i] = mid + side;
    out1[i] = mid - side;
  }
}

void ConvolverPair::RunUnheard(const double* in0, const double* in1, int n, NonFiniteGuard& guard) {
  // The input goes in pieces no longer than the smaller scratch buffer: n=1000 with room 512 runs
  // 512 and then 488. With no room the engines do not run at all.
  const int room = std::min(mScratch[0].GetSize(), mScratch[1].GetSize());
  for (int offset = 0; offset < n && room > 0; offset += room) {
    const double* piece[2] = {in0 + offset, in1 + offset};
    const int k = std::min(room, n - offset);
    Run(piece, mScratch[0].Get(), mScratch[1].Get(), k);
    // Each piece is checked on its own; a non-finite piece empties both engines before the next
    // piece.
    if (guard.Silence(mScratch[0].Get(), mScratch[1].Get(), k)) Reset();
  }
}

int64_t ConvolverPair::HistoryStart(int64_t time) const {
  // The earlier of the two engines' history starts.
  return std::min(mLR.HistoryStart(time), mMS.HistoryStart(time));
}

int64_t ConvolverPair::OldestHeld() const { return std::max(mLR.OldestHeld(), mMS.OldestHeld()); }

void ConvolverPair::CopyInput(const ConvolverPair& running, int64_t from, int64_t to) {
  mLR.CopyInput(running.mLR, from, to);
  mMS.CopyInput(running.mMS, from, to);
}

void ConvolverPair::ResumeAt(int64_t time) {
  mLR.ResumeAt(time);
  mMS.ResumeAt(time);
}

void ConvolverPair::CatchUp(int64_t until) {
  mLR.CatchUp(until);
  mMS.CatchUp(until);
}
