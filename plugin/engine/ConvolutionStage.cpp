#include "plugin/engine/ConvolutionStage.h"

#include <algorithm>
#include <cstring>
#include <utility>

void ConvolutionStage::Init() {
  for (DelayRing& ring : mDry) {
    ring.SetLength(0);
    ring.Clear();
  }
  mLatency = 0;
  ++mLoads;
}

void ConvolutionStage::MakeDryRings(DelayRing (&rings)[2]) {
  for (DelayRing& ring : rings) {
    if (ring.GetCapacity() < kMaxLatency) ring.SetCapacity(kMaxLatency);
  }
}

void ConvolutionStage::AdoptDryRings(DelayRing (&rings)[2]) {
  for (int c = 0; c < 2; ++c) {
    rings[c].SetLength(mDry[c].GetLength());
    mDry[c].Swap(rings[c]);
    mDry[c].Clear();
  }
}

void ConvolutionStage::StartLoaded(int latency, bool realign) {
  ++mLoads;
  // What the dry delay held while the bank ran without the stage is stale.
  if (mResting) {
    for (DelayRing& ring : mDry) ring.Clear();
  }
  mResting = false;
  if (latency != mLatency || realign) {
    mLatency = latency;
    for (DelayRing& ring : mDry) ring.SetLength(latency);
  }
}

int ConvolutionStage::Update(const FirImpulseBuilder& impulse, int filterMode, bool /*resetChannels*/,
                             bool forceRealign) {
  if (impulse.GetLength() < 1) return mLatency;
  if (!HasDryRings()) MakeDryRings(mDry);
  if (!mPair) mPair = std::make_unique<ConvolverPair>();
  mPair->Load(impulse, filterMode, mMaxBlock);
  const int latency = mPair->GetLatency();
  if (latency != mLatency || forceRealign) mPair->Reset();
  StartLoaded(latency, forceRealign);
  return mLatency;
}

std::unique_ptr<ConvolverPair> ConvolutionStage::TakeOver(std::unique_ptr<ConvolverPair> next, bool realign) {
  if (!next) return next;
  std::swap(mPair, next);
  StartLoaded(mPair->GetLatency(), realign);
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

void ConvolutionStage::Process(const double* in0, const double* in1, double* out0, double* out1, int n, bool wet,
                               BandListen* listen) {
  if (n < 1) return;
  if (!mPair) {
    // Second channel first: on a mono bus it may be the first's input.
    if (out1 != in1) std::memmove(out1, in1, sizeof(double) * static_cast<size_t>(n));
    if (out0 != in0) std::memmove(out0, in0, sizeof(double) * static_cast<size_t>(n));
    if (listen) {
      listen->ProcessBlock(0, out0, out0, n);
      listen->ProcessBlock(1, out1, out1, n);
    }
    return;
  }
  const double* in[2] = {in0, in1};
  if (wet) {
    // The dry delay keeps running so that "AB" off or a listen starts aligned.
    mDry[0].Write(in0, n);
    mDry[1].Write(in1, n);
    mPair->Run(in, out0, out1, n);
    // An engine that went non-finite is emptied, as after silence.
    if (mGuard.Silence(out0, out1, n)) mPair->Reset();
    return;
  }

  // The engines run on as on the filtered path, the mid/side one on the mid
  // and side of the first one's output, so that switching back finds them
  // where they would have been. Fed before the outputs are written, which
  // may be the inputs' buffers.
  mPair->RunUnheard(in0, in1, n, mGuard);
  // Second channel first: on a mono bus it may be the first's input.
  mDry[1].PushBlock(in1, out1, n);
  mDry[0].PushBlock(in0, out0, n);
  if (listen) {
    listen->ProcessBlock(0, out0, out0, n);
    listen->ProcessBlock(1, out1, out1, n);
  }
}
