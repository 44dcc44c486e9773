#include "plugin/engine/path/FilterBank.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "plugin/engine/bands/BandCopy.h"
#include "plugin/engine/bands/BandDesign.h"
#include "plugin/engine/bands/BandProcessing.h"
#include "simd/VectorCopy.h"

void FilterBank::SetMirrors(const ParamMirrors* mirrors) {
  mMirrors = mirrors;
  mBands->SetMirrors(mirrors);
}

void FilterBank::SetCue(FadeCue* cue) {
  mCue = cue;
  mBands->SetCue(cue);
  mConvolution.SetCue(cue);
}

bool FilterBank::HoldsChange() const {
  return mActiveMode <= 0 ? mBands->GetChange().HoldsChange() : mConvolution.IsFadeWaiting();
}

bool FilterBank::HoldsNewerChange() const {
  return mActiveMode <= 0 ? mBands->GetChange().PrimesChange() : mConvolution.IsFadeWaiting();
}

void FilterBank::Init(double hostRate, int maxHostBlock, int factor) {
  SetHostRate(hostRate);
  for (BandFilter* bank : {mDisplay, mFir}) {
    for (int b = 0; b < kNumBands; ++b) ResetBand(bank[b]);
  }
  ResetProcessBands();
  DesignProcessBands(-1, factor);
  DesignDisplayBands(-1, factor);
  mBuilder->Init();
  mActiveMode = 0;
  mConvolution.Init();
  SetMaxHostBlock(maxHostBlock);
}

void FilterBank::SetHostRate(double hostRate) {
  mHostRate = hostRate;
  mBands->SetHostRate(hostRate);
}

void FilterBank::SetMaxHostBlock(int maxHostBlock) {
  mMaxHostBlock = std::max(maxHostBlock, 1);
  // Four times the host block: the most the 4x path hands over at once.
  mSpareOutput.Resize(4 * mMaxHostBlock, false);
  mZeroLatencySliceFrames = 4 * mMaxHostBlock;
  mBands->SetMaxHostBlock(mMaxHostBlock);
  mSliceFrames = std::min(mSliceFrames, 4 * mMaxHostBlock);
}

void FilterBank::DesignBank(BandFilter* bank, int band, double rate, bool noCorrection, double heardRate) {
  const ParamMirrors& m = *mMirrors;
  const int first = band < 0 ? 0 : band;
  const int last = band < 0 ? kNumBands - 1 : band;
  for (int b = first; b <= last && b < kNumBands; ++b) {
    const double f = ClampBandFrequency(m.bandFreq[b], heardRate);
    DesignBand(bank[b], m.bandType[b], f, m.bandGain[b], m.bandQ[b], m.bandSlope[b], rate, noCorrection);
  }
}

void FilterBank::CopyBankDesign(const BandFilter* from, BandFilter* to, int band) {
  const int first = band < 0 ? 0 : band;
  const int last = band < 0 ? kNumBands - 1 : band;
  for (int b = first; b <= last && b < kNumBands; ++b) CopyBandDesign(from[b], to[b]);
}

void FilterBank::DesignProcessBands(int band, int factor) { mBands->Design(band, factor); }

void FilterBank::ResetProcessBands() { mBands->Reset(); }

void FilterBank::EndFades() { mBands->EndFades(); }

void FilterBank::TakeBandsFrom(FilterBank& primed) {
  // Made for this engine's rate and blocks (the builder's copy of them):
  // anything else keeps the bands that run, from rest.
  if (primed.mBands->GetHostRate() != mBands->GetHostRate() ||
      primed.mBands->GetMaxHostBlock() != mBands->GetMaxHostBlock()) {
    ResetProcessBands();
    return;
  }
  std::swap(mBands, primed.mBands);
  mBands->SetMirrors(mMirrors);
  primed.mBands->SetMirrors(primed.mMirrors);
  mBands->SetCue(mCue);
  primed.mBands->SetCue(primed.mCue);
  mBands->GetChange().GetPrimer().SetPrimedElsewhere(mPrimedElsewhere);
  primed.mBands->GetChange().GetPrimer().SetPrimedElsewhere(primed.mPrimedElsewhere);
  mBandsResting = false;
}

