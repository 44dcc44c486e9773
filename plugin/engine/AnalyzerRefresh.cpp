/*
 * Refreshes the pre analyser, and the post analyser only when it is measured, in three steps: take
 * frames under the plug mutex, analyse without the lock, then publish under it again.
 */
#include "plugin/engine/AnalyzerRefresh.h"

#include "framework/containers/WDL_Mutex.h"
#include "plugin/engine/SpectrumAnalyzer.h"

namespace {

// A missing mirror reads as 0.
int32_t Mirror(const int32_t* value) { return value ? *value : 0; }

bool PostMeasured(const AnalyzerRefresh& r) {
  return r.postAnalyzer && Mirror(r.predictivePostSpectrum) == 0 && Mirror(r.postFilterSpectrum) == 1;
}

}  // namespace

void UpdateAnalyzers(const AnalyzerRefresh& refresh, WDL_Mutex* plugMutex) {
  SpectrumAnalyzer* taken[2] = {nullptr, nullptr};
  {
    WDL_MutexLock lock(plugMutex);
    if (Mirror(refresh.analyzerHold) != 0) return;
    taken[0] = refresh.preAnalyzer;
    if (PostMeasured(refresh)) taken[1] = refresh.postAnalyzer;
    for (SpectrumAnalyzer* a : taken) {
      if (a) a->TakeFrames();
    }
  }
  for (SpectrumAnalyzer* a : taken) {
    if (!a) continue;
    a->AnalyzeTakenFrames();
    if (a->CaptureSpectra()) a->UpdateDisplayCurves();
  }
  WDL_MutexLock lock(plugMutex);
  // Hold is read again, since it may have turned on while the lock was released.
  const bool keep = Mirror(refresh.analyzerHold) == 0;
  for (SpectrumAnalyzer* a : taken) {
    if (a) a->PublishCurves(keep);
  }
}
