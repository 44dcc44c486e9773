#include "plugin/engine/EqualizerEngine.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "plugin/engine/SampleLoops.h"
#include "plugin/engine/path/EngineLatency.h"
#include "plugin/engine/path/PathPrimer.h"

namespace {

// A NaN or infinity from the host would stay in every recursive band, the
// converters, the input history, the meters and the analysers for good. Taken
// out here, before anything keeps state, it costs one compare per sample.
void ZeroNonFinite(double* samples, int n) { SampleLoops::Best().zeroNonFinite(samples, n); }

}  // namespace

EqualizerEngine::EqualizerEngine(const ParamMirrors* mirrors) : mMirrors(mirrors), mBank(mirrors), mOutput(mirrors) {
  mBank.SetCue(&mCue);
  mSwitch.SetCue(&mCue);
}

int EqualizerEngine::Factor() const { return mMirrors->Factor(); }

void EqualizerEngine::Setup(double sampleRate, int blockSize, int nIn, int nOut) {
  mSampleRate = sampleRate;
  mBlockSize = blockSize;
  mNumInputs = std::clamp(nIn, 0, 2);
  mNumOutputs = std::clamp(nOut, 0, 2);
  const int maxBlock = std::max(OversamplingStage::kMinBlock, blockSize);
  mBank.Init(sampleRate, maxBlock, Factor());
  mOutput.Setup(sampleRate, mBank.GetMaxHostBlock());
  mOutput.SetChannelCounts(mNumInputs, mNumOutputs);
  ReserveLatency();
  mTiming.Setup(sampleRate, kMeterRefreshMs, kOneShotMs);
  RestartOutputRamps();
  mFirLength = 2048;
  // The FIR path is loaded when a FIR mode is chosen (the parameter code
  // builds the impulse then); until then it passes its input and holds no
  // engine memory.
  if (mMirrors->filterMode > 0) {
    BuildImpulseResponse();
    mBank.UpdateConvolution(true, Factor());
  }
  SetupOversampling();
  DistributeLatency();
  mRunningSettings = *mMirrors;
  ++mPathEpoch;
}

void EqualizerEngine::ReserveLatency() {
  mMaxLatency = ConvolutionStage::kMaxLatency / 4 + std::max(OversamplingStage::ConverterLatencyFor(mSampleRate, 2),
                                                             OversamplingStage::ConverterLatencyFor(mSampleRate, 4));
  // What a new path needs (more than the longest latency and the listen's
  // priming behind it), a second more for a builder kept from running
  // while the audio goes on, and the largest block: whatever reads the
  // input at any latency a mode can bring finds it there, and taking one
  // on never allocates.
  const int history = static_cast<int>(PathPrimer::MostNeeded(mSampleRate) + std::lround(mSampleRate)) +
                      mBank.GetMaxHostBlock();
  if (mHistory.GetCapacity() != history) mHistory.SetCapacity(history);
  mHistory.Clear();
}

void EqualizerEngine::Reinit(double sampleRate, int blockSize) {
  mSampleRate = sampleRate;
  mBlockSize = blockSize;
  mBank.SetHostRate(sampleRate);
  mBank.SetMaxHostBlock(std::max(OversamplingStage::kMinBlock, blockSize));
  mOutput.SetRate(sampleRate, mBank.GetMaxHostBlock());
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
    mBank.UpdateConvolution(true, Factor());
  }
  ApplyFilterMode();
  DistributeLatency();
  mRunningSettings = *mMirrors;
  ++mPathEpoch;
}

void EqualizerEngine::RestartOutputRamps() {
  mOutput.Restart();
  // A switch or a hand-over the builder made was for what played before.
  if (mIncoming) EndSwitch(false);
  DropStaged();
  mSwitch.Restart(mOutput.GetTurnLength());
}

bool EqualizerEngine::NeedsSwitchFade(const EngineHandOver& next) const {
  return next.oversampling != nullptr || SwitchesPath(next.factor, next.filterMode, GetRunningFactor(), GetRunningMode());
}