void FilterBank::SetPrimedElsewhere(bool elsewhere) {
  mPrimedElsewhere = elsewhere;
  mBands->GetChange().GetPrimer().SetPrimedElsewhere(elsewhere);
}

void FilterBank::DesignDisplayBands(int band, int factor) {
  // Without oversampling a band above 0.495 x host rate is heard there,
  // not where twice the rate would let the display put it.
  DesignBank(mDisplay, band, 2.0 * mHostRate, true, factor * mHostRate);
  CopyBankDesign(mDisplay, mFir, band);
}

void FilterBank::BuildImpulseResponse(int length, int factor) {
  mBuilder->Build(mDisplay, mFir, *mMirrors, length, mMirrors->filterMode, factor * mHostRate, 2.0 * mHostRate);
}

int FilterBank::UpdateConvolution(bool forceRealign, int factor) {
  mSliceFrames = mMaxHostBlock * std::clamp(factor, 1, 4);
  mConvolution.SetMaxBlock(mSliceFrames);
  mActiveMode = mMirrors->filterMode;
  return mConvolution.Update(*mBuilder, mMirrors->filterMode, forceRealign);
}

std::unique_ptr<ConvolverPair> FilterBank::TakeOverConvolution(std::unique_ptr<ConvolverPair> pair,
                                                               std::unique_ptr<FirImpulseBuilder>& impulse,
                                                               bool realign, int factor) {
  mSliceFrames = mMaxHostBlock * std::clamp(factor, 1, 4);
  mConvolution.SetMaxBlock(mSliceFrames);
  if (impulse) std::swap(mBuilder, impulse);
  return mConvolution.TakeOver(std::move(pair), realign);
}

void FilterBank::RunFir(const double* in0, const double* in1, double* out0, double* out1, int n) {
  mConvolution.Process(in0, in1, out0, out1, n);
}

void FilterBank::ProcessChannels(double** in, double** out, int n, int nIn, int nOut) {
  if (n < 1 || nIn < 1 || nOut < 1) return;
  const bool stereo = nIn >= 2 && nOut >= 2;
  const bool zeroLatency = mActiveMode <= 0;
  // Slices keep the FIR path within the queues and the spare buffer it was
  // sized for, and the zero-latency path within its work buffers.
  const int slice = zeroLatency ? mZeroLatencySliceFrames : mSliceFrames;
  // Each path rests while the other runs: the bands come back from rest,
  // not with the state they had when they were left; the convolution
  // stage's fades end.
  if (zeroLatency) {
    if (mBandsResting) ResetProcessBands();
    mBandsResting = false;
    mConvolution.Rest();
    mBands->Follow(n);
  } else {
    mBandsResting = true;
  }
  for (int offset = 0; offset < n; offset += slice) {
    const int k = std::min(slice, n - offset);
    if (mCue) mCue->SetSliceStart(offset);
    const double* in0 = in[0] + offset;
    const double* in1 = (stereo ? in[1] : in[0]) + offset;
    double* out0 = out[0] + offset;
    if (zeroLatency) {
      // On a mono bus output 0 keeps the left chain's result, as the FIR
      // modes do; the right one goes to the spare buffer.
      double* out1 = stereo ? out[1] + offset : mSpareOutput.Get();
      mBands->Run(in0, in1, out0, out1, k);
      // A band that went non-finite would keep it: all start again from rest.
      if (mBandGuard.Silence(out0, out1, k)) ResetProcessBands();
      if (!stereo && nOut >= 2) CopyDoubles(out[1] + offset, out0, k);
    } else {
      RunFir(in0, in1, out0, nOut >= 2 ? out[1] + offset : mSpareOutput.Get(), k);
    }
  }
}
