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
  mShape = FadeShape();
}

void FactorRamp::MoveTo(double value) { MoveTo(value, FadeShape()); }

void FactorRamp::MoveTo(double value, const FadeShape& shape, double lag) {
  if (value == mTarget) return;
  mShape = shape;
  mFrom = mCurrent;
  mTarget = value;
  mRemaining = mLength;
  mCos = 1.0;
  mSin = 0.0;
  if (lag > 0.0) {
    // The curve's end falls between two samples too: the one after it is
    // the value.
    mCos = std::cos(kPi * lag / mLength);
    mSin = -std::sin(kPi * lag / mLength);
    ++mRemaining;
  }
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
    const double a = 0.5 - 0.5 * mCos;
    mCurrent = mRemaining == 0 ? mTarget : mFrom + (mTarget - mFrom) * (mShape.IsPlain() ? a : mShape.Weight(a));
    factors[i] = mCurrent;
  }
  for (; i < n; ++i) factors[i] = mTarget;
}
