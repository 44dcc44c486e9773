#pragma once

#include <memory>

#include "framework/containers/WDL_TypedBuf.h"
#include "plugin/engine/BandFilter.h"
#include "plugin/engine/EngineHandOver.h"
#include "plugin/engine/ParamMirrors.h"

class EqualizerEngine;

// Makes a switch of path (another factor, to or from "Zero Latency", FIR
// engines of another length) on the thread that plays the blocks, when
// that thread makes the change itself (an offline render whose host
// automates between blocks): the
// same hand-over the builder makes, its new path run through PathPrimer on
// the engine's input history up to the present, ready for BeginSwitch.
// Nothing waits for it in real time, so it allocates and takes its time,
// under the plug mutex the change already holds.
class SwitchPreparer {
 public:
  // The mirrors' path, primed to the engine's present. Allocates.
  std::unique_ptr<EngineHandOver> Prepare(const EqualizerEngine& engine, const ParamMirrors& mirrors);

 private:
  // The impulse design's scratch bands, kept from one switch to the next.
  BandFilter mFirst[kNumBands];
  BandFilter mSecond[kNumBands];
  WDL_TypedBuf<double> mHistoryCopy[2];
};
