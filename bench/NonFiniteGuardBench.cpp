// The audio path's last guard: one pass over a block to find a NaN or an
// infinity, run on every block the bands, converters and convolution make.
// The plain loop and the vector ones over the sizes one channel's pass takes
// (a host block of 512 frames at 1x, 2x and 4x), of finite noise, the case
// that matters: the steady path pays this and nothing else.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "dsp/convolution/CpuFeatures.h"
#include "plugin/engine/NonFiniteGuard.h"

namespace {

std::vector<double> Noise(int n) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> dist(-1.0, 1.0);
  std::vector<double> v(static_cast<size_t>(n));
  for (double& x : v) x = dist(rng);
  return v;
}

template <bool (*Scan)(const double*, int)>
void BM_AllFinite(benchmark::State& state) {
#if defined(__x86_64__) || defined(__i386__)
  if (Scan == NonFiniteGuard::AllFiniteAvx2 && !CpuFeatures::HasAvx2()) {
    state.SkipWithError("no AVX2");
    return;
  }
#endif
  const int n = static_cast<int>(state.range(0));
  const std::vector<double> samples = Noise(n);
  for (auto _ : state) benchmark::DoNotOptimize(Scan(samples.data(), n));
  state.SetItemsProcessed(state.iterations() * n);
}

BENCHMARK_TEMPLATE(BM_AllFinite, NonFiniteGuard::AllFinitePlain)->Arg(512)->Arg(1024)->Arg(2048);
#if defined(__SSE2__)
BENCHMARK_TEMPLATE(BM_AllFinite, NonFiniteGuard::AllFiniteSse2)->Arg(512)->Arg(1024)->Arg(2048);
#endif
#if defined(__x86_64__) || defined(__i386__)
BENCHMARK_TEMPLATE(BM_AllFinite, NonFiniteGuard::AllFiniteAvx2)->Arg(512)->Arg(1024)->Arg(2048);
#endif

}  // namespace
