/*
 * Forwards each engine callback to the object it was built with: latency and host queries to the
 * plug, meter calls to Meters, and loudness-match requests to LoudnessMatcher. Every argument
 * passes through unchanged, and every result comes straight back from the callee.
 */
#include "plugin/controller/EngineHooks.h"

#include "framework/IPlugBase.h"
#include "plugin/engine/display/Meters.h"
#include "plugin/engine/output/LoudnessMatcher.h"

int EngineHooks::GetLatency() const { return mPlug.GetLatency(); }

// Latency is written through SetLatencyLocked rather than a plain setter, while GetLatency above
// reads it with the plain getter.
void EngineHooks::SetLatency(int samples) { mPlug.SetLatencyLocked(samples); }

int EngineHooks::GetHost() { return mPlug.GetHost(); }

bool EngineHooks::IsDisplayRefreshSuspended() { return mPlug.IsDisplayRefreshSuspended(); }

void EngineHooks::ProcessInputMeter(double left, double right) { mMeters.ProcessInputMeter(left, right); }

void EngineHooks::ProcessOutputMeter(double left, double right) { mMeters.ProcessOutputMeter(left, right); }

void EngineHooks::ProcessMeterBlocks(const double* inLeft, const double* inRight, const double* outLeft,
                                     const double* outRight, int n) {
  mMeters.ProcessMeterBlocks(inLeft, inRight, outLeft, outRight, n);
}

double EngineHooks::GetLoudnessMatchGain(double inL, double inR, double outL, double outR) {
  return mLoudness.GetLoudnessMatchGain(inL, inR, outL, outR);
}

bool EngineHooks::GetLoudnessMatchGains(const double* inL, const double* inR, const double* outL, const double* outR,
                                        double* gains, int n) {
  // The flag and whatever is written into gains come only from the matcher.
  return mLoudness.GetLoudnessMatchGains(inL, inR, outL, outR, gains, n);
}
