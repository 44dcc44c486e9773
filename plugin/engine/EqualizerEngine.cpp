#include "plugin/engine/EqualizerEngine.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "plugin/engine/EngineLatency.h"
#include "plugin/engine/PathPrimer.h"
#include "plugin/engine/SampleLoops.h"

namespace {

constexpr double kLn10Over20 = 0.11512925464970228;
constexpr double kSilenceBelowDb = -144.0;
// Output below this (about -600 dBFS) leaves as 0: the converters' and the
// "D - " designs' tails decay through numbers that are denormal as the
// host's floats within a second or two of silence.
constexpr double kOutputFloor = 1e-30;

void Scale(double* samples, int n, double factor) {
  for (int i = 0; i < n; ++i) samples[i] *= factor;
}

void ScaleAboveFloor(double* samples, int n, double factor) {
  SampleLoops::Best().scaleAboveFloor(samples, n, factor, kOutputFloor);
}

// A NaN or infinity from the host would stay in every recursive band, the
// converters, the dry delays, the meters and the analysers for good. Taken
// out here, before anything keeps state, it costs one compare per sample.
void ZeroNonFinite(double* samples, int n) { SampleLoops::Best().zeroNonFinite(samples, n); }

}  // namespace

EqualizerEngine::EqualizerEngine(const ParamMirrors* mirrors) : mMirrors(mirrors), mBank(mirrors) {}

int EqualizerEngine::Factor() const { return mMirrors->Factor(); }

void EqualizerEngine::Setup(double sampleRate, int blockSize, int nIn, int nOut) {
  mSampleRate = sampleRate;
  mBlockSize = blockSize;
  mNumInputs = std::clamp(nIn, 0, 2);
  mNumOutputs = std::clamp(nOut, 0, 2);
  const int maxBlock = std::max(OversamplingStage::kMinBlock, blockSize);
  mBank.Init(sampleRate, maxBlock, Factor());
  mBank.SetHostRate(sampleRate);
  ReserveLatency();
  for (DelayRing& ring : mInputMeterDelay) {
    ring.SetLength(0);
    ring.Clear();
  }
  mTiming.Setup(sampleRate, kMeterRefreshMs, kOneShotMs);
  RestartOutputRamps();
  mFirLength = 2048;
  // The FIR path is loaded when a FIR mode is chosen (the parameter code
  // builds the impulse then); until then it passes its input and holds no
  // engine memory.
  if (mMirrors->filterMode > 0) {
    BuildImpulseResponse();
    mBank.UpdateConvolution(true, true, Factor());
  }
  SetupOversampling();
  DistributeLatency();
  ++mPathEpoch;
}

void EqualizerEngine::ReserveLatency() {
  mMaxLatency = ConvolutionStage::kMaxLatency / 4 + std::max(OversamplingStage::ConverterLatencyFor(mSampleRate, 2),
                                                             OversamplingStage::ConverterLatencyFor(mSampleRate, 4));
  // Sized here for every latency a mode can bring, so that taking one on
  // (at the audio thread's next block, or in a hand-over) never allocates.
  const int capacity = std::min(mMaxLatency, kInputMeterDelayCapacity);
  for (DelayRing& ring : mInputMeterDelay) {
    if (ring.GetCapacity() < capacity) ring.SetCapacity(capacity);
  }
  // What a new path needs, and a second more for a builder kept from
  // running while the audio goes on.
  const int history = static_cast<int>(PathPrimer::MostNeeded(mSampleRate) + std::lround(mSampleRate));
  if (mHistory.GetCapacity() != history) mHistory.SetCapacity(history);
  mHistory.Clear();
}

void EqualizerEngine::Reinit(double sampleRate, int blockSize) {
  mSampleRate = sampleRate;
  mBlockSize = blockSize;
  mBank.SetHostRate(sampleRate);
  mBank.SetMaxHostBlock(std::max(OversamplingStage::kMinBlock, blockSize));
  ReserveLatency();
  mTiming.Setup(sampleRate, kMeterRefreshMs, kOneShotMs);
  // Everything for the mirrors as they stand, a change still being
  // prepared elsewhere included: the converters first, so that the bands
  // are designed for the factor that runs.
  // Nothing of what played before fades in after a reset.
  mBank.GetConvolution().Rest();
  FreeOversampling();
  SetupOversampling();
  RestartOutputRamps();
  DesignProcessBands(-1);
  DesignDisplayBands(-1);
  if (mMirrors->filterMode > 0) {
    BuildImpulseResponse();
    mBank.UpdateConvolution(true, true, Factor());
  }
  ApplyFilterMode();
  DistributeLatency();
  ++mPathEpoch;
}

