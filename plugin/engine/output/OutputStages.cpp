#include "plugin/engine/output/OutputStages.h"

#include <algorithm>
#include <cmath>

#include "dsp/Levels.h"
#include "plugin/engine/SampleLoops.h"
#include "simd/VectorCopy.h"

namespace {

// Output below this (about -600 dBFS) leaves as 0: the converters' and the
// "D - " designs' tails decay through numbers that are denormal as the
// host's floats within a second or two of silence.
constexpr double kOutputFloor = 1e-30;
// A turn that lets the filtered output go while a fade of the paths it
// did not shape comes: it is over this far into the fade, where the new
// output's weight is still under 4 %.
constexpr double kBeforeShare = 0.125;

int FramesFor(double ms, double rate) { return std::max(1, static_cast<int>(std::lround(ms * 0.001 * rate))); }

void Scale(double* samples, int n, double factor) {
  for (int i = 0; i < n; ++i) samples[i] *= factor;
}

void ScaleAboveFloor(double* samples, int n, double factor) {
  SampleLoops::Best().scaleAboveFloor(samples, n, factor, kOutputFloor);
}


bool SameFactors(const OutputRamps::Factors& a, const OutputRamps::Factors& b) {
  if (a.phase != b.phase) return false;
  for (int k = 0; k < OutputRamps::kNumSources; ++k) {
    if (a.weight[k] != b.weight[k] || a.level[k] != b.level[k]) return false;
  }
  return true;
}

}  // namespace

void OutputStages::Setup(double hostRate, int maxBlock) {
  mHeard.Setup(hostRate);
  mListenAsked = false;
  mDesignedHz = BandListen::kStartFrequencyHz;
  mDesignedDb = 0.0;
  mDesignWaits = false;
  SetRate(hostRate, maxBlock);
}

void OutputStages::SetRate(double hostRate, int maxBlock) {
  mHeard.SetRate(hostRate);
  mRamps.SetMaxBlock(maxBlock);
  mRamps.SetLength(FramesFor(kTurnMs, hostRate));
  Restart();
}

void OutputStages::Restart() {
  mHeard.Jump();
  mPlaying = false;
}

void OutputStages::StartListen(double frequencyHz, double gainDb) {
  mListenAsked = true;
  mListenHz = frequencyHz;
  mListenDb = gainDb;
  // A band nobody hears yet is designed now, and brought up to the
  // present before it is.
  const bool heard = BandHeard() || mDesignWaits;
  if (!mPlaying || !heard) {
    mHeard.Design(frequencyHz, gainDb);
    mDesignedHz = frequencyHz;
    mDesignedDb = gainDb;
  }
}

OutputStages::Setting OutputStages::Asked() const {
  const ParamMirrors& m = *mMirrors;
  Setting s;
  s.phase = m.phase != 0 ? -1.0 : 1.0;
  s.gain = m.outputGainDb > Levels::kSilenceDb ? Levels::DbToAmp(m.outputGainDb) : 0.0;
  s.ab = m.abEnabled != 0;
  s.listen = mListenAsked;
  s.listenHz = mListenHz;
  s.listenDb = mListenDb;
  s.match = m.daviLiteMode;
  return s;
}

OutputStages::Factors OutputStages::Target(const Setting& s, bool listenReady) const {
  Factors f;
  f.phase = s.phase;
  int source = OutputRamps::kDry;
  if (s.listen && listenReady) {
    source = OutputRamps::kListen;
  } else if (s.ab) {
    // Under the match as it runs now (off: as its owner says, unity), with
    // none where it was asked off while it runs, or as it was held where it
    // was asked in a mode it no longer runs in.
    source = s.match == mLiveMode ? OutputRamps::kWetLive
             : s.match == 0       ? OutputRamps::kWetUnity
                                  : OutputRamps::kWetHeld;
  }
  f.weight[source] = 1.0;
  // A band auditioned is heard at its own level, whatever "Output Gain" is.
  f.level[source] = source == OutputRamps::kListen ? 1.0 : s.gain;
  return f;
}