bool EqualizerEngine::SwitchesPath(int factor, int filterMode, int runningFactor, int runningMode) {
  if (factor != runningFactor || (filterMode <= 0) != (runningMode <= 0)) return true;
  // Oversampled, a FIR fade plays before the down-converter and is heard
  // its latency (21 to 32 ms) after the change of "Output Gain", "Phase",
  // "AB" or band listen made with it: another FIR mode crossfades after
  // the converters instead, at the block edge where those turn.
  if (filterMode > 0 && factor > 1 && filterMode != runningMode) return true;
  // FIR engines of another length cannot go on from the running ones'
  // input: from rest they would be heard only once they had filled, up to
  // a second and more later.
  return filterMode > 0 &&
         FirImpulseBuilder::LengthFor(filterMode, factor) != FirImpulseBuilder::LengthFor(runningMode, runningFactor);
}

bool EqualizerEngine::MirrorsSwitchPath() const {
  return SwitchesPath(Factor(), mMirrors->filterMode, GetRunningFactor(), GetRunningMode());
}

bool EqualizerEngine::SamePath(const ParamMirrors& a, const ParamMirrors& b) {
  if (a.Factor() != b.Factor() || a.filterMode != b.filterMode) return false;
  return a.filterMode <= 0 || SameBands(a, b);
}

bool EqualizerEngine::SameBands(const ParamMirrors& a, const ParamMirrors& b) {
  for (int band = 0; band < kNumBands; ++band) {
    if (a.bandActive[band] != b.bandActive[band] || a.bandSolo[band] != b.bandSolo[band]) return false;
    if (!(a.bandActive[band] > 0)) continue;
    if (a.bandType[band] != b.bandType[band] ||
        a.bandChMode[band] != b.bandChMode[band] || a.bandSlope[band] != b.bandSlope[band] ||
        !(a.bandGain[band] == b.bandGain[band]) || !(a.bandFreq[band] == b.bandFreq[band]) ||
        !(a.bandQ[band] == b.bandQ[band])) {
      return false;
    }
  }
  return true;
}

bool EqualizerEngine::MirrorsAreApplied() const {
  return SamePath(*mMirrors, mIncoming ? mIncoming->settings : mRunningSettings);
}

void EqualizerEngine::NoteApplied(uint64_t generation) {
  mHanded = std::max(mHanded, generation);
  if (mIncoming) {
    // It runs once the switch is made.
    mIncoming->generation = std::max(mIncoming->generation, generation);
  } else if (mRunning.load() < generation) {
    mRunning.store(generation);
  }
}

uint64_t EqualizerEngine::HandedGeneration() const {
  return mStaged ? std::max(mHanded, mStaged->generation) : mHanded;
}

void EqualizerEngine::Stage(std::unique_ptr<EngineHandOver> next, int64_t requestBlocks) {
  if (!next) return;
  DropStaged();
  mStaged = std::move(next);
  mStagedRequestBlocks = requestBlocks;
}

void EqualizerEngine::RenumberStaged(uint64_t generation) {
  if (mStaged) mStaged->generation = std::max(mStaged->generation, generation);
}

void EqualizerEngine::DropStaged() {
  if (!mStaged) return;
  Retire(std::move(mStaged));
  mStagedRequestBlocks = -1;
}

bool EqualizerEngine::TakeStaged() {
  if (!mStaged) return false;
  mStagedRequestBlocks = -1;
  Take(std::move(mStaged));
  return true;
}

void EqualizerEngine::Take(std::unique_ptr<EngineHandOver> next) {
  if (!next) return;
  if (next->primer && IsPlaying() && NeedsSwitchFade(*next)) {
    // The new path plays beside the old one while the output turns to it;
    // the latency moves when it is made.
    BeginSwitch(std::move(next));
    return;
  }
  const int latencyBefore = mTotalLatency;
  HandOver(*next);
  const bool latencyMoved = mTotalLatency != latencyBefore || next->realign || next->oversampling;
  // What it replaced, for the builder.
  Retire(std::move(next));
  if (mListener) mListener->OnHandedOver(latencyMoved);
}