void EqualizerEngine::RestartOutputRamps() {
  const int length = std::max(1, static_cast<int>(std::lround(kOutputRampMs * 0.001 * mSampleRate)));
  mPhaseRamp.SetLength(length);
  mOutputGainRamp.SetLength(length);
  mBank.JumpHeard();
  // A switch the builder handed over was for what played before.
  if (mIncoming) EndSwitch(false);
  mSwitch.Restart(length);
  mOutputStagesPlaying = false;
}

bool EqualizerEngine::NeedsSwitchFade(const EngineHandOver& next) const {
  return next.oversampling != nullptr || SwitchesPath(next.factor, next.filterMode, GetRunningFactor(), GetRunningMode());
}

bool EqualizerEngine::SwitchesPath(int factor, int filterMode, int runningFactor, int runningMode) {
  if (factor != runningFactor || (filterMode <= 0) != (runningMode <= 0)) return true;
  // FIR engines of another length cannot go on from the running ones'
  // input: from rest they would be heard only once they had filled, up to
  // a second and more later.
  return filterMode > 0 &&
         FirImpulseBuilder::LengthFor(filterMode, factor) != FirImpulseBuilder::LengthFor(runningMode, runningFactor);
}

bool EqualizerEngine::MirrorsSwitchPath() const {
  return SwitchesPath(Factor(), mMirrors->filterMode, GetRunningFactor(), GetRunningMode());
}

void EqualizerEngine::SetChannelCounts(int nIn, int nOut) {
  nIn = std::clamp(nIn, 0, 2);
  nOut = std::clamp(nOut, 0, 2);
  if (nIn == mNumInputs && nOut == mNumOutputs) return;
  // The new path was run for the old layout: it takes over now, and
  // restarts with the rest.
  FinishSwitch();
  mNumInputs = nIn;
  mNumOutputs = nOut;
  // A converter that sat idle would lag the others by its start-up.
  mOversampling->Restart();
}

void EqualizerEngine::DesignProcessBands(int band) { mBank.DesignProcessBands(band, GetRunningFactor()); }

int EqualizerEngine::GetRunningFactor() const {
  return mOversampling->IsActive() ? mOversampling->GetFactor() : 1;
}

void EqualizerEngine::ResetProcessBands() { mBank.ResetProcessBands(); }

void EqualizerEngine::DesignDisplayBands(int band) { mBank.DesignDisplayBands(band, Factor()); }

void EqualizerEngine::SetFirLength(int length) { mFirLength = std::clamp(length, 2, FirImpulseBuilder::kMaxLength); }

void EqualizerEngine::BuildImpulseResponse() { mBank.BuildImpulseResponse(mFirLength, Factor()); }

void EqualizerEngine::UpdateConvolution(bool resetChannels, bool forceRealign) {
  mBank.UpdateConvolution(resetChannels, forceRealign, Factor());
  DistributeLatency();
}

void EqualizerEngine::SetupOversampling() {
  mOversampling->Setup(mSampleRate, mBlockSize, Factor());
  mBank.GetListen().Redesign(mOversampling->GetFactor() * mSampleRate);
}

void EqualizerEngine::FreeOversampling() { mOversampling->Free(); }

int EqualizerEngine::FirFadeFrames(int factor) const {
  return std::max(1, static_cast<int>(std::lround(kFirFadeMs * 0.001 * factor * mSampleRate)));
}

bool EqualizerEngine::IsFadeHeard() const {
  return GetRunningMode() > 0 && mBank.GetConvolution().IsFadeHeard();
}

void EqualizerEngine::Retire(std::unique_ptr<EngineHandOver> handOver) {
  mRetired.Push(std::move(handOver));
  PostWake();
}

void EqualizerEngine::NoteBuiltInPlace(uint64_t generation) {
  mHanded = std::max(mHanded, generation);
  if (mRunning.load() < generation) mRunning.store(generation);
}