double OutputStages::WetLevel(const Factors& f) const {
  return f.level[OutputRamps::kWetHeld] * mHeldGain + f.level[OutputRamps::kWetLive] * mLastLiveGain +
         f.level[OutputRamps::kWetUnity];
}

bool OutputStages::BandHeard() const {
  return mRamps.Current().weight[OutputRamps::kListen] != 0.0 || mRamps.Last().weight[OutputRamps::kListen] != 0.0;
}

const OutputStages::Setting& OutputStages::Newest() const {
  return mWaiting > 0 ? mRequests[mWaiting - 1].setting : mTurned;
}

void OutputStages::HoldMatch() {
  const Factors now = mRamps.Current();
  const double held = now.level[OutputRamps::kWetHeld], live = now.level[OutputRamps::kWetLive];
  mHeldGain = held + live > 0.0 ? (held * mHeldGain + live * mLastLiveGain) / (held + live) : mLastLiveGain;
  mRamps.Hand(OutputRamps::kWetLive, OutputRamps::kWetHeld);
  // The match in its new mode has given nothing yet: off, it gives unity;
  // on, what it gave last stands for it until it does.
  mLastLiveGain = mMirrors->daviLiteMode == 0 ? 1.0 : mHeldGain;
  mLiveFresh = mMirrors->daviLiteMode != 0;
}

OutputStages::Setting OutputStages::WithoutNewMatch(const Setting& s) const {
  Setting without = s;
  if (StartsMatch(s)) without.match = mTurned.match;
  return without;
}

void OutputStages::Offer(FadeCue& cue, bool changeAsked, bool changeHeld, int factor, double delay) {
  // What the paths hold back without a change asked of them (FIR engines
  // that started from rest filling, at a start) is no change on its way:
  // nothing waits for it.
  if (changeAsked) ++mSerial;
  mChangeOnItsWay = changeAsked || (mChangeOnItsWay && changeHeld);
  changeHeld = changeHeld && mChangeOnItsWay;
  if (!mPlaying) {
    // Settings made before the first block (or a reset) are taken as they
    // stand (Process).
    mOffered = FadeShape();
    cue.Offer(mOffered, factor, delay);
    return;
  }
  if (mMirrors->daviLiteMode != mLiveMode) {
    // The match starts over in its new mode (its owner set it so): what
    // was heard under the old one keeps the gain it gave last, until it
    // is turned from.
    HoldMatch();
    mLiveMode = mMirrors->daviLiteMode;
  }
  const Setting asked = Asked();
  if (asked != Newest()) {
    const uint64_t serial = changeAsked || changeHeld ? mSerial : 0;
    if (mWaiting > 0 && mRequests[mWaiting - 1].serial == serial) {
      mRequests[mWaiting - 1].setting = asked;
    } else {
      // Those asked with earlier changes go together at the next fade:
      // the newest of them stands for them all.
      if (mWaiting >= 2) {
        mRequests[0] = mRequests[mWaiting - 1];
        mWaiting = 1;
      }
      mRequests[mWaiting++] = Request{asked, serial};
    }
  }
  // A fade begun in the block is heard under what waits, turned to.
  const double from = WetLevel(mRamps.Last());
  const double to = mWaiting > 0 ? WetLevel(Target(WithoutNewMatch(mRequests[mWaiting - 1].setting), true)) : from;
  mOffered = FadeShape::UnderGain(from, to);
  cue.Offer(mOffered, factor, delay);
}

