// What a band edit in a FIR mode costs the builder thread after the new
// responses are made: the new pair handed the running pair's recent input
// and rebuilt from it at one moment (CopyInput and ResumeAt), in each
// length at 1x, 2x and 4x, with every band on both channels (the usual
// automation: the mid/side engine a plain delay) or spread over every
// channel mode (both engines convolve). The impulse build and the loads
// are left out: they are the same whatever the take-over does.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/DecayingNoise.h"
#include "plugin/engine/ParamMirrors.h"
#include "plugin/engine/bands/BandFilter.h"
#include "plugin/engine/fir/ConvolverPair.h"
#include "plugin/engine/fir/FirImpulseBuilder.h"

namespace {

constexpr double kRate = 48000.0;

ParamMirrors Bells(bool everyChannelMode) {
  ParamMirrors m;
  for (int b = 0; b < kNumBands; ++b) {
    m.bandActive[b] = 1;
    m.bandType[b] = 0;
    m.bandChMode[b] = everyChannelMode ? b % 5 : 0;
    m.bandGain[b] = b % 2 ? -4.0 : 5.0;
    m.bandQ[b] = 1.2;
    m.bandFreq[b] = 40.0 * (1 << (b * 9 / kNumBands));
  }
  return m;
}

void TakeOver(benchmark::State& state, bool everyChannelMode) {
  const int mode = static_cast<int>(state.range(0));
  const int factor = static_cast<int>(state.range(1));
  const int length = FirImpulseBuilder::LengthFor(mode, factor);
  const double rate = factor * kRate;
  BandFilter first[kNumBands], second[kNumBands];
  FirImpulseBuilder before, after;
  before.Init();
  after.Init();
  ParamMirrors m = Bells(everyChannelMode);
  before.Build(first, second, m, length, mode, rate, rate);
  m.bandGain[0] += 1.0;
  after.Build(first, second, m, length, mode, rate, rate);

  constexpr int kBlock = 256;
  ConvolverPair running, next;
  running.Load(before, mode, kBlock);
  next.Load(after, mode, kBlock);
  // Well past every reach, and not on a partition's edge.
  const std::vector<double> in0 = DecayingNoise(kBlock, 5), in1 = DecayingNoise(kBlock, 6);
  const double* ins[2] = {in0.data(), in1.data()};
  std::vector<double> out0(kBlock), out1(kBlock);
  for (int64_t t = 0; t < 12 * static_cast<int64_t>(length) + 3 * kBlock; t += kBlock) {
    running.Run(ins, out0.data(), out1.data(), kBlock);
  }
  const int64_t time = running.GetTime();
  for (auto _ : state) {
    next.Reset();
    const int64_t start = next.HistoryStart(time);
    next.CopyInput(running, start, time);
    next.ResumeAt(time);
    benchmark::DoNotOptimize(next.GetTime());
  }
}

void BM_PairTakeOverAllChannels(benchmark::State& state) { TakeOver(state, false); }
void BM_PairTakeOverEveryChannelMode(benchmark::State& state) { TakeOver(state, true); }

BENCHMARK(BM_PairTakeOverAllChannels)
    ->ArgNames({"mode", "os"})
    ->ArgsProduct({{2, 5, 6}, {1, 2, 4}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PairTakeOverEveryChannelMode)
    ->ArgNames({"mode", "os"})
    ->ArgsProduct({{5, 6}, {2, 4}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
