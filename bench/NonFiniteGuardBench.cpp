// The audio path's last guard: one pass over a block to find a NaN or an
// infinity, run on every block the bands, converters and convolution make,
// and at the output for a sample past the largest float (the same scan with
// another bound).
// The plain loop and the vector ones over the sizes one channel's pass takes
// (a host block of 512 frames at 1x, 2x and 4x), of finite noise, the case
// that matters: the steady path pays this and nothing else.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/UniformNoise.h"
#include "plugin/engine/NonFiniteGuard.h"
#include "simd/Variant.h"

namespace {

std::vector<double> Noise(int n) { return UniformNoise(static_cast<size_t>(n), 5); }

void BM_AllFinite(benchmark::State& state, simd::Variant variant) {
  if (!NonFiniteGuard::Variants().IsAvailable(variant)) {
    state.SkipWithError("not on this processor");
    return;
  }
  const NonFiniteGuard::Scan scan = NonFiniteGuard::Variants().Get(variant);
  const int n = static_cast<int>(state.range(0));
  const std::vector<double> samples = Noise(n);
  for (auto _ : state) benchmark::DoNotOptimize(scan(samples.data(), n, NonFiniteGuard::kLargestFloat));
  state.SetItemsProcessed(state.iterations() * n);
}

BENCHMARK_CAPTURE(BM_AllFinite, portable, simd::Variant::kPortable)->Arg(512)->Arg(1024)->Arg(2048);
BENCHMARK_CAPTURE(BM_AllFinite, sse2, simd::Variant::kSse2)->Arg(512)->Arg(1024)->Arg(2048);
BENCHMARK_CAPTURE(BM_AllFinite, avx2, simd::Variant::kAvx2)->Arg(512)->Arg(1024)->Arg(2048);

}  // namespace
