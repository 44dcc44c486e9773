/*
 * Builds a hand-over's new converters, set up and primed, and, unless a path already runs, its dry
 * delay rings, flagging them made.
 */
#include "plugin/engine/EngineHandOver.h"

#include <algorithm>

#include "plugin/engine/ConvolutionStage.h"
#include "plugin/engine/PathPrimer.h"

EngineHandOver::EngineHandOver() = default;
EngineHandOver::~EngineHandOver() = default;

void EngineHandOver::MakeConverters(double sampleRate, int blockSize, int factor) {
  oversampling = std::make_unique<OversamplingStage>();
  oversampling->Setup(sampleRate, blockSize, factor);
  // Primes at least one frame, even for a zero or negative blockSize.
  oversampling->Prime(std::max(1, blockSize));
}

void EngineHandOver::MakeDryRingsUnless(bool running) {
  if (running) return;
  ConvolutionStage::MakeDryRings(dry);
  dryMade = true;
}
