// What a band listen switched on adds to the blocks that bring its
// sections up to the present: each of them runs them over at most
// BandListen::PrimeFramesPerCall frames of the input history (its block's
// share of time, two channels, two sections each). Timed per call, for
// the listen frequencies whose priming is longest (40 Hz at 48 kHz) or a
// fraction of that (1 kHz), before blocks of 32 and 512 frames.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "bench/UniformNoise.h"
#include "plugin/engine/InputHistory.h"
#include "plugin/engine/output/BandListen.h"

namespace {

constexpr double kRate = 48000.0;

void BM_ListenPrime(benchmark::State& state) {
  const double frequencyHz = static_cast<double>(state.range(0));
  const int block = static_cast<int>(state.range(1));
  BandListen listen;
  listen.Init(kRate);
  listen.Design(frequencyHz, 0.0);
  // A second of input, written outside the timed loop.
  InputHistory history;
  history.SetCapacity(static_cast<int>(kRate));
  const std::vector<double> input = UniformNoise(static_cast<size_t>(kRate), 1);
  history.Write(input.data(), input.data(), static_cast<int>(input.size()));
  const int64_t until = history.GetTime() - block;
  int64_t frames = 0;
  for (auto _ : state) {
    listen.Rest();
    listen.SetActive(false);
    listen.SetActive(true);
    benchmark::DoNotOptimize(listen.Prime(history, until, block));
    frames += std::min<int64_t>(BandListen::PrimeFrames(frequencyHz, kRate), BandListen::PrimeFramesPerCall(block, kRate));
  }
  state.SetItemsProcessed(frames);
}

// The listen's frequency (Hz) and the block's frames.
BENCHMARK(BM_ListenPrime)->ArgNames({"hz", "block"})->ArgsProduct({{40, 1000}, {32, 512}})->Unit(benchmark::kMicrosecond);

}  // namespace
