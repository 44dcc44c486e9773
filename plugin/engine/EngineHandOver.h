#pragma once

#include <memory>

#include "plugin/engine/ConvolverPair.h"
#include "plugin/engine/DelayRing.h"
#include "plugin/engine/FilterBank.h"
#include "plugin/engine/FirImpulseBuilder.h"
#include "plugin/engine/OversamplingStage.h"

// What a change brings the engine, made away from the audio thread (see
// EngineBuilder) for the settings of one moment, and handed over under the
// plug mutex by EqualizerEngine::TakeOver, which swaps each object in and
// leaves the one it replaced in its place here, to be freed (or run on
// beside the new one, for a fade) away from the audio thread too.
struct EngineHandOver {
  // The filter mode and factor it runs.
  int filterMode = 0;
  int factor = 1;
  // Converters for a new factor; null keeps the running ones.
  std::unique_ptr<OversamplingStage> oversampling;
  // In a FIR mode: the engines, loaded with `impulse`'s responses, and
  // whether they start from silence (a new mode, factor or layout) rather
  // than go on from the running engines' input (a band edit).
  std::unique_ptr<ConvolverPair> pair;
  std::unique_ptr<FirImpulseBuilder> impulse;
  bool realign = false;
  // A switch of path: "Zero Latency"'s bands, run on the input the path
  // missed (the engine takes their state), and whether the new path was
  // run so (it is heard whole at once and fades in from silence).
  std::unique_ptr<FilterBank> bands;
  bool primed = false;
  // Pairs a fade was done with, brought back to be freed.
  std::unique_ptr<ConvolverPair> retired[3];
  // The dry delay's rings, when the FIR path has none yet.
  DelayRing dry[2];
  bool dryMade = false;
};
