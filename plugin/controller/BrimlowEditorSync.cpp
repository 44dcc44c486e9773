#include <cstdint>

#include "editor/EditorLayout.h"
#include "editor/display/IScope.h"
#include "graphics/IGraphics.h"
#include "plugin/controller/Brimlow.h"
#include "plugin/engine/ParamIndex.h"

namespace {

// The display switches the graph takes as the parameter stands, nothing
// more to do for them.
struct GraphSwitch {
  int param;
  int ParamMirrors::*mirror;
  int32_t IScope::*field;
};

constexpr GraphSwitch kGraphSwitches[] = {
    {kParamPreFilterSpectrum, &ParamMirrors::preFilterSpectrum, &IScope::mShowPre},
    {kParamPostFilterSpectrum, &ParamMirrors::postFilterSpectrum, &IScope::mShowPost},
    {kParamAnalyzerMode, &ParamMirrors::analyzerMode, &IScope::mAnalyzerChannel},
    {kParamAnalyzerShowGrid, &ParamMirrors::analyzerShowGrid, &IScope::mShowGrid},
    {kParamShowAddEQCurves, &ParamMirrors::showAddEQCurves, &IScope::mShowAddCurves},
    {kParamShowMusicalNote, &ParamMirrors::showMusicalNote, &IScope::mShowNote},
    {kParamEQCheatSheet, &ParamMirrors::eqCheatSheet, &IScope::mCheatSheet},
    {kParamSmoothSpectrumCurve, &ParamMirrors::smoothSpectrumCurve, &IScope::mSmoothMode},
    {kParamFrequencyTracking, &ParamMirrors::frequencyTracking, &IScope::mFreqTracking},
    {kParamSpectrogramMode, &ParamMirrors::spectrogramMode, &IScope::mSpectrogramMode},
    {kParamPredictivePostSpectrum, &ParamMirrors::predictivePostSpectrum, &IScope::mPredictivePost},
};

const GraphSwitch* FindGraphSwitch(int paramIdx) {
  for (const GraphSwitch& s : kGraphSwitches) {
    if (s.param == paramIdx) return &s;
  }
  return nullptr;
}

}  // namespace

// What a change shows in the editor, taken from the mirrors on the editor's
// thread. The parameter-change handlers only set the mirrors and what
// stands behind them, on whichever thread the change comes; the editor
// shows the noted changes here, at once on its own thread, else at its
// timer's next tick.

bool Brimlow::EditorOnThisThread() const {
  const IGraphics* graphics = GetGUI();
  return graphics && graphics->OnGuiThread();
}

void Brimlow::ShowNotedIfEditorThread() {
  if (EditorOnThisThread()) ShowNotedInEditor();
}

void Brimlow::ShowNotedInEditor() {
  WDL_MutexLock lock(GetMutex());
  if (!mEditorNotes.Any()) return;
  EditorNotes notes = mEditorNotes;
  mEditorNotes = EditorNotes();
  IGraphics* graphics = GetGUI();
  if (!graphics) return;
  // The hand-over takes the bands with the rest and places the handles.
  if (notes.displayData) HandOverDisplayData();
  else mShown.TakeBands(mMirrors);
  for (int idx = 0; idx < kNumParams; ++idx) {
    if (notes.params.test(static_cast<size_t>(idx))) ShowParamInEditor(idx);
  }
  if (notes.allBandControls) UpdateAllBandControls();
  if (notes.fps) {
    const int fps = IsDisplayRefreshSuspended() ? static_cast<int>(mGuiFps / 10.0) : static_cast<int>(mGuiFps);
    graphics->UpdateFPS(fps);
  }
  if (mScope && notes.bandHandles) mScope->UpdateBandHandles();
}

void Brimlow::ShowParamInEditor(int paramIdx) {
  int band = 0, field = 0;
  if (SplitBandParamIndex(paramIdx, &band, &field)) {
    // Solo greys nothing; the graph takes every band's values anyway.
    if (field != kBandSolo) UpdateBandControls(band, mMirrors.bandType[band]);
    return;
  }
  switch (paramIdx) {
    case kParamGUIScale: break;  // the timer resizes (OnGUIIdle)
    case kParamOSMode:
    case kParamFilterMode: UpdateAllBandControls(); break;
    case kParamAB:
      if (mScope) mScope->mAB = mMirrors.abEnabled;
      break;
    default: ShowDisplayParam(paramIdx); break;
  }
}

void Brimlow::CopyGraphSwitchesToScope() {
  if (!mScope) return;
  for (const GraphSwitch& s : kGraphSwitches) mScope->*s.field = mMirrors.*s.mirror;
}

void Brimlow::ShowDisplayParam(int paramIdx) {
  const ParamMirrors& m = mMirrors;
  IScope* scope = mScope;
  if (const GraphSwitch* s = FindGraphSwitch(paramIdx)) {
    if (scope) scope->*s->field = m.*s->mirror;
    return;
  }
  switch (paramIdx) {
    case kParamFScale:
      if (scope) scope->mFreqZoom = m.fScalePercent / 100.0;
      RecomputeFrequencyRange();
      break;
    case kParamFOffset:
      if (scope) scope->mFreqOffset = m.fOffsetPercent / 100.0;
      RecomputeFrequencyRange();
      break;
    case kParamGScale:
      if (scope) {
        scope->SetGainScale(m.gScalePercent / 100.0);
        if (m.linkEQ) ApplyEQScale(m.gScalePercent / 100.0);
      }
      break;
    case kParamDBOffset:
      // A higher offset lifts the curves, so the range shown moves down.
      if (scope) scope->mSpecDbOffset = -m.dbOffsetDb;
      RecomputeAxisRanges();
      break;
    case kParamSpectrumSlope:
      if (scope) scope->mSlope = m.spectrumSlope;
      break;
    case kParamShowReference:
      if (scope) scope->mShowReference = m.showReference;
      EditorLayout::UpdateViewLayout(this);
      break;
    case kParamRefAGV:
      if (scope) {
        scope->mRefGain = m.refAGVDb;
        RecomputeAxisRanges();
      }
      break;
    case kParamAnalyzerSpeed:
    case kParamShowMax: CopyAnalyzerFlagsToScope(); break;
    case kParamLargeScope:
    case kParamMainMeterChannelMode: EditorLayout::UpdateViewLayout(this); break;
    case kParamLinkEQ:
      if (scope) {
        scope->SetGainScale(m.gScalePercent / 100.0);
        ApplyEQScale((m.linkEQ ? m.gScalePercent : m.eqScalePercent) / 100.0);
      }
      EditorLayout::UpdateViewLayout(this);
      break;
    case kParamEQScale:
      if (scope && !m.linkEQ) ApplyEQScale(m.eqScalePercent / 100.0);
      break;
    case kParamShowCurveAll:
    case kParamShowCurveLeft:
    case kParamShowCurveRight:
    case kParamShowCurveMid:
    case kParamShowCurveSide: CopyCurveFlagsToScope(); break;
    case kParamHiResAnalyzer:
      // The analysers were set up again: other points, other bins.
      HandOverDisplayData();
      CopyAnalyzerFlagsToScope();
      break;
    case kParamDeltaSpectrum:
      if (scope) scope->mShowDelta = m.deltaSpectrum == 1;
      break;
    case kParamToggleTooltips:
      if (IGraphics* graphics = GetGUI()) {
        graphics->mShowTooltips = m.toggleTooltips != 0;
        if (m.toggleTooltips != 0) graphics->mTooltipsActive = true;
      }
      break;
    default: break;
  }
}