void EqualizerEngine::RebuildInPlace(bool fresh) {
  // A switch begun for older settings: what is built here is the newest.
  if (mIncoming) EndSwitch(false);
  const bool newFactor = Factor() != GetRunningFactor();
  ConvolutionStage& stage = mBank.GetConvolution();
  if (newFactor) {
    // Everything runs at another rate: nothing to fade from. The old
    // converters go to the builder, as after a hand-over: this may be the
    // thread that plays the blocks.
    stage.Rest();
    auto back = std::make_unique<EngineHandOver>();
    back->oversampling = std::move(mOversampling);
    mOversampling = std::make_unique<OversamplingStage>();
    Retire(std::move(back));
    SetupOversampling();
    DesignProcessBands(-1);
    ResetProcessBands();
  }
  const int mode = mMirrors->filterMode;
  if (mode >= 1 && mode <= 6) {
    fresh = fresh || newFactor || mode != mBank.GetActiveMode() || !mBank.GetConvolution().IsLoaded();
    SetFirLength(FirImpulseBuilder::LengthFor(mode, Factor()));
    BuildImpulseResponse();
    stage.SetFadeLength(FirFadeFrames(Factor()));
    mBank.UpdateConvolution(fresh, fresh, Factor());
    stage.SetFadeLength(0);
  }
  ApplyFilterMode();
  DistributeLatency();
  ++mPathEpoch;
}

void EqualizerEngine::ApplyFilterMode() {
  if (mMirrors->filterMode <= 0) mBank.SetActiveMode(0);
}

void EqualizerEngine::TakeOver(EngineHandOver& next) {
  // A switch of path at the same factor (FIR engines of another length)
  // brings converters of its own, but the rate stays.
  const bool newFactor = next.factor != GetRunningFactor();
  const bool newConverters = next.oversampling != nullptr;
  if (newConverters) std::swap(mOversampling, next.oversampling);
  if (next.dryMade && !mBank.HasDryRings()) mBank.AdoptDryRings(next.dry);
  if (next.filterMode > 0 && next.pair) {
    mFirLength = next.impulse ? next.impulse->GetLength() : mFirLength;
    ConvolutionStage& stage = mBank.GetConvolution();
    // The running pair fades out unless the rate changes under it, or a
    // switch of path has faded to the new one already.
    stage.SetFadeLength(newConverters || next.primer ? 0 : FirFadeFrames(next.factor));
    next.pair = mBank.TakeOverConvolution(std::move(next.pair), next.impulse, next.realign, next.factor);
    stage.SetFadeLength(0);
    if (next.dryPrimed) stage.TakePrimedDryRings(next.dry);
  }
  mBank.SetActiveMode(next.filterMode);
  if (newFactor) {
    // Every band runs at a new rate: its state means nothing there (bands
    // that ran at it elsewhere bring theirs, below).
    if (!next.bands) {
      DesignProcessBands(-1);
      ResetProcessBands();
    }
    mBank.GetListen().Redesign(mOversampling->GetFactor() * mSampleRate);
  }
  // The bands of "Zero Latency" take the state they reached on the input
  // they missed, designed for the settings as they stand now.
  if (next.bands) {
    mBank.StartBandsFrom(*next.bands);
    DesignProcessBands(-1);
  }
  DistributeLatency();
  ++mPathEpoch;
  mHanded = std::max(mHanded, next.generation);
  if (mRunning.load() < next.generation) mRunning.store(next.generation);
}

void EqualizerEngine::HandOver(EngineHandOver& next) {
  if (mIncoming) EndSwitch(false);
  TakeOver(next);
}

void EqualizerEngine::BeginSwitch(std::unique_ptr<EngineHandOver> next) {
  if (!next) return;
  // Only one nobody heard is replaced here: a caller makes one that was
  // heard first (FinishSwitch), and prepares the next from what runs then.
  if (mIncoming) EndSwitch(false);
  // From here on the new bands follow the settings as they stand.
  if (next->bands) next->bands->SetMirrors(mMirrors);
  mHanded = std::max(mHanded, next->generation);
  mIncoming = std::move(next);
  mSwitch.Start();
  // The builder watches it: made by the render call after the fade, or by
  // the builder if the blocks stop coming first.
  PostWake();
}

bool EqualizerEngine::MakeSwitchAtEdge() {
  if (!mIncoming || !mSwitch.IsOver()) return false;
  EndSwitch(true);
  return true;
}

void EqualizerEngine::FinishSwitch() {
  if (mIncoming) EndSwitch(true);
}

void EqualizerEngine::EndSwitch(bool made) {
  mSwitch.Stop();
  if (made) TakeOver(*mIncoming);
  Retire(std::move(mIncoming));
}

void EqualizerEngine::EndFades() {
  FinishSwitch();
  mBank.GetConvolution().EndFades();
  mBank.EndFades();
  // The output ramps jump to their values at the next block.
  mOutputStagesPlaying = false;
  PostWake();
}

