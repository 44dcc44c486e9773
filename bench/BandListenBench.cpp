// What a band listen switched on adds to the blocks that bring its
// sections up to the present: each of them runs them over at most
// BandListen::kPrimeFramesPerCall recorded frames (two channels, two
// sections each) beside its own work. Timed per call, for the listen
// frequencies whose priming fills a call (40 Hz at 4x 48 kHz) or takes a
// fraction of one (1 kHz), against a block of 64 and 512 frames at 4x.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "bench/UniformNoise.h"
#include "plugin/engine/BandListen.h"

namespace {

constexpr double kProcessRate = 4 * 48000.0;

void BM_ListenPrime(benchmark::State& state) {
  const double frequencyHz = static_cast<double>(state.range(0));
  BandListen listen;
  listen.Reserve(kProcessRate);
  listen.Init(kProcessRate);
  listen.Design(frequencyHz, 0.0);
  // A full record, made outside the timed loop.
  const std::vector<double> input = UniformNoise(static_cast<int>(BandListen::kMaxPrimeSeconds * kProcessRate), 1);
  listen.Record(input.data(), input.data(), static_cast<int>(input.size()));
  int64_t frames = 0;
  for (auto _ : state) {
    listen.Rest();
    listen.SetActive(false);
    listen.SetActive(true);
    benchmark::DoNotOptimize(listen.Prime());
    frames += std::min(BandListen::PrimeFrames(frequencyHz, kProcessRate), BandListen::kPrimeFramesPerCall);
  }
  state.SetItemsProcessed(frames);
}

// The listen's frequency (Hz).
BENCHMARK(BM_ListenPrime)->ArgName("hz")->Arg(40)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
