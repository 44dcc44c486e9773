#include "plugin/engine/OutputStages.h"

#include <algorithm>
#include <cmath>

#include "dsp/Levels.h"
#include "plugin/engine/SampleLoops.h"

namespace {

// Output below this (about -600 dBFS) leaves as 0: the converters' and the
// "D - " designs' tails decay through numbers that are denormal as the
// host's floats within a second or two of silence.
constexpr double kOutputFloor = 1e-30;

int FramesFor(double ms, double rate) { return std::max(1, static_cast<int>(std::lround(ms * 0.001 * rate))); }

void Scale(double* samples, int n, double factor) {
  for (int i = 0; i < n; ++i) samples[i] *= factor;
}

void ScaleAboveFloor(double* samples, int n, double factor) {
  SampleLoops::Best().scaleAboveFloor(samples, n, factor, kOutputFloor);
}

// Each frame's factor times each output channel; with floor, results below
// the output floor leave as 0, as a steady gain does.
void ScaleByFactors(const double* factors, double* out0, double* out1, int n, bool floor) {
  for (double* out : {out0, out1}) {
    if (!out) continue;
    for (int i = 0; i < n; ++i) {
      const double y = out[i] * factors[i];
      out[i] = floor && std::fabs(y) < kOutputFloor ? 0.0 : y;
    }
  }
}

}  // namespace

double OutputStages::PhaseOf(const ParamMirrors& m) { return m.phase != 0 ? -1.0 : 1.0; }

double OutputStages::GainOf(const ParamMirrors& m) {
  return m.outputGainDb > Levels::kSilenceDb ? Levels::DbToAmp(m.outputGainDb) : 0.0;
}

void OutputStages::Setup(double hostRate, int maxBlock) {
  mHeard.Setup(hostRate);
  SetRate(hostRate, maxBlock);
}

void OutputStages::SetRate(double hostRate, int maxBlock) {
  mHeard.SetRate(hostRate);
  mHeardGains.assign(static_cast<size_t>(std::max(maxBlock, 1)), 0.0);
  mRamps.SetMaxBlock(maxBlock);
  mRamps.SetLength(FramesFor(kTurnMs, hostRate));
  mMatchTurn.SetLength(FramesFor(kTurnMs, hostRate));
  mMostWait = FramesFor(kMostWaitMs, hostRate);
  Restart();
}

void OutputStages::Restart() {
  mHeard.Jump();
  mPlaying = false;
}

void OutputStages::Offer(FadeCue& cue, bool changeAsked, int factor, double delay) {
  const ParamMirrors& m = *mMirrors;
  const double phase = PhaseOf(m), gain = GainOf(m);
  if (!mPlaying) {
    // Settings made before the first block (or a reset) are taken as they
    // stand.
    mRamps.Jump(phase, gain);
    mWaiting = Waiting();
    mMatchMode = m.daviLiteMode;
    mMatchTurn.Jump(1.0);
    mPlaying = true;
    cue.Offer(FadeShape(), factor, delay);
    return;
  }
  const double askedPhase = mWaiting.on ? mWaiting.phase : mRamps.LastPhase();
  const double askedGain = mWaiting.on ? mWaiting.gain : mRamps.LastGain();
  if (phase != askedPhase || gain != askedGain) {
    if (changeAsked || mWaiting.on) {
      // One change with the paths': heard when theirs is, mixed with it.
      if (!mWaiting.on) mWaiting.frames = 0;
      mWaiting.on = true;
      mWaiting.phase = phase;
      mWaiting.gain = gain;
    } else {
      mRamps.Schedule(phase, gain, 0, mRamps.GetLength());
    }
  }
  if (m.daviLiteMode != mMatchMode) {
    // From where the match's gain stands, also in the middle of a turn.
    mMatchMode = m.daviLiteMode;
    mMatchFrom = mLastMatchGain;
    mMatchTurn.Jump(0.0);
    mMatchTurn.MoveTo(1.0);
  }
  // The paths' fade is heard under the gain the turns before this one
  // leave, turning to this one's. A phase turn passes through 0 and shapes
  // nothing (see the README): it only begins with the fade.
  cue.Offer(mWaiting.on ? FadeShape::UnderGain(mRamps.LastGain(), mWaiting.gain) : FadeShape(), factor, delay);
}

void OutputStages::BeginTurns(const FadeCue& cue, bool bankHolds, int nFrames) {
  if (!mWaiting.on) return;
  if (cue.HasBegun()) {
    // The paths' fade took the shape offered: the turn goes with it.
    mRamps.Schedule(mWaiting.phase, mWaiting.gain, cue.HeardAt(), cue.HeardLength());
  } else if (bankHolds && mWaiting.frames < mMostWait) {
    mWaiting.frames += nFrames;
    return;
  } else {
    // Nothing of the paths' change is to come (it changed nothing heard,
    // or was dropped), or it is late: the turn alone.
    mRamps.Schedule(mWaiting.phase, mWaiting.gain, 0, mRamps.GetLength());
  }
  mWaiting.on = false;
}