int EqualizerEngine::CalcLatency() const {
  // The factor and mode that run, which the converters and the FIR length
  // were built for.
  return ::CalcLatency(mOversampling->GetConverterLatency(), GetRunningFactor(), mBank.GetActiveMode(),
                       mBank.GetFirLatency(), kZeroLatencyDelay);
}

void EqualizerEngine::UpdateHostLatency(int latency) {
  if (!mHost || !HostTakesLatencyAtOnce(mHost->GetHost())) return;
  if (mHost->GetLatency() != latency) mHost->SetLatency(latency);
}

void EqualizerEngine::DistributeLatency() {
  mTotalLatency = CalcLatency();
  for (DelayRing& ring : mInputMeterDelay) {
    if (ring.GetLength() != mTotalLatency) ring.SetLength(mTotalLatency);
  }
}

void EqualizerEngine::StartListen(double frequencyHz, double gainDb) {
  BandListen& listen = mBank.GetListen();
  listen.Design(frequencyHz, gainDb);
  listen.SetActive(true);
}

void EqualizerEngine::StopListen() { mBank.GetListen().SetActive(false); }

void EqualizerEngine::Meter(double** inputs, double** outputs, int nFrames) {
  const bool stereoIn = mNumInputs >= 2;
  const bool stereoOut = mNumOutputs >= 2;
  for (int offset = 0; offset < nFrames; offset += kChunkFrames) {
    const int n = std::min(kChunkFrames, nFrames - offset);
    double* left = mChunk[0];
    double* right = mChunk[1];
    mInputMeterDelay[0].PushBlock(inputs[0] + offset, left, n);
    if (stereoIn) {
      mInputMeterDelay[1].PushBlock(inputs[1] + offset, right, n);
    } else {
      // A mono bus puts silence into the right delay, which still hands
      // out what it held from a stereo layout before.
      std::memset(right, 0, sizeof(double) * static_cast<size_t>(n));
      mInputMeterDelay[1].PushBlock(right, right, n);
    }
    if (mMeters) {
      mMeters->ProcessMeterBlocks(left, right, outputs[0] + offset, stereoOut ? outputs[1] + offset : nullptr, n);
    }
  }
}

void EqualizerEngine::Feed(AnalyzerFeed* feed, double** channels, int nChannels, int nFrames) {
  const int mode = mMirrors->analyzerMode;
  if (feed && mode >= 0 && mode <= 4) feed->FeedAnalyzer(channels, nChannels, nFrames, mode);
}

void EqualizerEngine::RunFilterBank(double** inputs, double** outputs, int nFrames) {
  if (mOversampling->IsActive()) {
    mOversampling->Process(inputs, outputs, nFrames, mNumInputs, mNumOutputs, mBank);
  } else {
    mBank.ProcessChannels(inputs, outputs, nFrames, mNumInputs, mNumOutputs);
  }
  if (mIncoming) RunSwitch(inputs, outputs, nFrames);
}

void EqualizerEngine::RunSwitch(double** inputs, double** outputs, int nFrames) {
  const bool wet = mBank.IsWet();
  const bool stereoOut = mNumOutputs >= 2;
  const double* in1 = inputs[mNumInputs >= 2 ? 1 : 0];
  for (int offset = 0; offset < nFrames; offset += kChunkFrames) {
    const int n = std::min(kChunkFrames, nFrames - offset);
    mIncoming->primer->Run(inputs[0] + offset, in1 + offset, mIncomingOut[0], mIncomingOut[1], n, wet);
    mSwitch.Blend(outputs[0] + offset, stereoOut ? outputs[1] + offset : nullptr, mIncomingOut[0],
                  stereoOut ? mIncomingOut[1] : nullptr, n);
  }
}

