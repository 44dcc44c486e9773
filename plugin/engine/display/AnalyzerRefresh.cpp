/*
 * Runs the display's analyser refresh in three phases: under the plug mutex it picks the pre
 * analyser and, only when the measured post spectrum is shown, the post one, and copies their
 * queued frames; outside the lock it analyses them and builds curves; under the lock again it
 * publishes them.
 */
#include "plugin/engine/display/AnalyzerRefresh.h"

#include "framework/containers/WDL_Mutex.h"
#include "plugin/engine/display/SpectrumAnalyzer.h"

namespace {

int32_t Mirror(const int32_t* value) { return value ? *value : 0; }

bool PostMeasured(const AnalyzerRefresh& r) {
  return r.postAnalyzer && Mirror(r.predictivePostSpectrum) == 0 && Mirror(r.postFilterSpectrum) == 1;
}

}  // namespace

void UpdateAnalyzers(const AnalyzerRefresh& refresh, WDL_Mutex* plugMutex) {
  SpectrumAnalyzer* taken[2] = {nullptr, nullptr};
  // The room for the frames is made outside the lock: a second round only
  // after a new rate made an input ring longer.
  for (int round = 0;; ++round) {
    int ring[2] = {0, 0};
    {
      WDL_MutexLock lock(plugMutex);
      // With Hold on, nothing is taken or published; the return also releases the lock.
      if (Mirror(refresh.analyzerHold) != 0) return;
      taken[0] = refresh.preAnalyzer;
      taken[1] = PostMeasured(refresh) ? refresh.postAnalyzer : nullptr;
      bool fits = true;
      for (int i = 0; i < 2; ++i) {
        if (taken[i] && !taken[i]->StagingFits()) {
          fits = false;
          ring[i] = taken[i]->RingLength();
        }
      }
      // A second round takes the frames even if staging still does not fit, so the loop runs at
      // most twice.
      if (fits || round > 0) {
        for (SpectrumAnalyzer* a : taken) {
          if (a) a->TakeFrames();
        }
        break;
      }
    }
    for (int i = 0; i < 2; ++i) {
      if (ring[i] > 0) taken[i]->ReserveStaging(ring[i]);
    }
  }
  for (SpectrumAnalyzer* a : taken) {
    if (!a) continue;
    a->AnalyzeTakenFrames();
    if (a->CaptureSpectra()) a->UpdateDisplayCurves();
  }
  WDL_MutexLock lock(plugMutex);
  const bool keep = Mirror(refresh.analyzerHold) == 0;
  for (SpectrumAnalyzer* a : taken) {
    if (a) a->PublishCurves(keep);
  }
}