void OutputStages::Process(const InputHistory& history, int latency, const FadeCue& cue, bool bankHolds,
                           double** outputs, int nFrames) {
  // What of the paths' output is heard: after a switch's crossfade, so a
  // new path is heard through the same mix.
  mHeard.Follow(history, mMirrors->abEnabled != 0, nFrames);
  BeginTurns(cue, bankHolds, nFrames);
  mRamps.Advance(nFrames);
  // The loudness match measures the filtered output against the input and
  // gains it alone, before the dry signal or a listened band is mixed in:
  // those are heard at unity, so "AB" and the audition turn between two
  // steady levels, and the match neither learns nor forgets meanwhile.
  // Heard alone, the filtered output takes the phase and then the match,
  // as it always did.
  const double* phases = mRamps.PhaseFactors();
  const bool wetOnly = mHeard.HearsWetOnly();
  if (wetOnly) ApplyPhase(outputs, phases, nFrames);
  MatchLoudness(history, latency, outputs, wetOnly, phases, nFrames);
  // A band turned to or from is heard at unity, the rest at the output
  // gain: the heard stage mixes the two as they are heard and gives the
  // gain of its mix.
  double* heardGains = nullptr;
  if (mHeard.TurnsListen()) {
    heardGains = mHeardGains.data();
    if (const double* gains = mRamps.GainFactors()) {
      std::copy(gains, gains + nFrames, heardGains);
    } else {
      std::fill(heardGains, heardGains + nFrames, mRamps.Gain());
    }
  }
  mHeard.Process(history, outputs[0], mNumOutputs >= 2 ? outputs[1] : nullptr, nFrames, heardGains);
  if (!wetOnly) ApplyPhase(outputs, phases, nFrames);
  ApplyOutputGain(outputs, heardGains, nFrames);
}

void OutputStages::ReadDelayed(const InputHistory& history, int latency, int n, int offset, int k) {
  history.ReadHeard(latency, n, offset, k, mNumInputs, mDelayed[0], mDelayed[1]);
}

void OutputStages::ApplyPhase(double** outputs, const double* phases, int nFrames) {
  double* out0 = outputs[0];
  double* out1 = mNumOutputs >= 2 ? outputs[1] : nullptr;
  if (phases) {
    ScaleByFactors(phases, out0, out1, nFrames, false);
  } else if (mRamps.Phase() != 1.0) {
    const double phaseFactor = mRamps.Phase();
    Scale(out0, nFrames, phaseFactor);
    if (out1) Scale(out1, nFrames, phaseFactor);
  }
}

void OutputStages::MatchLoudness(const InputHistory& history, int latency, double** outputs, bool phased,
                                 const double* phases, int nFrames) {
  if (!mLoudness) return;
  const bool stereoOut = mNumOutputs >= 2;
  const bool stereo = stereoOut && mNumInputs >= 2;
  double* out0 = outputs[0];
  double* out1 = stereoOut ? outputs[1] : nullptr;
  // The input it compares with the output is as late as the output.
  for (int offset = 0; offset < nFrames; offset += kChunk) {
    const int n = std::min(kChunk, nFrames - offset);
    ReadDelayed(history, latency, nFrames, offset, n);
    const double* measured0 = out0 + offset;
    const double* measured1 = stereo ? out1 + offset : nullptr;
    if (!phased && phases) {
      // Measured through the phase's turn as it is heard (a steady
      // inversion leaves the energies it compares as they are).
      for (int i = 0; i < n; ++i) mPhased[0][i] = measured0[i] * phases[offset + i];
      if (measured1) {
        for (int i = 0; i < n; ++i) mPhased[1][i] = measured1[i] * phases[offset + i];
      }
      measured0 = mPhased[0];
      measured1 = measured1 ? mPhased[1] : nullptr;
    }
    double* gains = mChunk;
    const bool turning = mMatchTurn.IsMoving();
    if (!mLoudness->GetLoudnessMatchGains(mDelayed[0], stereo ? mDelayed[1] : nullptr, measured0, measured1, gains,
                                          n)) {
      mLastMatchGain = 1.0;
      if (!turning) continue;
      std::fill(gains, gains + n, 1.0);
    }
    if (turning) {
      // On, off or another speed: from the gain the match gave last to
      // what it gives now (a match that starts over is measured from its
      // first frame on, unsteady at first), a crossfade of the two gains.
      mMatchTurn.Fill(mTurn, n);
      for (int i = 0; i < n; ++i) gains[i] = (1.0 - mTurn[i]) * mMatchFrom + mTurn[i] * gains[i];
    }
    mLastMatchGain = gains[n - 1];
    for (int i = 0; i < n; ++i) {
      out0[offset + i] *= gains[i];
      // A mono input copied to two outputs keeps both channels equal.
      if (out1) out1[offset + i] *= gains[i];
    }
  }
}

void OutputStages::ApplyOutputGain(double** outputs, const double* heardGains, int nFrames) {
  const ParamMirrors& m = *mMirrors;
  double* out0 = outputs[0];
  double* out1 = mNumOutputs >= 2 ? outputs[1] : nullptr;

  if (mPostAnalyzer && m.hold == 0 && m.predictivePostSpectrum == 0 && m.postFilterSpectrum == 1 &&
      m.analyzerMode >= 0 && m.analyzerMode <= 4) {
    mPostAnalyzer->FeedAnalyzer(outputs, mNumOutputs, nFrames, m.analyzerMode);
  }

  if (heardGains) {
    ScaleByFactors(heardGains, out0, out1, nFrames, true);
  } else if (mHeard.IsListenHeard()) {
    // A listened band is heard at its own level, whatever the output gain;
    // the gain stands where the parameter puts it for when the band is let go.
    mRamps.SettleGain();
    ScaleAboveFloor(out0, nFrames, 1.0);
    if (out1) ScaleAboveFloor(out1, nFrames, 1.0);
  } else if (const double* gains = mRamps.GainFactors()) {
    ScaleByFactors(gains, out0, out1, nFrames, true);
  } else {
    const double gain = mRamps.Gain();
    ScaleAboveFloor(out0, nFrames, gain);
    if (out1) ScaleAboveFloor(out1, nFrames, gain);
  }
}
