/*
 * Builds the hand-over for a path switch: it copies the mirrors, sets the path for the new mode
 * and factor, builds a FIR path when the mode asks for one, then primes the new path with the tail
 * of the engine's input history so it starts with the input it missed.
 */
#include "plugin/engine/SwitchPreparer.h"

#include <algorithm>

#include "plugin/engine/EqualizerEngine.h"
#include "plugin/engine/FirImpulseBuilder.h"
#include "plugin/engine/PathPrimer.h"

std::unique_ptr<EngineHandOver> SwitchPreparer::Prepare(const EqualizerEngine& engine, const ParamMirrors& mirrors) {
  auto next = std::make_unique<EngineHandOver>();
  next->settings = mirrors;
  const int factor = mirrors.Factor();
  const int mode = mirrors.filterMode;
  const double rate = engine.GetSampleRate();
  const int block = engine.GetBlockSize();
  const int maxHostBlock = engine.GetFilterBank().GetMaxHostBlock();
  next->SetPath(mode, factor, engine.GetRunningFactor(), rate, block);
  // Modes 1 to 6 get a FIR path with a fresh impulse builder and convolver pair; other modes build
  // none here.
  if (mode >= 1 && mode <= 6) {
    auto impulse = std::make_unique<FirImpulseBuilder>();
    impulse->Init();
    // A new path: its engines start from rest and are run on the input
    // they missed.
    next->realign = true;
    next->MakeFirPath(mirrors, rate, maxHostBlock, std::move(impulse), mFirst, mSecond,
                      std::make_unique<ConvolverPair>());
  }
  next->primer = std::make_unique<PathPrimer>();
  PathPrimer& primer = *next->primer;
  primer.Begin(*next, mirrors, rate, block, maxHostBlock, engine.GetNumInputs(), engine.GetNumOutputs());
  const InputHistory& history = engine.GetHistory();
  for (WDL_TypedBuf<double>& buf : mHistoryCopy) buf.Resize(PathPrimer::kMaxFeed, false);
  // Feeding starts at the later of the oldest frame held and primer.Needed() frames back: at time
  // 10000, with 4000 needed and 8000 the oldest held, 2000 frames are fed.
  for (int64_t at = std::max(history.OldestHeld(), history.GetTime() - primer.Needed()); at < history.GetTime();) {
    const int n = static_cast<int>(std::min<int64_t>(PathPrimer::kMaxFeed, history.GetTime() - at));
    // A failed copy ends the priming with what was already fed.
    if (!history.Copy(at, n, mHistoryCopy[0].Get(), mHistoryCopy[1].Get())) break;
    primer.Feed(mHistoryCopy[0].Get(), mHistoryCopy[1].Get(), n);
    at += n;
  }
  return next;
}
