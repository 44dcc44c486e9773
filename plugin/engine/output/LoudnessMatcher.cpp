/*
 * Derives a per-frame gain that matches the filtered output's loudness to the input's: each side's
 * summed squared energy goes through its own envelope follower, the two logs are subtracted,
 * scaled by kLevelScale, clamped to ±kMaxGainDb and turned back into a linear gain.
 * SetLoudnessMatchMode must run first, since it sets the coefficients and clears both envelopes.
 */
#include "plugin/engine/output/LoudnessMatcher.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>

#include "dsp/Levels.h"

namespace {

// Any mode not listed here, off included, gets 0.3 seconds.
double TimeConstantSeconds(int mode) {
  switch (mode) {
    case LoudnessMatcher::kModeFast:
      return 0.6;
    case LoudnessMatcher::kModeSlow:
      return 3.0;
    default:
      return 0.3;
  }
}

// A NaN or infinite sample would stick in the envelope for good and hold the
// gain at 0 until the next set-up; such a frame counts as silence instead.
double FiniteEnergy(double energy) { return std::isfinite(energy) ? energy : 0.0; }

}  // namespace

// A one-pole smoother with one coefficient for rising and another for falling energy. It returns
// log of the RMS, which is -inf while the envelope is still 0.
double LoudnessMatcher::Envelope::Follow(double energy) {
  if (energy > peak) peak = energy;
  const double coefficient = energy <= envelope ? fall : rise;
  envelope = energy + (envelope - energy) * coefficient;
  return std::log(std::sqrt(envelope));
}

void LoudnessMatcher::SetLoudnessMatchMode(int mode, double sampleRate) {
  mMode = mode;
  const double coefficient = Levels::TimeConstantCoefficient(TimeConstantSeconds(mode), sampleRate);
  for (Envelope* e : {&mInput, &mOutput}) {
    e->rise = e->fall = coefficient;
    e->envelope = e->peak = 0.0;
  }
}

double LoudnessMatcher::GetLoudnessMatchGain(double inL, double inR, double outL, double outR) {
  if (mMode == kModeOff) return 1.0;
  const double a = mInput.Follow(std::fabs(FiniteEnergy(inL * inL + inR * inR)));
  const double b = mOutput.Follow(std::fabs(FiniteEnergy(outL * outL + outR * outR)));
  // For example, an input envelope four times the output's gives a log difference of ln 2 (about
  // 0.69) before scaling.
  double d = kLevelScale * a - kLevelScale * b;
  // Both envelopes silent: -inf minus -inf.
  if (std::isnan(d)) return 0.0;
  if (d < -kMaxGainDb) d = -kMaxGainDb;
  if (d > kMaxGainDb) d = kMaxGainDb;
  return std::exp(d * Levels::kDbToLog);
}

bool LoudnessMatcher::GetLoudnessMatchGains(const double* inL, const double* inR, const double* outL,
                                            const double* outR, double* gains, int n) {
  // Off leaves gains untouched and reports nothing to apply, as LoudnessHook's contract allows.
  if (mMode == kModeOff) return false;
  for (int i = 0; i < n; ++i) {
    gains[i] = GetLoudnessMatchGain(inL[i], inR ? inR[i] : 0.0, outL[i], outR ? outR[i] : 0.0);
  }
  return true;
}
