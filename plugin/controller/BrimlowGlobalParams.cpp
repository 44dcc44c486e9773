#include <algorithm>
#include <cmath>

#include "editor/display/IScope.h"
#include "plugin/controller/Brimlow.h"
#include "plugin/controller/MirrorRounding.h"
#include "plugin/engine/ParamIndex.h"

using MirrorRounding::Enum;

double Brimlow::GuiScaleOfIndex(int index) {
  switch (index) {
    case 0: return kGuiScaleMin;
    case 1: return 0.75;
    case 3: return 1.25;
    case 4: return 1.5;
    case 5: return 1.75;
    case 6: return kGuiScaleMax;
    default: return kGuiScaleDefault;
  }
}

double Brimlow::LimitedGuiScale(int index) const {
  return std::clamp(GuiScaleOfIndex(index), mMinGUIScale, mMaxGUIScale);
}

void Brimlow::SetGuiScaleIndex(int index) {
  if (index == mMirrors.guiScaleIdx) return;
  mMirrors.guiScaleIdx = index;
  const double scale = LimitedGuiScale(index);
  mGUIScaleX = scale;
  mGUIScaleY = scale;
  // The editor timer resizes the window; a parameter change may come from
  // any thread, and only the GUI thread may touch the window.
  mGUIResizePending = true;
}

void Brimlow::OnGlobalParamChange(int paramIdx, RedesignRequest& request) {
  ParamMirrors& m = mMirrors;
  const double v = ParamValue(paramIdx);
  switch (paramIdx) {
    case kParamGUIScale: SetGuiScaleIndex(Enum(v)); return;
    case kParamOSMode: {
      const int mode = Enum(v);
      const int factor = mode == 2 ? 4 : mode == 1 ? 2 : 1;
      if (factor == m.osFactor) return;
      m.osFactor = factor;
      ChangeOversampling();
      // Every filter runs at a new rate: its state means nothing there.
      request.audioRedesign = true;
      request.displayRedesign = true;
      request.resetStates = true;
      return;
    }
    case kParamAB: m.abEnabled = Enum(v); return;
    case kParamFilterMode: {
      const int mode = Enum(v);
      if (mode != m.filterMode) {
        m.filterMode = mode;
        ChangeFilterMode();
        // What the analysers hold was heard at the old latency.
        if (mPreAnalyzer) ResetAnalyzer(*mPreAnalyzer);
        if (mPostAnalyzer) ResetAnalyzer(*mPostAnalyzer);
        request.audioRedesign = true;
        request.displayRedesign = true;
        mLatencyMoved = true;
      }
      // Also for the value it already has (a state load sends every
      // parameter): the latency is taken afresh.
      FollowLatency();
      return;
    }
    default: OnDisplayParamChange(paramIdx, v); return;
  }
}

void Brimlow::CopyCurveFlagsToScope() {
  if (!mScope) return;
  std::copy(mMirrors.showCurve, mMirrors.showCurve + 5, mScope->mShowCurve);
}

void Brimlow::CopyAnalyzerFlagsToScope() {
  if (!mScope) return;
  mScope->mShowMax = mMirrors.showMax == 1;
  mScope->mShowRunning = mSmoothedMode != 0;
  mScope->mShowAverage = mAverageMode != 0;
  mScope->mAttackMs = mAnalyzerAttackMs;
  mScope->mFrameRate = mGuiFps;
}

// The mirrors and what stands behind them (analysers, meters, the loudness
// match); what the editor shows of them is ShowDisplayParam's.
void Brimlow::OnDisplayParamChange(int paramIdx, double v) {
  ParamMirrors& m = mMirrors;
  const int e = Enum(v);
  switch (paramIdx) {
    case kParamFScale: m.fScalePercent = v; break;
    case kParamFOffset: m.fOffsetPercent = v; break;
    case kParamGScale: m.gScalePercent = v; break;
    case kParamDBOffset: m.dbOffsetDb = MirrorRounding::Tenth(v); break;
    case kParamSpectrumSlope: m.spectrumSlope = v; break;
    case kParamPreFilterSpectrum: m.preFilterSpectrum = e; break;
    case kParamPostFilterSpectrum: m.postFilterSpectrum = e; break;
    case kParamHold: m.hold = e; break;
    case kParamAnalyzerMode:
      if (e == m.analyzerMode) break;
      m.analyzerMode = e;
      // A spectrum of another channel would blend into the old one.
      if (mPreAnalyzer) ResetAnalyzer(*mPreAnalyzer);
      if (mPostAnalyzer) ResetAnalyzer(*mPostAnalyzer);
      break;
    case kParamPhase: m.phase = e; break;
    case kParamOutputGain: m.outputGainDb = v; break;
    case kParamShowReference: m.showReference = e; break;
    case kParamRefAGV: m.refAGVDb = MirrorRounding::Tenth(v); break;
    case kParamAnalyzerShowGrid: m.analyzerShowGrid = e; break;
    case kParamAnalyzerSpeed:
      // Whole milliseconds, to the nearest: a host value such as 1000 can
      // come back from its normalised form as 999.9999999.
      m.analyzerSpeedMs = std::floor(v + 0.5);
      ApplyAnalyzerSpeed();
      break;
    case kParamShowAddEQCurves: m.showAddEQCurves = e; break;
    case kParamShowMusicalNote: m.showMusicalNote = e; break;
    case kParamEQCheatSheet: m.eqCheatSheet = e; break;
    case kParamLargeScope: m.largeScope = e; break;
    case kParamLinkEQ: m.linkEQ = e; break;
    case kParamEQScale: m.eqScalePercent = v; break;
    case kParamShowCurveAll:
    case kParamShowCurveLeft:
    case kParamShowCurveRight:
    case kParamShowCurveMid:
    case kParamShowCurveSide: {
      const int curve = paramIdx - kParamShowCurveAll;
      m.showCurve[curve] = e;
      // Shift-click shows this curve alone.
      if (ShiftHeld()) {
        ClearCurveSelection();
        m.showCurve[curve] = Enum(SetParameterForUser(paramIdx, 1.0));
      }
      break;
    }
    case kParamSmoothSpectrumCurve: m.smoothSpectrumCurve = e; break;
    case kParamShowOnlySelectedCurve:
      m.showOnlySelectedCurve = e;
      if (ChangedFromMouse()) SyncCurveSelection(-1);
      break;
    case kParamShowMax: m.showMax = e; break;
    case kParamHiResAnalyzer:
      m.hiResAnalyzer = e;
      ReconfigureAnalyzers(e != 0);
      break;
    case kParamFrequencyTracking: m.frequencyTracking = e; break;
    case kParamSpectrogramMode: m.spectrogramMode = e; break;
    case kParamPredictivePostSpectrum: m.predictivePostSpectrum = e; break;
    case kParamDeltaSpectrum: m.deltaSpectrum = e; break;
    case kParamMainMeterMode:
      m.mainMeterMode = e;
      mMeters.SetMeterMode(e, mDspSampleRate);
      break;
    case kParamMainMeterChannelMode:
      m.mainMeterChannelMode = e;
      mMeters.SetChannelMode(e);
      mMeters.SetMeterMode(m.mainMeterMode, mDspSampleRate);
      break;
    case kParamDAVILiteMode:
      m.daviLiteMode = e;
      mLoudnessMatcher.SetLoudnessMatchMode(e, mDspSampleRate);
      break;
    case kParamToggleTooltips: m.toggleTooltips = e; break;
    default: break;
  }
}