void EqualizerEngine::SetChannelCounts(int nIn, int nOut) {
  nIn = std::clamp(nIn, 0, 2);
  nOut = std::clamp(nOut, 0, 2);
  if (nIn == mNumInputs && nOut == mNumOutputs) return;
  // The new path was run for the old layout: it takes over now, and
  // restarts with the rest; one the builder staged is made again.
  FinishSwitch();
  DropStaged();
  mNumInputs = nIn;
  mNumOutputs = nOut;
  mOutput.SetChannelCounts(nIn, nOut);
  // A converter that sat idle would lag the others by its start-up.
  mOversampling->Restart();
}

void EqualizerEngine::DesignProcessBands(int band) {
  mBandsChanged = true;
  mBank.DesignProcessBands(band, GetRunningFactor());
  // The bands of a switch into "Zero Latency" under way follow the
  // settings too, so the switch lands on them as they stand.
  if (mIncoming && mIncoming->bands) mIncoming->bands->DesignProcessBands(band, mIncoming->factor);
}

int EqualizerEngine::GetRunningFactor() const {
  return mOversampling->IsActive() ? mOversampling->GetFactor() : 1;
}

void EqualizerEngine::ResetProcessBands() { mBank.ResetProcessBands(); }

void EqualizerEngine::DesignDisplayBands(int band) { mBank.DesignDisplayBands(band, Factor()); }

void EqualizerEngine::SetFirLength(int length) { mFirLength = std::clamp(length, 2, FirImpulseBuilder::kMaxLength); }

void EqualizerEngine::BuildImpulseResponse() { mBank.BuildImpulseResponse(mFirLength, Factor()); }

void EqualizerEngine::UpdateConvolution(bool forceRealign) {
  mBank.UpdateConvolution(forceRealign, Factor());
  DistributeLatency();
}

void EqualizerEngine::SetupOversampling() { mOversampling->Setup(mSampleRate, mBlockSize, Factor()); }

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

void EqualizerEngine::RebuildInPlace(bool fresh) {
  // A switch begun, or a hand-over staged, for older settings: what is
  // built here is the newest.
  if (mIncoming) EndSwitch(false);
  DropStaged();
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
    mBank.UpdateConvolution(fresh, Factor());
    stage.SetFadeLength(0);
  }
  ApplyFilterMode();
  DistributeLatency();
  mRunningSettings = *mMirrors;
  ++mPathEpoch;
}

void EqualizerEngine::ApplyFilterMode() {
  if (mMirrors->filterMode <= 0) mBank.SetActiveMode(0);
}

void EqualizerEngine::TakeOver(EngineHandOver& next, bool heard) {
  // A switch of path at the same factor (FIR engines of another length)
  // brings converters of its own, but the rate stays.
  const bool newFactor = next.factor != GetRunningFactor();
  const bool newConverters = next.oversampling != nullptr;
  if (newConverters) std::swap(mOversampling, next.oversampling);
  if (next.filterMode > 0 && next.pair) {
    mFirLength = next.impulse ? next.impulse->GetLength() : mFirLength;
    ConvolutionStage& stage = mBank.GetConvolution();
    // The running pair fades out unless the rate changes under it, or a
    // switch of path has faded to the new one already.
    stage.SetFadeLength(newConverters || next.primer ? 0 : FirFadeFrames(next.factor));
    next.pair = mBank.TakeOverConvolution(std::move(next.pair), next.impulse, next.realign, next.factor);
    stage.SetFadeLength(0);
    // A change that comes next, even at this same block edge, fades from
    // what was heard through the switch: loaded in its place at once, it
    // would be a step.
    if (heard) stage.NoteHeard();
  }
  mBank.SetActiveMode(next.filterMode);
  if (newFactor) {
    // Every band runs at a new rate: its state means nothing there (bands
    // that ran at it elsewhere bring theirs, below).
    if (!next.bands) {
      DesignProcessBands(-1);
      ResetProcessBands();
    }
  }
  // The bands of "Zero Latency" that ran on the input they missed take
  // over whole, at their factor: their record, their fades and what they
  // were bringing up to the present, then the settings as they stand.
  if (next.bands) {
    mBank.TakeBandsFrom(*next.bands);
    DesignProcessBands(-1);
  }
  DistributeLatency();
  mRunningSettings = next.settings;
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
  if (next->bands) {
    next->bands->SetMirrors(mMirrors);
    next->bands->DesignProcessBands(-1, next->factor);
  }
  mHanded = std::max(mHanded, next->generation);
  mIncoming = std::move(next);
  mSwitch.Start();
  // The dry signal turns to the new path's latency with the switch's own
  // crossfade (the same length, from the same block on: the same weights;
  // a band heard, once its listen there is primed).
  mIncomingLatency = LatencyOf(*mIncoming);
  mHeard.SetDryLatency(mIncomingLatency);
  // The builder watches it: made by the render call after the fade, or by
  // the builder if the blocks stop coming first.
  PostWake();
}