void OutputStages::Decide(const FadeCue& cue, bool held, bool newerHeld) {
  held = held && mChangeOnItsWay;
  newerHeld = newerHeld && mChangeOnItsWay;
  if (cue.HasBegun()) {
    // The fade takes what was asked, unless a change asked since is held.
    mChangeOnItsWay = newerHeld;
    mFade = Fade{true, static_cast<double>(mTime) + cue.HeardAt(), cue.HeardLength(), mOffered};
    if (mWaiting == 0) return;
    // What was asked with a change still held back waits for its own fade.
    int go = mWaiting;
    if (newerHeld && mRequests[mWaiting - 1].serial == mSerial && mSerial != 0) --go;
    if (go == 0) return;
    TurnTo(mRequests[go - 1].setting, &mFade);
    std::copy(mRequests + go, mRequests + mWaiting, mRequests);
    mWaiting -= go;
    return;
  }
  if (mWaiting == 0 || held) return;
  // The paths' change ended without a fade, or none came: with the last
  // fade while it is still to be heard, else alone.
  const bool fading = mFade.on && static_cast<double>(mTime) < mFade.at + mFade.length;
  TurnTo(mRequests[mWaiting - 1].setting, fading ? &mFade : nullptr);
  mWaiting = 0;
}

void OutputStages::TurnTo(const Setting& s, const Fade* fade) {
  if (fade && StartsMatch(s)) {
    // A match started over would learn the fade itself (the two outputs'
    // dip, the old one's level): it is turned to once the fade is over,
    // from where it begins to measure, the rest of the change with it.
    TurnTo(WithoutNewMatch(s), fade);
    const double end = fade->at + fade->length - static_cast<double>(mTime);
    mRamps.Schedule(Target(s, mHeard.IsListenReady()), std::max(end, mRamps.LastAt()), mRamps.GetLength());
    mTurned = s;
    return;
  }
  const Factors to = Target(s, mHeard.IsListenReady());
  const bool bandHeard = BandHeard();
  mTurned = s;
  const int turn = mRamps.GetLength();
  double at = 0.0;
  int length = turn;
  bool bounded = false;
  OutputRamps::Bound bound;
  if (fade) {
    // The fade's start and end in frames from the block's start.
    const double fadeAt = fade->at - static_cast<double>(mTime);
    const int fadeLength = fade->length;
    const bool inFlight = fadeAt >= 0.0;
    const FadeShape& shape = fade->shape;
    const double from = WetLevel(mRamps.Last()), level = WetLevel(to);
    // The fade's new output is heard at the levels it was shaped for, or
    // is the filtered output from the start (it was made unheard), or the
    // level does not move: the linear turn with it is exact.
    const bool exact = shape.IsPlain() ? from == level
                                       : shape.From() == 0.0 || (from == shape.From() && level == shape.To()) ||
                                             (shape.To() == 0.0 && level == 0.0);
    if (exact) {
      at = inFlight ? fadeAt : 0.0;
      length = inFlight ? fadeLength : turn;
    } else if (level == 0.0) {
      // Let go before the new output comes in.
      const double end = fadeAt + kBeforeShare * fadeLength;
      at = std::max(0.0, end - fadeLength);
      length = std::max(static_cast<int>(std::lround(end - at)),
                        std::max(1, static_cast<int>(std::lround(kBeforeShare * fadeLength))));
    } else if (from == 0.0 || (!shape.IsPlain() && shape.To() == 0.0)) {
      // Brought back once the fade, made unheard, is over.
      at = fadeAt + fadeLength;
    } else {
      // Heard before and after: held to the fade's weights.
      const double start = std::max(fadeAt, 0.0);
      const double startWeight = shape.Weight(RaisedCosine((start - fadeAt) / fadeLength));
      bounded = inFlight || startWeight <= 0.5;
      at = inFlight ? fadeAt : 0.0;
      length = inFlight ? fadeLength : turn;
      bound.at = fadeAt;
      bound.length = fadeLength;
      bound.shape = shape;
      bound.wetGains[OutputRamps::kWetHeld] = mHeldGain;
      bound.wetGains[OutputRamps::kWetLive] = mLastLiveGain;
      bound.wetGains[OutputRamps::kWetUnity] = 1.0;
    }
  }
  at = std::max(at, mRamps.LastAt());
  mRamps.Schedule(to, at, length, bounded ? &bound : nullptr);
  DesignListen(s, at, bandHeard);
}

