#pragma once

// The plug-in as a host makes and sets it, for the benchmarks of what the
// host's calls cost the thread that makes them.

#include <memory>

#include "framework/containers/WDL_Mutex.h"
#include "plugin/controller/Brimlow.h"

// Made and reset at 48 kHz, ready to play.
inline std::unique_ptr<Brimlow> MakeResetPlug() {
  std::unique_ptr<Brimlow> plug(MakePlug());
  plug->SetSampleRate(48000.0);
  plug->Reset();
  return plug;
}

// A parameter set as the host's control path sets it: under the plug mutex.
inline void SetParamAsHost(Brimlow& plug, int idx, double value) {
  WDL_MutexLock lock(plug.GetMutex());
  plug.GetParam(idx)->Set(value);
  plug.OnParamChange(idx);
}
