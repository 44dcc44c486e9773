// What a band listen switched on adds to the blocks that bring its
// sections up to the present: each of them runs them over at most
// BandListen::kPrimeFramesPerCall frames of the input history beside the
// frames of its own block (two channels, two sections each). Timed per
// call, for the listen frequencies whose priming fills a call (40 Hz at
// 48 kHz) or takes a fraction of one (1 kHz), before a block of 512 frames.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "bench/UniformNoise.h"
#include "plugin/engine/BandListen.h"
#include "plugin/engine/InputHistory.h"

namespace {

constexpr double kRate = 48000.0;
constexpr int kBlock = 512;

void BM_ListenPrime(benchmark::State& state) {
  const double frequencyHz = static_cast<double>(state.range(0));
  BandListen listen;
  listen.Init(kRate);
  listen.Design(frequencyHz, 0.0);
  // A second of input, written outside the timed loop.
  InputHistory history;
  history.SetCapacity(static_cast<int>(kRate));
  const std::vector<double> input = UniformNoise(static_cast<size_t>(kRate), 1);
  history.Write(input.data(), input.data(), static_cast<int>(input.size()));
  const int64_t until = history.GetTime() - kBlock;
  int64_t frames = 0;
  for (auto _ : state) {
    listen.Rest();
    listen.SetActive(false);
    listen.SetActive(true);
    benchmark::DoNotOptimize(listen.Prime(history, until, kBlock));
    frames += std::min(BandListen::PrimeFrames(frequencyHz, kRate), BandListen::kPrimeFramesPerCall + kBlock);
  }
  state.SetItemsProcessed(frames);
}

// The listen's frequency (Hz).
BENCHMARK(BM_ListenPrime)->ArgName("hz")->Arg(40)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
