#include "plugin/engine/SwitchFader.h"

#include <algorithm>
#include <cstring>

void SwitchFader::Restart(int frames) {
  mRamp.SetLength(frames);
  mRamp.Jump(1.0);
}

void SwitchFader::FadeOut() { mRamp.MoveTo(0.0); }

void SwitchFader::FadeInFromSilence() {
  mRamp.Jump(0.0);
  mRamp.MoveTo(1.0);
}

void SwitchFader::Apply(double* out0, double* out1, int n) {
  if (IsFadedOut()) {
    std::memset(out0, 0, sizeof(double) * static_cast<size_t>(n));
    if (out1) std::memset(out1, 0, sizeof(double) * static_cast<size_t>(n));
    return;
  }
  for (int offset = 0; offset < n; offset += kChunk) {
    const int k = std::min(kChunk, n - offset);
    mRamp.Fill(mFactors, k);
    for (double* out : {out0, out1}) {
      if (!out) continue;
      for (int i = 0; i < k; ++i) out[offset + i] *= mFactors[i];
    }
  }
}
