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
  // The move's state in locals: written through `factors`, the members
  // would be stored and loaded again every sample.
  double c = mCos, sn = mSin, current = mCurrent;
  int remaining = mRemaining;
  const double stepCos = mStepCos, stepSin = mStepSin, from = mFrom, target = mTarget;
  const bool plain = mShape.IsPlain();
  int i = 0;
  for (; i < n && remaining > 0; ++i) {
    const double next = c * stepCos - sn * stepSin;
    sn = sn * stepCos + c * stepSin;
    c = next;
    // The weight of the target, 0.5 - 0.5 cos: 0 before the move, 1 at its end.
    --remaining;
    const double a = 0.5 - 0.5 * c;
    current = remaining == 0 ? target : from + (target - from) * (plain ? a : mShape.Weight(a));
    factors[i] = current;
  }
  for (; i < n; ++i) factors[i] = target;
  mCos = c;
  mSin = sn;
  mCurrent = current;
  mRemaining = remaining;
}