void OutputStages::DesignListen(const Setting& s, double at, bool heard) {
  if (!s.listen || (s.listenHz == mDesignedHz && s.listenDb == mDesignedDb)) return;
  if (!heard) {
    mHeard.Design(s.listenHz, s.listenDb);
    mDesignWaits = false;
  } else {
    // The band heard takes its new design where the turn begins.
    mDesignWaits = true;
    mDesignAt = at;
    mWaitingHz = s.listenHz;
    mWaitingDb = s.listenDb;
  }
  mDesignedHz = s.listenHz;
  mDesignedDb = s.listenDb;
}

void OutputStages::TakeAsTheyStand() {
  mLiveMode = mMirrors->daviLiteMode;
  mHeldGain = mLastLiveGain = 1.0;
  mLiveFresh = false;
  mTurned = Asked();
  mWaiting = 0;
  mChangeOnItsWay = false;
  mFade = Fade();
  mTime = 0;
  if (mTurned.listen && (mTurned.listenHz != mDesignedHz || mTurned.listenDb != mDesignedDb)) {
    mHeard.Design(mTurned.listenHz, mTurned.listenDb);
    mDesignedHz = mTurned.listenHz;
    mDesignedDb = mTurned.listenDb;
  }
  mDesignWaits = false;
  mRamps.Jump(Target(mTurned, mHeard.IsListenReady()));
  mPlaying = true;
}

void OutputStages::Process(const InputHistory& history, int latency, const FadeCue& cue, bool held, bool newerHeld,
                           double** outputs, int nFrames) {
  // The listens run while a band is asked for, waits to be turned to or is
  // still heard.
  bool listenWanted = mListenAsked || mTurned.listen;
  for (int r = 0; r < mWaiting; ++r) listenWanted = listenWanted || mRequests[r].setting.listen;
  const bool listenHeard = mPlaying && BandHeard();
  mHeard.Follow(history, listenWanted, listenHeard, nFrames);
  mListensRun = (listenWanted || listenHeard) && mHeard.IsListenReady();
  if (!mPlaying) {
    TakeAsTheyStand();
  } else {
    Decide(cue, held, newerHeld);
    // A band asked alone that could not be heard yet (its listen was
    // being primed) is turned to once it can.
    if (mWaiting == 0 && !mRamps.IsWaiting()) {
      const Factors to = Target(mTurned, mHeard.IsListenReady());
      if (!SameFactors(to, mRamps.Last())) mRamps.Schedule(to, 0.0, mRamps.GetLength());
    }
  }
  if (mDesignWaits) {
    if (mDesignAt < nFrames) {
      mHeard.Design(mWaitingHz, mWaitingDb);
      mDesignWaits = false;
    } else {
      mDesignAt -= nFrames;
    }
  }
  // The match, started over in a mode that is turned to with a fade of the
  // paths, learns from what it is heard under, from where it is turned to,
  // not from the paths' old output meanwhile (it would gain the new one by
  // the old one's level): as if it were switched on there.
  bool matchWaits = mLiveMode != 0 && mRamps.Current().weight[OutputRamps::kWetLive] == 0.0 &&
                    mRamps.Last().level[OutputRamps::kWetLive] != 0.0;
  for (int r = 0; r < mWaiting; ++r) {
    matchWaits = matchWaits || (mLiveMode != 0 && mRequests[r].setting.match == mLiveMode);
  }
  mRamps.Advance(nFrames);
  mMeasureFrom = 0;
  if (matchWaits) {
    const double* weights = mRamps.WeightFactors(OutputRamps::kWetLive);
    mMeasureFrom = weights ? 0 : mRamps.Weight(OutputRamps::kWetLive) != 0.0 ? 0 : nFrames;
    if (weights) {
      while (mMeasureFrom < nFrames && weights[mMeasureFrom] == 0.0) ++mMeasureFrom;
    }
  }

  bool steady = mRamps.PhaseFactors() == nullptr;
  int heard = -1, sounding = 0;
  for (int k = 0; k < OutputRamps::kNumSources; ++k) {
    steady = steady && !mRamps.WeightFactors(k) && !mRamps.LevelFactors(k);
    if (mRamps.Weight(k) != 0.0) {
      heard = k;
      ++sounding;
    }
  }
  if (!mRamps.Sounds(OutputRamps::kDry) && !mRamps.Sounds(OutputRamps::kListen)) mHeard.Unheard();
  if (steady && sounding == 1 && mRamps.Weight(heard) == 1.0 && heard != OutputRamps::kWetHeld) {
    PlaySteady(history, latency, heard, outputs, nFrames);
  } else {
    PlayTurning(history, latency, outputs, nFrames);
  }
  mTime += nFrames;
}

