#include <algorithm>

#include "graphics/IGraphics.h"
#include "plugin/controller/Brimlow.h"
#include "plugin/controller/MirrorRounding.h"
#include "plugin/engine/ParamIndex.h"
#include "plugin/engine/fir/FirImpulseBuilder.h"

namespace {

// A NaN on either side counts as a change, so a mirror that somehow holds
// one is always replaced.
bool Differs(double a, double b) { return !(a == b); }

// Clears the re-entrancy flag on every way out, an exception from an
// allocation included: a flag left set would turn every later change into
// a no-op.
class ReentryGuard {
 public:
  explicit ReentryGuard(bool& flag) : mFlag(flag) { mFlag = true; }
  ~ReentryGuard() { mFlag = false; }
  ReentryGuard(const ReentryGuard&) = delete;
  ReentryGuard& operator=(const ReentryGuard&) = delete;

 private:
  bool& mFlag;
};

}  // namespace

void Brimlow::OnParamChange(int paramIdx) {
  WDL_MutexLock lock(GetMutex());
  if (mInParamChange) return;
  {
    ReentryGuard guard(mInParamChange);
    mLatencyMoved = false;
    mBuildWanted = false;
    mBuildFresh = false;
    RedesignRequest request;

    if (paramIdx >= 0 && paramIdx < kNumParams) {
      // The controls follow every change that reaches the plug-in, from the
      // host as well: a control left at an old value would swallow a later
      // change made through it on the user's behalf (a control passes on
      // only values that differ from its own). A restore moves them all at
      // its end, in one pass.
      IGraphics* graphics = GetGUI();
      if (graphics && !mInParamBatch) graphics->SetParameterFromPlug(paramIdx, ParamValue(paramIdx), false);
      int band = 0, field = 0;
      if (SplitBandParamIndex(paramIdx, &band, &field)) {
        OnBandParamChange(band, field, request);
      } else {
        OnGlobalParamChange(paramIdx, request);
        mEditorNotes.params.set(static_cast<size_t>(paramIdx));
      }
    } else if (paramIdx == kScopeTag) {
      OnGraphEvent(request);
    } else if (paramIdx >= kFirstCommandTag && paramIdx <= kLastCommandTag) {
      OnCommandTag(paramIdx, request);
    }

    RedesignAfterChange(request);
    if (!mInParamBatch) ShowNotedIfEditorThread();
  }
  // The editor redraws its readouts at its next tick.
  mEngine.GetDisplayTiming().FlagRefresh();
}

double Brimlow::ParamValue(int paramIdx) const {
  const IParam* param = GetParam(paramIdx);
  return param ? param->Value() : 0.0;
}

// A change from another thread than the editor's is the host's, whatever
// the mouse last did; and the mouse record is the editor thread's own.
bool Brimlow::ChangedFromMouse() const {
  if (mInParamBatch || !EditorOnThisThread()) return false;
  const IMouseMod& mod = GetGUI()->mLastMouseMod;
  return mod.L || mod.R || mod.W;
}

bool Brimlow::ShiftHeld() const { return !mInParamBatch && EditorOnThisThread() && GetGUI()->mLastMouseMod.S; }

// The dispatch is the one writer of the mirrors; band edits store theirs
// the same way. The graph's edits reach no dispatch of their own (it is
// under way), so the note for the editor's copy of the bands is made here.
void Brimlow::StoreBandMirror(int band, int field, double value) {
  mEditorNotes.params.set(static_cast<size_t>(BandParamIndex(band, field)));
  const double rounded = MirrorRounding::BandField(field, value);
  switch (field) {
    case kBandActive: mMirrors.bandActive[band] = static_cast<int>(rounded); break;
    case kBandType: mMirrors.bandType[band] = static_cast<int>(rounded); break;
    case kBandChMode: mMirrors.bandChMode[band] = static_cast<int>(rounded); break;
    case kBandSlope: mMirrors.bandSlope[band] = static_cast<int>(rounded); break;
    case kBandGain: mMirrors.bandGain[band] = rounded; break;
    case kBandFreq: mMirrors.bandFreq[band] = rounded; break;
    case kBandQ: mMirrors.bandQ[band] = rounded; break;
    case kBandSolo: mMirrors.bandSolo[band] = static_cast<int>(rounded); break;
    default: break;
  }
}