void EqualizerEngine::RunBlockEdge() {
  if (mIncoming && mSwitch.IsOver()) {
    EndSwitch(true);
    if (mListener) mListener->OnHandedOver(true);
  }
  if (mEdgeHook) mEdgeHook->AtBlockEdge();
  TakeStaged();
}

void EqualizerEngine::FinishSwitch() {
  if (mIncoming) EndSwitch(true);
}

void EqualizerEngine::EndSwitch(bool made) {
  mSwitch.Stop();
  if (made) TakeOver(*mIncoming, true);
  Retire(std::move(mIncoming));
  // A switch let go leaves the dry signal where the running path has it.
  if (!made) mHeard.SetDryLatency(mTotalLatency);
}

int EqualizerEngine::LatencyOf(const EngineHandOver& next) const {
  const OversamplingStage& converters = next.oversampling ? *next.oversampling : *mOversampling;
  const int firLatency = next.filterMode > 0 && next.pair ? next.pair->GetLatency() : 0;
  return ::CalcLatency(converters.GetConverterLatency(), next.factor, next.filterMode, firLatency,
                       kZeroLatencyDelay);
}

void EqualizerEngine::EndFades() {
  FinishSwitch();
  mBank.GetConvolution().EndFades();
  mBank.EndFades();
  // The output stages take their settings at the next block.
  mOutput.Restart();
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
  mHeard.SetDryLatency(mIncoming ? mIncomingLatency : mTotalLatency);
}

void EqualizerEngine::StartListen(double frequencyHz, double gainDb) { mOutput.StartListen(frequencyHz, gainDb); }

void EqualizerEngine::StopListen() { mOutput.StopListen(); }

void EqualizerEngine::ReadDelayed(int n, int offset, int k) {
  mHistory.ReadHeard(mTotalLatency, n, offset, k, mNumInputs, mDelayed[0], mDelayed[1]);
}

void EqualizerEngine::FeedPre(int nFrames) {
  // What lies before the input's start is silence nobody played: the
  // analyser is not fed it (it would blank the spectrum and drag its
  // average down).
  const int64_t start = mHistory.GetTime() - nFrames - mTotalLatency;
  const int first = static_cast<int>(std::clamp<int64_t>(-start, 0, nFrames));
  for (int offset = first; offset < nFrames; offset += kChunkFrames) {
    const int k = std::min(kChunkFrames, nFrames - offset);
    ReadDelayed(nFrames, offset, k);
    double* delayed[2] = {mDelayed[0], mDelayed[1]};
    Feed(mPreAnalyzer, delayed, mNumInputs, k);
  }
}