void OutputStages::ReadDelayed(const InputHistory& history, int latency, int n, int offset, int k) {
  history.ReadHeard(latency, n, offset, k, mNumInputs, mDelayed[0], mDelayed[1]);
}

bool OutputStages::Measure(const InputHistory& history, int latency, int n, int offset, int k, const double* phased0,
                           const double* phased1) {
  const int skip = std::clamp(mMeasureFrom - offset, 0, k);
  if (skip == k) return false;
  if (!mLoudness) {
    mLastLiveGain = 1.0;
    return false;
  }
  // The input it compares with the output is as late as the output.
  ReadDelayed(history, latency, n, offset + skip, k - skip);
  const bool stereo = mNumOutputs >= 2 && mNumInputs >= 2;
  if (!mLoudness->GetLoudnessMatchGains(mDelayed[0], stereo ? mDelayed[1] : nullptr, phased0 + skip,
                                        stereo ? phased1 + skip : nullptr, mLive + skip, k - skip)) {
    mLastLiveGain = 1.0;
    return false;
  }
  std::fill(mLive, mLive + skip, 1.0);
  mLastLiveGain = mLive[k - 1];
  mLiveFresh = false;
  return true;
}

bool OutputStages::AnalyzerFed() const {
  const ParamMirrors& m = *mMirrors;
  return mPostAnalyzer && m.hold == 0 && m.predictivePostSpectrum == 0 && m.postFilterSpectrum == 1 &&
         m.analyzerMode >= 0 && m.analyzerMode <= 4;
}

void OutputStages::PlaySteady(const InputHistory& history, int latency, int source, double** outputs, int nFrames) {
  double* out0 = outputs[0];
  double* out1 = mNumOutputs >= 2 ? outputs[1] : nullptr;
  const double phase = mRamps.Phase();
  const bool wet = source == OutputRamps::kWetLive || source == OutputRamps::kWetUnity;
  // A band waiting to be turned to runs on unheard, up to the present.
  const bool listens = mListensRun || source == OutputRamps::kListen;
  if (wet && phase != 1.0) {
    Scale(out0, nFrames, phase);
    if (out1) Scale(out1, nFrames, phase);
  }
  // The match measures the filtered output whatever is heard, and gains
  // it where it is heard under the match as it gives it now.
  for (int offset = 0; offset < nFrames; offset += kChunk) {
    const int k = std::min(kChunk, nFrames - offset);
    if (Measure(history, latency, nFrames, offset, k, out0 + offset, out1 ? out1 + offset : nullptr) &&
        source == OutputRamps::kWetLive) {
      for (int i = 0; i < k; ++i) {
        out0[offset + i] *= mLive[i];
        // A mono input copied to two outputs keeps both channels equal.
        if (out1) out1[offset + i] *= mLive[i];
      }
    }
    if (!wet || listens) {
      mHeard.Render(history, nFrames, offset, k, listens);
      if (!wet) {
        const bool band = source == OutputRamps::kListen;
        CopyDoubles(out0 + offset, band ? mHeard.Listened(0) : mHeard.Dry(0), k);
        if (out1) CopyDoubles(out1 + offset, band ? mHeard.Listened(1) : mHeard.Dry(1), k);
      }
    }
  }
  if (!wet && phase != 1.0) {
    Scale(out0, nFrames, phase);
    if (out1) Scale(out1, nFrames, phase);
  }
  // The analyser sees what is heard before the output gain.
  if (AnalyzerFed()) mPostAnalyzer->FeedAnalyzer(outputs, mNumOutputs, nFrames, mMirrors->analyzerMode);
  const double level = mRamps.Level(source);
  ScaleAboveFloor(out0, nFrames, level);
  if (out1) ScaleAboveFloor(out1, nFrames, level);
}

