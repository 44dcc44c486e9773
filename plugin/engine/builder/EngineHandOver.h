#pragma once

#include <cstdint>
#include <memory>

#include "plugin/engine/ParamMirrors.h"
#include "plugin/engine/fir/ConvolverPair.h"
#include "plugin/engine/fir/FirImpulseBuilder.h"
#include "plugin/engine/path/FilterBank.h"
#include "plugin/engine/path/OversamplingStage.h"

class PathPrimer;

// What a change brings the engine, made away from the audio thread (see
// EngineBuilder) for the settings of one moment, and handed over under the
// plug mutex by EqualizerEngine::TakeOver, which swaps each object in and
// leaves the one it replaced in its place here, to be freed (or run on
// beside the new one, for a fade) away from the audio thread too. A switch
// of path is handed over whole instead (EqualizerEngine::BeginSwitch): the
// engine runs it beside its own path for the crossfade, and at the block
// edge after the fade the swaps are made and the hand-over, holding what
// it replaced, goes to the engine's retired list for the builder to free.
struct EngineHandOver {
  EngineHandOver();
  ~EngineHandOver();
  EngineHandOver(const EngineHandOver&) = delete;
  EngineHandOver& operator=(const EngineHandOver&) = delete;

  // The path it brings: filterMode at factor, with converters for a factor
  // that is not the running one, started as if they had been running on
  // silence (taking over while the audio plays, the new path is heard
  // after their latency rather than after their start-up). Allocates.
  void SetPath(int mode, int pathFactor, int runningFactor, double sampleRate, int blockSize);
  // The FIR path of filterMode at factor for the mirrors: `impulse` built
  // (first and second: its scratch bands), `pair` loaded with it to follow
  // a running pair of its layout, or emptied to start from rest when
  // realign is set; both kept here. Allocates.
  void MakeFirPath(const ParamMirrors& mirrors, double sampleRate, int maxHostBlock,
                   std::unique_ptr<FirImpulseBuilder> builder, BandFilter* first, BandFilter* second,
                   std::unique_ptr<ConvolverPair> engines);

  // The change it brings: the builder's generation of the request it was
  // made for, and the settings it was made from.
  uint64_t generation = 0;
  ParamMirrors settings;
  // The filter mode and factor it runs.
  int filterMode = 0;
  int factor = 1;
  // Converters for a new factor (or, on a switch of path, new ones run on
  // the input the path missed); null keeps the running ones.
  std::unique_ptr<OversamplingStage> oversampling;
  // In a FIR mode: the engines, loaded with `impulse`'s responses, and
  // whether they start apart from the running engines' input (a new mode,
  // factor or layout: from silence, or run on the input they missed on a
  // switch of path) rather than go on from it (a band edit).
  std::unique_ptr<ConvolverPair> pair;
  std::unique_ptr<FirImpulseBuilder> impulse;
  bool realign = false;
  // A switch of path to "Zero Latency": bands run on the input the path
  // missed, whose state the engine's bands take.
  std::unique_ptr<FilterBank> bands;
  // A switch of path: what ran the new path on the input it missed, and
  // runs it on for the crossfade (it points into this hand-over's objects).
  std::unique_ptr<PathPrimer> primer;
  // The engine's list of hand-overs it is done with (RetiredList).
  std::unique_ptr<EngineHandOver> nextRetired;
};