void EqualizerEngine::Meter(double** outputs, int nFrames) {
  if (!mMeters) return;
  const bool stereoOut = mNumOutputs >= 2;
  for (int offset = 0; offset < nFrames; offset += kChunkFrames) {
    const int k = std::min(kChunkFrames, nFrames - offset);
    ReadDelayed(nFrames, offset, k);
    mMeters->ProcessMeterBlocks(mDelayed[0], mDelayed[1], outputs[0] + offset,
                                stereoOut ? outputs[1] + offset : nullptr, k);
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
  const bool stereoOut = mNumOutputs >= 2;
  const double* in1 = inputs[mNumInputs >= 2 ? 1 : 0];
  for (int offset = 0; offset < nFrames; offset += kChunkFrames) {
    const int n = std::min(kChunkFrames, nFrames - offset);
    mIncoming->primer->Run(inputs[0] + offset, in1 + offset, mIncomingOut[0], mIncomingOut[1], n);
    mSwitch.Blend(outputs[0] + offset, stereoOut ? outputs[1] + offset : nullptr, mIncomingOut[0],
                  stereoOut ? mIncomingOut[1] : nullptr, n);
  }
}

bool EqualizerEngine::PathsChangeAsked(bool applied) {
  // The mirrors' bands are designed as they change; a new mode or factor
  // is asked when the mirrors leave what runs, and a switch that the edge
  // just began is heard from this block.
  const bool asked = mBandsChanged || (mAppliedBefore && !applied) || (mIncoming && !mSwitch.HasPlayed());
  mBandsChanged = false;
  mAppliedBefore = applied;
  return asked;
}

void EqualizerEngine::Play(double** inputs, double** outputs, int nFrames) {
  for (int c = 0; c < mNumInputs; ++c) ZeroNonFinite(inputs[c], nFrames);
  mHistory.Write(inputs[0], inputs[mNumInputs >= 2 ? 1 : 0], nFrames);
  if (mMirrors->hold == 0) FeedPre(nFrames);
  // A turn of the output stages asked with a change of the bands, or while
  // one is held back, waits for the bands' fade, which takes its shape
  // from the turn (mCue), and begins where that fade reaches the output.
  // The paths hold a change back while the mirrors ask for another path
  // than runs, or the bank has not faded to it (after a fade began in the
  // block, one asked after it: HoldsNewerChange).
  const bool applied = MirrorsAreApplied();
  const bool asked = PathsChangeAsked(applied);
  mOutput.Offer(mCue, asked, mBank.HoldsChange() || !applied, GetRunningFactor(),
                mOversampling->GetDownConverterDelay());
  RunFilterBank(inputs, outputs, nFrames);
  mOutput.Process(mHistory, mTotalLatency, mCue, mBank.HoldsChange() || !applied,
                  mBank.HoldsNewerChange() || !applied, outputs, nFrames);
  // The gains after the bank can still take input near the largest
  // double past it; nothing non-finite reaches the meters or the host,
  // and nothing its 32-bit floats cannot hold.
  mOutputGuard.LimitToFloat(outputs[0], mNumOutputs >= 2 ? outputs[1] : nullptr, nFrames);
  // Both meters at the end, together: the input meter reads the input as
  // late as the output, the output meter the final outputs.
  Meter(outputs, nFrames);
}

void EqualizerEngine::ProcessBlock(double** inputs, double** outputs, int nFrames) {
  RunBlockEdge();
  if (mHost && mHost->GetLatency() != mTotalLatency) mHost->SetLatency(mTotalLatency);
  ++mBlocksPlayed;
  const bool fadeHeard = IsFadeHeard();

  if (nFrames >= 1) {
    if (mNumInputs < 1 || mNumOutputs < 1) {
      // Nothing to filter: what outputs there are stay silent.
      for (int c = 0; c < mNumOutputs; ++c) std::memset(outputs[c], 0, sizeof(double) * static_cast<size_t>(nFrames));
    } else {
      // The history holds the largest block the engine was set up for
      // beside the longest latency.
      const int most = mBank.GetMaxHostBlock();
      if (nFrames <= most) {
        Play(inputs, outputs, nFrames);
      } else {
        for (int offset = 0; offset < nFrames; offset += most) {
          double* in[2] = {inputs[0] + offset, inputs[mNumInputs >= 2 ? 1 : 0] + offset};
          double* out[2] = {outputs[0] + offset, outputs[mNumOutputs >= 2 ? 1 : 0] + offset};
          Play(in, out, std::min(most, nFrames - offset));
        }
      }
    }
  }

  // The builder waits for the end of a fade it saw, or for this block, and
  // primes what the bands ask for.
  const BandPrimer& primer = mBank.GetZeroLatency().GetChange().GetPrimer();
  const bool primingAsked = primer.Asks() && primer.AskedSerial() != mPrimingAsked;
  if (primingAsked) mPrimingAsked = primer.AskedSerial();
  if (mWakeAtNextBlock || (fadeHeard && !IsFadeHeard()) || primingAsked) {
    mWakeAtNextBlock = false;
    PostWake();
  }

  if (mHost && mHost->IsDisplayRefreshSuspended()) return;
  mTiming.Advance(nFrames);
}