void EqualizerEngine::ApplyOutputStages(double** inputs, double** outputs, int nFrames) {
  const ParamMirrors& m = *mMirrors;
  const bool stereoOut = mNumOutputs >= 2;
  const bool stereo = stereoOut && mNumInputs >= 2;
  double* out0 = outputs[0];
  double* out1 = stereoOut ? outputs[1] : nullptr;

  static const double kPhaseFactor[2] = {1.0, -1.0};
  const double phaseFactor = kPhaseFactor[m.phase != 0];
  double gain = 0.0;
  if (m.outputGainDb > kSilenceBelowDb) gain = std::exp(m.outputGainDb * kLn10Over20);
  // A listened band is heard at its own level, whatever the output gain.
  if (mBank.IsListenHeard()) gain = 1.0;
  if (mOutputStagesPlaying) {
    mPhaseRamp.MoveTo(phaseFactor);
    mOutputGainRamp.MoveTo(gain);
  } else {
    mPhaseRamp.Jump(phaseFactor);
    mOutputGainRamp.Jump(gain);
    mOutputStagesPlaying = true;
  }

  if (mPhaseRamp.IsMoving()) {
    ScaleByRamp(mPhaseRamp, out0, out1, nFrames, false);
  } else if (m.phase != 0) {
    Scale(out0, nFrames, phaseFactor);
    if (out1) Scale(out1, nFrames, phaseFactor);
  }

  if (mLoudness) {
    for (int offset = 0; offset < nFrames; offset += kChunkFrames) {
      const int n = std::min(kChunkFrames, nFrames - offset);
      double* gains = mChunk[0];
      if (!mLoudness->GetLoudnessMatchGains(inputs[0] + offset, stereo ? inputs[1] + offset : nullptr, out0 + offset,
                                            stereo ? out1 + offset : nullptr, gains, n)) {
        continue;
      }
      for (int i = 0; i < n; ++i) {
        out0[offset + i] *= gains[i];
        // A mono input copied to two outputs keeps both channels equal.
        if (out1) out1[offset + i] *= gains[i];
      }
    }
  }

  if (m.hold == 0 && m.predictivePostSpectrum == 0 && m.postFilterSpectrum == 1) {
    Feed(mPostAnalyzer, outputs, mNumOutputs, nFrames);
  }

  if (mOutputGainRamp.IsMoving()) {
    ScaleByRamp(mOutputGainRamp, out0, out1, nFrames, true);
  } else {
    ScaleAboveFloor(out0, nFrames, gain);
    if (out1) ScaleAboveFloor(out1, nFrames, gain);
  }
}

void EqualizerEngine::ScaleByRamp(FactorRamp& ramp, double* out0, double* out1, int nFrames, bool floor) {
  for (int offset = 0; offset < nFrames; offset += kChunkFrames) {
    const int n = std::min(kChunkFrames, nFrames - offset);
    double* factors = mChunk[0];
    ramp.Fill(factors, n);
    for (double* out : {out0, out1}) {
      if (!out) continue;
      for (int i = 0; i < n; ++i) {
        const double y = out[offset + i] * factors[i];
        out[offset + i] = floor && std::fabs(y) < kOutputFloor ? 0.0 : y;
      }
    }
  }
}

void EqualizerEngine::ProcessBlock(double** inputs, double** outputs, int nFrames) {
  // A switch whose fade ended in the last block is made at this edge: its
  // new path alone is heard from here, in its own objects.
  MakeSwitchAtEdge();
  if (mHost && mHost->GetLatency() != mTotalLatency) mHost->SetLatency(mTotalLatency);
  ++mBlocksPlayed;
  const bool fadeHeard = IsFadeHeard();

  if (nFrames >= 1) {
    if (mNumInputs < 1 || mNumOutputs < 1) {
      // Nothing to filter: what outputs there are stay silent.
      for (int c = 0; c < mNumOutputs; ++c) std::memset(outputs[c], 0, sizeof(double) * static_cast<size_t>(nFrames));
    } else {
      for (int c = 0; c < mNumInputs; ++c) ZeroNonFinite(inputs[c], nFrames);
      mHistory.Write(inputs[0], inputs[mNumInputs >= 2 ? 1 : 0], nFrames);
      if (mMirrors->hold == 0) Feed(mPreAnalyzer, inputs, mNumInputs, nFrames);
      RunFilterBank(inputs, outputs, nFrames);
      ApplyOutputStages(inputs, outputs, nFrames);
      // The gains after the bank can still take input near the largest
      // double past it; nothing non-finite reaches the meters or the host,
      // and nothing its 32-bit floats cannot hold.
      mOutputGuard.LimitToFloat(outputs[0], mNumOutputs >= 2 ? outputs[1] : nullptr, nFrames);
      // Both meters at the end, together: the input meter reads the
      // untouched inputs through its delay, the output meter the final
      // outputs.
      Meter(inputs, outputs, nFrames);
    }
  }

  // The builder waits for the end of a fade it saw, or for this block.
  if (mWakeAtNextBlock || (fadeHeard && !IsFadeHeard())) {
    mWakeAtNextBlock = false;
    PostWake();
  }

  if (mHost && mHost->IsDisplayRefreshSuspended()) return;
  mTiming.Advance(nFrames);
}
