/*
 * Drives a ramp of weights and crossfades by it: Restart sets the ramp's length in frames and
 * stops, Start jumps it to 0 and heads it to 1, and Blend mixes incoming samples into the outputs
 * by each frame's weight.
 */
#include "plugin/engine/SwitchFader.h"

#include <algorithm>

void SwitchFader::Restart(int frames) {
  mRamp.SetLength(frames);
  Stop();
}

void SwitchFader::Start() {
  mRamp.Jump(0.0);
  mRamp.MoveTo(1.0);
  mActive = true;
}

void SwitchFader::Blend(double* out0, double* out1, const double* incoming0, const double* incoming1, int n) {
  for (int offset = 0; offset < n; offset += kChunk) {
    const int k = std::min(kChunk, n - offset);
    mRamp.Fill(mFactors, k);
    for (int i = 0; i < k; ++i) {
      const double w = mFactors[i];
      // A weight of 0.25 turns an output of 1 and an incoming 0 into 0.75.
      out0[offset + i] = (1.0 - w) * out0[offset + i] + w * incoming0[offset + i];
    }
    // The second channel is left alone when either of its buffers is null.
    if (!out1 || !incoming1) continue;
    for (int i = 0; i < k; ++i) {
      const double w = mFactors[i];
      out1[offset + i] = (1.0 - w) * out1[offset + i] + w * incoming1[offset + i];
    }
  }
}
