#include "editor/EditorLayout.h"
#include "editor/display/IScope.h"
#include "graphics/IGraphics.h"
#include "plugin/controller/Brimlow.h"
#include "plugin/engine/ParamIndex.h"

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

void Brimlow::ShowDisplayParam(int paramIdx) {
  const ParamMirrors& m = mMirrors;
  IScope* scope = mScope;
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
    case kParamPreFilterSpectrum:
      if (scope) scope->mShowPre = m.preFilterSpectrum;
      break;
    case kParamPostFilterSpectrum:
      if (scope) scope->mShowPost = m.postFilterSpectrum;
      break;
    case kParamAnalyzerMode:
      if (scope) scope->mAnalyzerChannel = m.analyzerMode;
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
    case kParamAnalyzerShowGrid:
      if (scope) scope->mShowGrid = m.analyzerShowGrid;
      break;
    case kParamAnalyzerSpeed:
    case kParamShowMax: CopyAnalyzerFlagsToScope(); break;
    case kParamShowAddEQCurves:
      if (scope) scope->mShowAddCurves = m.showAddEQCurves;
      break;
    case kParamShowMusicalNote:
      if (scope) scope->mShowNote = m.showMusicalNote;
      break;
    case kParamEQCheatSheet:
      if (scope) scope->mCheatSheet = m.eqCheatSheet;
      break;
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
    case kParamSmoothSpectrumCurve:
      if (scope) scope->mSmoothMode = m.smoothSpectrumCurve;
      break;
    case kParamHiResAnalyzer:
      // The analysers were set up again: other points, other bins.
      HandOverDisplayData();
      CopyAnalyzerFlagsToScope();
      break;
    case kParamFrequencyTracking:
      if (scope) scope->mFreqTracking = m.frequencyTracking;
      break;
    case kParamSpectrogramMode:
      if (scope) scope->mSpectrogramMode = m.spectrogramMode;
      break;
    case kParamPredictivePostSpectrum:
      if (scope) scope->mPredictivePost = m.predictivePostSpectrum;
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
