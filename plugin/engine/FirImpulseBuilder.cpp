/*
 * Builds the chain's impulse responses. Both banks are reset and designed at the processing rate.
 * A unit impulse is then run through two passes of the selected chain, giving left/right and
 * mid/side responses of mLength samples. These are tapered by a window and, in linear-phase modes,
 * converted to linear phase. Finally the banks are redesigned at the display rate for drawing.
 */
#include "plugin/engine/FirImpulseBuilder.h"

#include <algorithm>
#include <cstring>

#include "dsp/convolution/LinearPhaseImpulse.h"
#include "dsp/fft/Window.h"
#include "plugin/engine/BandDesign.h"

namespace {

// Each band at the frequency it is heard at at the processing rate, also
// in the display's bank at its own rate.
void DesignBank(BandFilter* bank, const ParamMirrors& m, double rate, double processRate) {
  for (int b = 0; b < kNumBands; ++b) {
    // Resetting first means the impulse response starts from silent band state.
    ResetBand(bank[b]);
    const double f = ClampBandFrequency(m.bandFreq[b], processRate);
    DesignBand(bank[b], m.bandType[b], f, m.bandGain[b], m.bandQ[b], m.bandSlope[b], rate, true);
  }
}

}  // namespace

// Modes 1 to 6 take a base length, scaled only by an oversampling factor of 2 or 4; for example,
// mode 3 at 4x gives 65536, and mode 4 at 3x gives 2048.
int FirImpulseBuilder::LengthFor(int filterMode, int osFactor) {
  static const int kBase[] = {0, 2048, 4096, 16384, 2048, 4096, 16384};
  if (filterMode < 1 || filterMode > 6) return 0;
  const int factor = osFactor == 2 || osFactor == 4 ? osFactor : 1;
  return kBase[filterMode] * factor;
}

void FirImpulseBuilder::Init() { mLength = 0; }

void FirImpulseBuilder::Build(BandFilter* firstBank, BandFilter* secondBank, const ParamMirrors& mirrors,
                              int length, int filterMode, double processRate, double displayRate) {
  for (WDL_TypedBuf<double>* buf : {&mLeft, &mRight, &mMid, &mSide}) {
    // Buffers are zeroed only when first sized; later builds overwrite just the first mLength
    // samples.
    if (buf->GetSize() == kMaxLength) continue;
    buf->Resize(kMaxLength, false);
    if (buf->Get()) std::memset(buf->Get(), 0, sizeof(double) * static_cast<size_t>(buf->GetSize()));
  }
  // A negative length gives 0, so nothing is written, windowed or converted.
  mLength = std::clamp(length, 0, std::min(mLeft.GetSize(), kMaxLength));
  double* left = mLeft.Get();
  double* right = mRight.Get();
  double* mid = mMid.Get();
  double* side = mSide.Get();

  DesignBank(firstBank, mirrors, processRate, processRate);
  DesignBank(secondBank, mirrors, processRate, processRate);
  mChain.Select(mirrors);
  for (int i = 0; i < mLength; ++i) {
    const double x = i == 0 ? 1.0 : 0.0;
    double a = x, b = x;
    mChain.RunPass1(firstBank, secondBank, a, b);
    left[i] = a;
    right[i] = b;
    double m = x, s = x;
    mChain.RunPass2(firstBank, secondBank, m, s);
    mid[i] = m;
    side[i] = s;
  }

  if (mLength > 0) {
    double* window = MakeWindow(2 * mLength, kWindowHannSquared, false);
    if (window) {
      for (double* buf : {left, right, mid, side}) {
        // Indexing from mLength uses the falling half of the window, so sample 0 keeps full weight
        // and the tail fades out.
        for (int i = 0; i < mLength; ++i) buf[i] *= window[mLength + i];
      }
      delete[] window;
    }
    if (IsLinearPhase(filterMode)) {
      for (double* buf : {left, right, mid, side}) MakeLinearPhaseImpulse(buf, mLength);
    }
  }

  // The display draws from the first bank: give it back at its own rate.
  DesignBank(firstBank, mirrors, displayRate, processRate);
  DesignBank(secondBank, mirrors, displayRate, processRate);
}