void OutputStages::PlayTurning(const InputHistory& history, int latency, double** outputs, int nFrames) {
  using R = OutputRamps;
  double* outs[2] = {outputs[0], mNumOutputs >= 2 ? outputs[1] : nullptr};
  const int channels = outs[1] ? 2 : 1;
  const bool fed = AnalyzerFed();
  const bool dry = mRamps.Sounds(R::kDry);
  const bool band = mRamps.Sounds(R::kListen);
  const bool listens = mListensRun;
  const double* phases = mRamps.PhaseFactors();
  const double* weights[R::kNumSources];
  const double* levels[R::kNumSources];
  double weightNow[R::kNumSources], levelNow[R::kNumSources];
  for (int s = 0; s < R::kNumSources; ++s) {
    weights[s] = mRamps.WeightFactors(s);
    levels[s] = mRamps.LevelFactors(s);
    weightNow[s] = mRamps.Weight(s);
    levelNow[s] = mRamps.Level(s);
  }
  for (int offset = 0; offset < nFrames; offset += kChunk) {
    const int k = std::min(kChunk, nFrames - offset);
    // The filtered output through the phase as it is heard, as the match
    // measures it.
    for (int c = 0; c < channels; ++c) {
      const double* x = outs[c] + offset;
      for (int i = 0; i < k; ++i) mPhased[c][i] = x[i] * (phases ? phases[offset + i] : mRamps.Phase());
    }
    if (!Measure(history, latency, nFrames, offset, k, mPhased[0], channels == 2 ? mPhased[1] : nullptr)) {
      std::fill(mLive, mLive + k, 1.0);
    }
    if (dry || band || listens) mHeard.Render(history, nFrames, offset, k, band || listens);
    const auto at = [&](const double* const* arrays, const double* now, int s, int i) {
      return arrays[s] ? arrays[s][offset + i] : now[s];
    };
    for (int c = 0; c < channels; ++c) {
      double* y = outs[c] + offset;
      const double* d = mHeard.Dry(c);
      const double* l = mHeard.Listened(c);
      for (int i = 0; i < k; ++i) {
        const double phase = phases ? phases[offset + i] : mRamps.Phase();
        const double x = mPhased[c][i];
        // Each source at its level, the filtered output's three under
        // the match as it gives it now, as it was held, and without it (in
        // the order a steady block multiplies, so that where a turn ends
        // in the block the rest of it is what the next one gives).
        const double live = x * mLive[i], held = x * mHeldGain;
        double heard = live * at(levels, levelNow, R::kWetLive, i) + held * at(levels, levelNow, R::kWetHeld, i) +
                       x * at(levels, levelNow, R::kWetUnity, i);
        double seen = live * at(weights, weightNow, R::kWetLive, i) + held * at(weights, weightNow, R::kWetHeld, i) +
                      x * at(weights, weightNow, R::kWetUnity, i);
        if (dry) {
          heard += d[i] * phase * at(levels, levelNow, R::kDry, i);
          seen += d[i] * phase * at(weights, weightNow, R::kDry, i);
        }
        if (band) {
          heard += l[i] * phase * at(levels, levelNow, R::kListen, i);
          seen += l[i] * phase * at(weights, weightNow, R::kListen, i);
        }
        mAnalyzed[c][i] = seen;
        y[i] = std::fabs(heard) < kOutputFloor ? 0.0 : heard;
      }
    }
    if (fed) {
      double* seen[2] = {mAnalyzed[0], mAnalyzed[1]};
      mPostAnalyzer->FeedAnalyzer(seen, mNumOutputs, k, mMirrors->analyzerMode);
    }
  }
}
