// What one automation point from the host costs the thread that sets it: the
// plug mutex is held for all of it (the mirrors, the band's designs for
// every bank, the editor's controls). In "Zero Latency", where no build
// follows, at 1x and 4x; the band's gain moves between two values so that
// every point designs.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/HostCalls.h"
#include "plugin/engine/ParamIndex.h"
#include "tests/plugin/controller/ScopedDataHome.h"

namespace {

void BM_HostBandGainPoint(benchmark::State& state) {
  ScopedDataHome home;
  std::unique_ptr<Brimlow> plug = MakeResetPlug();
  SetParamAsHost(*plug, kParamOSMode, static_cast<double>(state.range(0)));
  for (int b = 0; b < kNumBands; ++b) SetParamAsHost(*plug, BandParamIndex(b, kBandActive), 1.0);
  const int gain = BandParamIndex(5, kBandGain);
  double value = 3.0;
  for (auto _ : state) {
    value = -value;
    SetParamAsHost(*plug, gain, value);
  }
}

}  // namespace

// OS Mode ("Off" 0, "4x" 2).
BENCHMARK(BM_HostBandGainPoint)->ArgName("os")->Arg(0)->Arg(2)->Unit(benchmark::kMicrosecond);
