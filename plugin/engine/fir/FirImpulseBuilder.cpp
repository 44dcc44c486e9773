#include "plugin/engine/fir/FirImpulseBuilder.h"

#include <algorithm>
#include <cstring>

#include "dsp/convolution/LinearPhaseImpulse.h"
#include "dsp/fft/Window.h"
#include "plugin/engine/bands/BandDesign.h"

namespace {

// Each band at the frequency it is heard at at the processing rate, also
// in the display's bank at its own rate.
void DesignBank(BandFilter* bank, const ParamMirrors& m, double rate, double processRate) {
  for (int b = 0; b < kNumBands; ++b) {
    ResetBand(bank[b]);
    const double f = ClampBandFrequency(m.bandFreq[b], processRate);
    DesignBand(bank[b], m.bandType[b], f, m.bandGain[b], m.bandQ[b], m.bandSlope[b], rate, true);
  }
}

}  // namespace

int FirImpulseBuilder::LengthFor(int filterMode, int osFactor) {
  static const int kBase[] = {0, 2048, 4096, 16384, 2048, 4096, 16384};
  if (filterMode < 1 || filterMode > 6) return 0;
  const int factor = osFactor == 2 || osFactor == 4 ? osFactor : 1;
  return kBase[filterMode] * factor;
}

void FirImpulseBuilder::Init() { mLength = 0; }

const double* FirImpulseBuilder::FadeWindow(int length) {
  if (mWindowLength != length) {
    double* window = MakeWindow(2 * length, kWindowHannSquared, false);
    if (!window) return nullptr;
    mWindow.Resize(length, false);
    if (mWindow.GetSize() == length) {
      std::memcpy(mWindow.Get(), window + length, sizeof(double) * static_cast<size_t>(length));
      mWindowLength = length;
    }
    delete[] window;
    if (mWindowLength != length) return nullptr;
  }
  return mWindow.Get();
}

void FirImpulseBuilder::Build(BandFilter* firstBank, BandFilter* secondBank, const ParamMirrors& mirrors,
                              int length, int filterMode, double processRate, double displayRate) {
  for (WDL_TypedBuf<double>* buf : {&mLeft, &mRight, &mMid, &mSide}) {
    if (buf->GetSize() == kMaxLength) continue;
    buf->Resize(kMaxLength, false);
    if (buf->Get()) std::memset(buf->Get(), 0, sizeof(double) * static_cast<size_t>(buf->GetSize()));
  }
  mLength = std::clamp(length, 0, std::min(mLeft.GetSize(), kMaxLength));
  double* left = mLeft.Get();
  double* right = mRight.Get();
  double* mid = mMid.Get();
  double* side = mSide.Get();

  DesignBank(firstBank, mirrors, processRate, processRate);
  DesignBank(secondBank, mirrors, processRate, processRate);
  mChain.Select(mirrors);
  // A unit impulse through both passes, a block at a time: the per-sample
  // chain's result, bit for bit.
  for (double* buf : {left, right, mid, side}) {
    std::memset(buf, 0, sizeof(double) * static_cast<size_t>(mLength));
    if (mLength > 0) buf[0] = 1.0;
  }
  mScratch.Resize(mLength, false);
  if (mLength > 0 && mScratch.GetSize() >= mLength) {
    mCascade.Run(mChain, 1, firstBank, secondBank, left, right, mScratch.Get(), mLength);
    mCascade.Run(mChain, 2, firstBank, secondBank, mid, side, mScratch.Get(), mLength);
  }

  if (mLength > 0) {
    const double* window = FadeWindow(mLength);
    if (window) {
      for (double* buf : {left, right, mid, side}) {
        for (int i = 0; i < mLength; ++i) buf[i] *= window[i];
      }
    }
    if (IsLinearPhase(filterMode)) {
      // A response equal to one made linear-phase already is copied: the
      // same samples give the same transform.
      double* buffers[] = {left, right, mid, side};
      const size_t bytes = sizeof(double) * static_cast<size_t>(mLength);
      int same[4] = {-1, -1, -1, -1};
      for (int j = 1; j < 4; ++j) {
        for (int i = 0; i < j && same[j] < 0; ++i) {
          if (same[i] < 0 && std::memcmp(buffers[i], buffers[j], bytes) == 0) same[j] = i;
        }
      }
      for (int j = 0; j < 4; ++j) {
        if (same[j] < 0) {
          MakeLinearPhaseImpulse(buffers[j], mLength);
        } else {
          std::memcpy(buffers[j], buffers[same[j]], bytes);
        }
      }
    }
  }

  // The display draws from the first bank: give it back at its own rate.
  DesignBank(firstBank, mirrors, displayRate, processRate);
  DesignBank(secondBank, mirrors, displayRate, processRate);
}
