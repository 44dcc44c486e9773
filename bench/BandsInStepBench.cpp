// A band and its fading copies run in step
// (plugin/engine/zerolatency/BandsInStep.h):
// the plain variant, every object's sections a sample at a time, against
// the SSE2 one, a bank's two channels side by side. The SSE2 form stays
// only while it is the faster.
//
// range(0): the variant (simd::Variant); range(1): banks; range(2):
// sections (1: a peak without its correction, 2: with it, 3: a high cut of
// slope 4). A block of 64 frames, both channels run.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/PickVariant.h"
#include "bench/UniformNoise.h"
#include "plugin/engine/bands/BandDesign.h"
#include "plugin/engine/bands/BandTypes.h"
#include "plugin/engine/zerolatency/BandsInStep.h"

namespace {

constexpr double kRate = 48000.0;
constexpr int kFrames = 64;

void BM_BandsInStep(benchmark::State& state) {
  BandsInStep::Kernel run = nullptr;
  if (!PickVariant(state, BandsInStep::Variants(), &run)) return;
  const int count = static_cast<int>(state.range(1));
  const int sections = static_cast<int>(state.range(2));
  const int type = sections == 3 ? kTypeAHighCut : kTypeAPeak;
  const int slope = sections == 3 ? 4 : 0;
  BandFilter banks[BandsInStep::kMostBanks][2];
  BandFilter* bankPointers[BandsInStep::kMostBanks][2];
  std::vector<double> outs(static_cast<size_t>(2 * BandsInStep::kMostBanks * kFrames));
  double* outPointers[BandsInStep::kMostBanks][2];
  for (int k = 0; k < count; ++k) {
    for (int c = 0; c < 2; ++c) {
      // Each copy at another setting, as a fade's old and new bands are.
      DesignBand(banks[k][c], type, 800.0 * (1 + k), 4.0 - k, 1.0, slope, kRate, sections == 1);
      bankPointers[k][c] = &banks[k][c];
      outPointers[k][c] = outs.data() + (2 * k + c) * kFrames;
    }
  }
  const std::vector<double> in0 = UniformNoise(kFrames, 1), in1 = UniformNoise(kFrames, 2);
  const BandChain::Entry entry{0, BandChain::kBoth};
  for (auto _ : state) {
    run(entry, bankPointers, outPointers, count, in0.data(), in1.data(), kFrames);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kFrames);
}

void Cases(benchmark::internal::Benchmark* b) {
  b->ArgNames({"variant", "banks", "sections"});
  for (int sections : {1, 2, 3}) {
    for (int banks : {1, 2, 3}) {
      for (simd::Variant v : {simd::Variant::kPortable, simd::Variant::kSse2}) {
        b->Args({static_cast<int>(v), banks, sections});
      }
    }
  }
}

BENCHMARK(BM_BandsInStep)->Apply(Cases);

}  // namespace