double Brimlow::BandMirrorValue(int band, int field) const {
  switch (field) {
    case kBandActive: return mMirrors.bandActive[band];
    case kBandType: return mMirrors.bandType[band];
    case kBandChMode: return mMirrors.bandChMode[band];
    case kBandSlope: return mMirrors.bandSlope[band];
    case kBandGain: return mMirrors.bandGain[band];
    case kBandFreq: return mMirrors.bandFreq[band];
    case kBandQ: return mMirrors.bandQ[band];
    case kBandSolo: return mMirrors.bandSolo[band];
    default: return 0.0;
  }
}

void Brimlow::OnBandParamChange(int b, int field, RedesignRequest& request) {
  ParamMirrors& m = mMirrors;
  const double v = ParamValue(BandParamIndex(b, field));
  if (!Differs(MirrorRounding::BandField(field, v), BandMirrorValue(b, field))) return;
  StoreBandMirror(b, field, v);

  if (field == kBandSolo) {
    // A stored state may hold several soloed bands (the band menu solos one
    // alone): a restore keeps them all.
    if (m.bandSolo[b] == 1 && !mInParamBatch) {
      for (int other = 0; other < kNumBands; ++other) {
        if (other != b) SetBandField(other, kBandSolo, 0.0);
      }
    }
    // A FIR mode measures the chain again; "Zero Latency" picks the soloed
    // bands per block, and the redesign keeps the chain heard until now for
    // the fade to the new one.
    request.audioRedesign = true;
    return;
  }

  // Only this band is designed again: the redesign runs under the plug
  // mutex, and a host automating one band would otherwise have all twelve
  // designed at every point.
  request.band = b;
  if (field == kBandGain || field == kBandFreq || field == kBandQ) {
    // A drag moves the response without restarting the filters.
    request.audioRedesign = m.bandActive[b] != 0;
    request.displayRedesign = true;
    return;
  }

  // "Zero Latency" restarts only the band whose structure changed, and
  // fades from the chain as it was (FilterBank); the other bands go on.
  request.audioRedesign = field == kBandActive || m.bandActive[b] != 0;
  request.displayRedesign = true;
  if ((field == kBandActive || field == kBandChMode) && ChangedFromMouse()) SyncCurveSelection(b);
}

void Brimlow::ChangeOversampling() {
  const ParamMirrors& m = mMirrors;
  // The FIR length grows with the factor, so the reported latency of a
  // filter mode stays the same at every factor. The builder's buffers
  // already hold the longest length: nothing is reallocated.
  if (m.filterMode >= 1 && m.filterMode <= 6)
    mEngine.SetFirLength(FirImpulseBuilder::LengthFor(m.filterMode, m.osFactor));
  mEngine.RestartDisplayTiming();
  mMeters.SetMeterMode(m.mainMeterMode, mDspSampleRate);
  mMeters.SetClipLampTiming(mDspSampleRate);
  // The tail asks for the converters with the rest of the build, once.
  mBuildWanted = true;
  mBuildFresh = true;
  mLatencyMoved = true;
  FollowLatency();
}

void Brimlow::ChangeFilterMode() {
  const ParamMirrors& m = mMirrors;
  if (m.filterMode >= 1 && m.filterMode <= 6) {
    mEngine.SetFirLength(FirImpulseBuilder::LengthFor(m.filterMode, m.osFactor));
  }
  // A request like any other, "Zero Latency" too: the tail builds the
  // mode once, after the process banks are designed. One that returns to
  // the mode that runs drops whatever was being prepared for the one in
  // between.
  mBuildWanted = true;
  mBuildFresh = true;
}

void Brimlow::FollowLatency() { mEngine.DistributeLatency(); }

