#include "plugin/engine/path/SwitchFader.h"

#include <algorithm>

void SwitchFader::Restart(int frames) {
  mRamp.SetLength(frames);
  Stop();
}

void SwitchFader::Start() {
  mRamp.Jump(0.0);
  mRamp.MoveTo(1.0);
  mActive = true;
  mPlayed = false;
}

void SwitchFader::Blend(double* out0, double* out1, const double* incoming0, const double* incoming1, int n) {
  if (!mPlayed && n > 0 && mCue) {
    // Nothing of the fade is heard yet: it begins here, shaped for the
    // output gain's turn that comes with it.
    mRamp.Jump(0.0);
    mRamp.MoveTo(1.0, mCue->BeginAfterConverters(0, mRamp.GetLength()));
  }
  mPlayed = mPlayed || n > 0;
  for (int offset = 0; offset < n; offset += kChunk) {
    const int k = std::min(kChunk, n - offset);
    mRamp.Fill(mFactors, k);
    Crossfade(out0 + offset, incoming0 + offset, mFactors, out0 + offset, k);
    if (out1 && incoming1) Crossfade(out1 + offset, incoming1 + offset, mFactors, out1 + offset, k);
  }
}
