#include "plugin/engine/SwitchFader.h"

#include <algorithm>

void SwitchFader::SetMaxFrames(int frames) {
  for (WDL_TypedBuf<double>& buf : mInput) buf.Resize(frames > 1 ? frames : 1, false);
}

void SwitchFader::Restart(int frames) {
  mRamp.SetLength(frames);
  mRamp.Jump(1.0);
  mInputRamp.SetLength(frames);
  mInputRamp.Jump(1.0);
  mSilentFrames = 0;
}

void SwitchFader::FadeInInput() {
  mRamp.Jump(1.0);
  mInputRamp.Jump(0.0);
  mInputRamp.MoveTo(1.0);
}

void SwitchFader::FadeOut() {
  if (mRamp.Target() == 0.0) return;
  mRamp.MoveTo(0.0);
  mSilentFrames = 0;
}

void SwitchFader::ProcessChannels(double** in, double** out, int n, int nIn, int nOut) {
  if (mInputRamp.IsMoving() && n <= mInput[0].GetSize() && n <= mInput[1].GetSize()) {
    double* faded[2] = {mInput[0].Get(), mInput[1].Get()};
    for (int offset = 0; offset < n; offset += kChunk) {
      const int k = std::min(kChunk, n - offset);
      mInputRamp.Fill(mFactors, k);
      for (int c = 0; c < nIn && c < 2; ++c) {
        for (int i = 0; i < k; ++i) faded[c][offset + i] = in[c][offset + i] * mFactors[i];
      }
    }
    mInner.ProcessChannels(faded, out, n, nIn, nOut);
  } else {
    mInner.ProcessChannels(in, out, n, nIn, nOut);
  }
  if (IsFadedOut()) {
    mSilentFrames += n;
  }
  for (int offset = 0; offset < n; offset += kChunk) {
    const int k = std::min(kChunk, n - offset);
    mRamp.Fill(mFactors, k);
    for (int c = 0; c < nOut && c < 2; ++c) {
      double* y = out[c] + offset;
      for (int i = 0; i < k; ++i) y[i] *= mFactors[i];
    }
  }
}