void Brimlow::RedesignAfterChange(const RedesignRequest& request) {
  if (mInParamBatch) {
    // A restore changes up to a hundred fields: what they invalidate is
    // redesigned once, at its end, for all of them.
    RedesignRequest& all = mBatchRequest;
    all.displayRedesign = all.displayRedesign || request.displayRedesign;
    all.audioRedesign = all.audioRedesign || request.audioRedesign;
    all.resetStates = all.resetStates || request.resetStates;
    all.band = -1;
    mBatchBuildWanted = mBatchBuildWanted || mBuildWanted;
    mBatchBuildFresh = mBatchBuildFresh || mBuildFresh;
    mBatchLatencyMoved = mBatchLatencyMoved || mLatencyMoved;
    return;
  }
  if (request.displayRedesign) {
    mEngine.DesignDisplayBands(request.band);
    mEditorNotes.bandHandles = true;
  }
  if (request.audioRedesign) {
    mEngine.DesignProcessBands(request.band);
    // While the audio plays on, the old path keeps its bands' state (a
    // reset there rings through the fade-out) until the hand-over brings
    // bands that ran at the new rate.
    if (request.resetStates && BuildsInPlace()) mEngine.ResetProcessBands();
    if (mMirrors.filterMode > 0) {
      mBuildWanted = true;
      mBuildFresh = mBuildFresh || request.resetStates;
    }
  }
  if (mBuildWanted) RequestBuild(mBuildFresh);
  ReportLatency();
}

void Brimlow::RequestBuild(bool fresh) {
  if (BuildsInPlace()) {
    mEngine.RebuildInPlace(fresh);
    if (mBuilder) mBuilder->Settled();
    return;
  }
  // Whichever thread asks, the render thread included: a block edge takes
  // the build, and waits for it only when the host renders offline.
  mBuilder->Request(fresh);
}

bool Brimlow::BuildsInPlace() const { return !mBuilder || mBlocksSinceStart == 0; }

void Brimlow::SettleBuild() {
  // A start: every fade ends (a switch under way is made), and whatever is
  // still to be built is built here, as a fresh start with these settings
  // would have it: heard from the first block without a fade, a new path
  // or mode run beforehand on the input it missed, so that nothing goes
  // silent that a fresh start does not. Nothing plays now (the output
  // stages wait for the next block), so what the builder stages is taken
  // whole at once, however it differs from what ran, and a band edit's
  // engines, which took over the running ones' input, are heard at once.
  // What was staged may have been made from a path the end of a switch
  // just replaced: it is built again.
  mEngine.EndFades();
  mEngine.DropStaged();
  if (mBuilder && mBuilder->Pending() && !mEngine.MirrorsAreApplied()) {
    mBuilder->AwaitBuilt();
    mEngine.TakeStaged();
    mEngine.EndFades();
  }
  if (mBuilder) mBuilder->Settled();
  ReportLatency();
}

void Brimlow::BeginParamBatch() {
  mInParamBatch = true;
  mBatchRequest = RedesignRequest();
  mBatchBuildWanted = false;
  mBatchBuildFresh = false;
  mBatchLatencyMoved = false;
}

void Brimlow::UpdateControlsAfterBatch() {
  if (IGraphics* graphics = GetGUI()) graphics->SetAllParametersFromPlug();
  mEditorNotes.allBandControls = true;
}

void Brimlow::EndParamBatch(bool controlsLater) {
  mInParamBatch = false;
  if (!controlsLater) UpdateControlsAfterBatch();
  // The tail once, as the last change of the batch would run it.
  mBuildWanted = mBatchBuildWanted;
  mBuildFresh = mBatchBuildFresh;
  mLatencyMoved = mBatchLatencyMoved;
  RedesignAfterChange(mBatchRequest);
  mBuildWanted = mBuildFresh = mLatencyMoved = false;
  // With the controls left for a second hold, the editor's work waits for
  // it too: this hold is the one a block waits for.
  if (!controlsLater) ShowNotedIfEditorThread();
}

void Brimlow::BuilderListener::OnHandedOver(bool latencyMoved) {
  // The latency the hand-over brought, to the host (a change under way
  // keeps its own flag for its tail).
  const bool moved = mPlug.mLatencyMoved;
  mPlug.mLatencyMoved = latencyMoved;
  mPlug.ReportLatency();
  mPlug.mLatencyMoved = moved;
}

void Brimlow::ReportLatency() {
  FollowLatency();
  // After a filter-mode or oversampling change the final latency, not the
  // one before the impulse was loaded.
  if (mLatencyMoved || mEngine.GetTotalLatency() != mTotalLatency) ApplyLatency();
  mEngine.UpdateHostLatency(mEngine.GetTotalLatency());
}
