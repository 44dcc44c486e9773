// The audio path's per-sample loops (plugin/engine/SampleLoops.h and
// display/MeterReadings.h), each in its plain form and its two-samples-a-step
// form, both compiled with the build's flags: a hand-written loop stays
// only while it is faster than what the compiler makes of the plain one.
//
// range(0): the variant (simd::Variant); range(1): samples or bins a call.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/PickVariant.h"
#include "bench/UniformNoise.h"
#include "plugin/engine/SampleLoops.h"
#include "plugin/engine/display/MeterReadings.h"

namespace {

std::vector<double> Noise(int n, unsigned seed) { return UniformNoise(static_cast<size_t>(n), seed); }

bool Pick(benchmark::State& state, SampleLoops::Kernels* kernels) {
  return PickVariant(state, SampleLoops::Variants(), kernels);
}

void BM_ZeroNonFinite(benchmark::State& state) {
  SampleLoops::Kernels k;
  if (!Pick(state, &k)) return;
  const int n = static_cast<int>(state.range(1));
  std::vector<double> x = Noise(n, 1);
  for (auto _ : state) {
    k.zeroNonFinite(x.data(), n);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_ScaleAboveFloor(benchmark::State& state) {
  SampleLoops::Kernels k;
  if (!Pick(state, &k)) return;
  const int n = static_cast<int>(state.range(1));
  std::vector<double> x = Noise(n, 2);
  for (auto _ : state) {
    // 1.0 keeps the values from decaying below the floor over the run.
    k.scaleAboveFloor(x.data(), n, 1.0, 1e-30);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

// A delay ring's push: one run of slots, out apart from in.
void BM_PushThrough(benchmark::State& state) {
  SampleLoops::Kernels k;
  if (!Pick(state, &k)) return;
  const int n = static_cast<int>(state.range(1));
  std::vector<double> slots = Noise(n, 3), in = Noise(n, 4), out(static_cast<size_t>(n));
  for (auto _ : state) {
    k.pushThrough(slots.data(), in.data(), out.data(), n);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

// The analyser's three per-bin passes over one spectrum.
void BM_AnalyserBins(benchmark::State& state) {
  SampleLoops::Kernels k;
  if (!Pick(state, &k)) return;
  const int bins = static_cast<int>(state.range(1));
  const std::vector<double> fft = Noise(2 * bins, 7);
  std::vector<double> magnitude(static_cast<size_t>(bins)), average = Noise(bins, 8), maximum = Noise(bins, 9),
                                                              smoothed = Noise(bins, 10);
  for (auto _ : state) {
    k.magnitudes(fft.data(), bins, magnitude.data());
    k.runningMean(average.data(), magnitude.data(), bins, 4);
    k.holdAndSmooth(maximum.data(), smoothed.data(), magnitude.data(), bins, 0.3, 0.9);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * bins);
}

// The block meters: a stereo block's readings, and the scan of a block
// that never passes the envelope (the hold's quiet stretch).
void BM_MeterReadings(benchmark::State& state) {
  MeterReadings::Kernels k{};
  if (!PickVariant(state, MeterReadings::Variants(), &k)) return;
  const int n = static_cast<int>(state.range(1));
  const std::vector<double> l = Noise(n, 11), r = Noise(n, 12);
  std::vector<double> v(static_cast<size_t>(n));
  for (auto _ : state) {
    benchmark::DoNotOptimize(k.readings[0][1][0](l.data(), r.data(), n, v.data()));
    benchmark::DoNotOptimize(k.firstOver(v.data(), n, 2.0));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void Blocks(benchmark::internal::Benchmark* b) {
  b->ArgNames({"variant", "n"});
  for (int n : {64, 512, 4096}) {
    for (simd::Variant v : {simd::Variant::kPortable, simd::Variant::kSse2}) b->Args({static_cast<int>(v), n});
  }
}

BENCHMARK(BM_ZeroNonFinite)->Apply(Blocks);
BENCHMARK(BM_ScaleAboveFloor)->Apply(Blocks);
BENCHMARK(BM_PushThrough)->Apply(Blocks);
BENCHMARK(BM_AnalyserBins)->Apply(Blocks);
BENCHMARK(BM_MeterReadings)->Apply(Blocks);

}  // namespace
