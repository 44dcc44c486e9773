#include "plugin/engine/zerolatency/ChainFader.h"

#include "simd/VectorCopy.h"

void ChainFader::Reset(int source) {
  for (int k = 0; k < kNumSources; ++k) mStart[k] = k == source ? 1.0 : 0.0;
  mTarget = source;
  mRamp.Jump(1.0);
}

void ChainFader::Hand(int from, int to) {
  if (from == to) return;
  if (IsMoving()) {
    // Stop the move where it is heard: the start weights become the weights
    // of the last sample, and the next MoveTo sets off from them.
    const double s = mRamp.Current();
    for (int k = 0; k < kNumSources; ++k) mStart[k] = mStart[k] * (1.0 - s) + (k == mTarget ? s : 0.0);
    mRamp.Jump(0.0);
  }
  mStart[to] += mStart[from];
  mStart[from] = 0.0;
  if (mTarget == from) mTarget = to;
}

double ChainFader::Weight(int source) const {
  const double s = IsMoving() ? mRamp.Current() : 1.0;
  return mStart[source] * (1.0 - s) + (source == mTarget ? s : 0.0);
}

void ChainFader::MoveTo(int source, const FadeShape& shape) {
  // A target that holds all the weight already has nowhere to move; one
  // that was handed part of a mix (Hand during a move) moves on from it.
  if (!IsMoving() && mTarget == source && mStart[source] == 1.0) return;
  // The weights heard at the last sample become the start of the new move.
  const double s = mRamp.Current();
  for (int k = 0; k < kNumSources; ++k) mStart[k] = mStart[k] * (1.0 - s) + (k == mTarget ? s : 0.0);
  mTarget = source;
  mRamp.Jump(0.0);
  mRamp.MoveTo(1.0, shape);
}

void ChainFader::Mix(double* const source[kNumSources][2], double* out0, double* out1, double* work, int n) {
  if (!IsMoving()) {
    if (source[mTarget][0] != out0) CopyDoubles(out0, source[mTarget][0], n);
    if (source[mTarget][1] != out1) CopyDoubles(out1, source[mTarget][1], n);
    return;
  }
  mRamp.Fill(work, n);
  // As the target plus each other source's weighted difference from it
  // (the weights add up to 1): chains that agree mix to exactly what they
  // agree on, and the end of the move is the target exactly.
  const double* to0 = source[mTarget][0];
  const double* to1 = source[mTarget][1];
  int fading[kNumSources - 1];
  int count = 0;
  for (int k = 0; k < kNumSources; ++k) {
    if (k != mTarget && mStart[k] != 0.0) fading[count++] = k;
  }
  if (count == 1) {
    // One source fading out (a step, as a lane makes them): the loop
    // without the others'.
    const double start = mStart[fading[0]];
    const double* from0 = source[fading[0]][0];
    const double* from1 = source[fading[0]][1];
    for (int i = 0; i < n; ++i) {
      const double w = start * (1.0 - work[i]);
      const double target0 = to0[i], target1 = to1[i], a = from0[i], b = from1[i];
      out0[i] = target0 + w * (a - target0);
      out1[i] = target1 + w * (b - target1);
    }
  } else {
    for (int i = 0; i < n; ++i) {
      const double share = 1.0 - work[i];
      // Both read before either is written: on a mono bus the target's
      // right channel may be the left output itself.
      const double target0 = to0[i], target1 = to1[i];
      double left = 0.0, right = 0.0;
      for (int j = 0; j < count; ++j) {
        const int k = fading[j];
        const double w = mStart[k] * share;
        if (w == 0.0) continue;
        left += w * (source[k][0][i] - target0);
        right += w * (source[k][1][i] - target1);
      }
      out0[i] = target0 + left;
      out1[i] = target1 + right;
    }
  }
  if (!IsMoving()) Reset(mTarget);
}

void ChainFader::MixGained(double* const source[kNumSources][2], const double* const gains[kNumSources],
                           double* out0, double* out1, double* gain, double* work, int n) {
  const double* toGain = gains[mTarget];
  if (!IsMoving()) {
    Mix(source, out0, out1, work, n);
    for (int i = 0; i < n; ++i) gain[i] = toGain ? toGain[i] : 1.0;
    return;
  }
  mRamp.Fill(work, n);
  const double* to0 = source[mTarget][0];
  const double* to1 = source[mTarget][1];
  for (int i = 0; i < n; ++i) {
    const double fading = 1.0 - work[i];
    const double target0 = to0[i], target1 = to1[i];
    const double targetGain = toGain ? toGain[i] : 1.0;
    // The sum of the weighted gains, the target's weight being what the
    // others leave.
    double others = 0.0, sum = 0.0;
    for (int k = 0; k < kNumSources; ++k) {
      const double w = mStart[k] * fading;
      if (k == mTarget || w == 0.0) continue;
      others += w;
      sum += w * (gains[k] ? gains[k][i] : 1.0);
    }
    sum += (1.0 - others) * targetGain;
    double left = 0.0, right = 0.0;
    for (int k = 0; k < kNumSources; ++k) {
      double w = mStart[k] * fading;
      if (k == mTarget || w == 0.0) continue;
      if (sum > 0.0) w *= (gains[k] ? gains[k][i] : 1.0) / sum;
      left += w * (source[k][0][i] - target0);
      right += w * (source[k][1][i] - target1);
    }
    out0[i] = target0 + left;
    out1[i] = target1 + right;
    gain[i] = sum;
  }
  if (!IsMoving()) Reset(mTarget);
}
