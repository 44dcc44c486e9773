#include "plugin/engine/builder/EngineHandOver.h"

#include <algorithm>

#include "plugin/engine/path/PathPrimer.h"

EngineHandOver::EngineHandOver() = default;
EngineHandOver::~EngineHandOver() = default;

void EngineHandOver::SetPath(int mode, int pathFactor, int runningFactor, double sampleRate, int blockSize) {
  filterMode = mode;
  factor = pathFactor;
  if (factor == runningFactor) return;
  oversampling = std::make_unique<OversamplingStage>();
  oversampling->Setup(sampleRate, blockSize, factor);
  oversampling->Prime(std::max(1, blockSize));
}

void EngineHandOver::MakeFirPath(const ParamMirrors& mirrors, double sampleRate, int maxHostBlock,
                                 std::unique_ptr<FirImpulseBuilder> builder, BandFilter* first, BandFilter* second,
                                 std::unique_ptr<ConvolverPair> engines) {
  const double rate = factor * sampleRate;
  builder->Build(first, second, mirrors, FirImpulseBuilder::LengthFor(filterMode, factor), filterMode, rate, rate);
  // A spare pair ran on the same input until the fade that gave it back
  // ended: following the running pair, it keeps the input spectra that
  // input still matches.
  engines->LoadToFollow(*builder, filterMode, maxHostBlock * factor);
  if (realign) engines->Reset();
  pair = std::move(engines);
  impulse = std::move(builder);
}
