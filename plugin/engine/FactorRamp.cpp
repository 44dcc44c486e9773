#include "plugin/engine/FactorRamp.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kPi = 3.141592653589793;
}  // namespace

void FactorRamp::SetLength(int samples) { mLength = std::max(samples, 1); }

void FactorRamp::Jump(double value) {
  mTarget = mFrom = mCurrent = value;
  mRemaining = 0;
}

void FactorRamp::MoveTo(double value) {
  if (value == mTarget) return;
  mFrom = mCurrent;
  mTarget = value;
  mRemaining = mLength;
  mCos = 1.0;
  mSin = 0.0;
  mStepCos = std::cos(kPi / mLength);
  mStepSin = std::sin(kPi / mLength);
}

void FactorRamp::Fill(double* factors, int n) {
  int i = 0;
  for (; i < n && mRemaining > 0; ++i) {
    const double c = mCos * mStepCos - mSin * mStepSin;
    mSin = mSin * mStepCos + mCos * mStepSin;
    mCos = c;
    // The weight of the target, 0.5 - 0.5 cos: 0 before the move, 1 at its end.
    --mRemaining;
    mCurrent = mRemaining == 0 ? mTarget : mFrom + (mTarget - mFrom) * (0.5 - 0.5 * mCos);
    factors[i] = mCurrent;
  }
  for (; i < n; ++i) factors[i] = mTarget;
}
