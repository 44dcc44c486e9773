// What the engine builder spends on one band edit in a FIR mode: from the
// change asked for to its hand-over (the impulse built, the convolution
// engines loaded and brought up to the running ones' input), in wall time,
// as the edit waits for it. Twelve stereo bells at 48 kHz; the engine plays
// noise in 64-frame blocks at their real-time pace meanwhile, as a host's
// audio thread would, and had played a few seconds of it first, so its
// input history is full. The fade a hand-over starts is let end outside
// the timing. builder_cpu: the processor time the process spent per edit
// beyond the calling thread's (which plays the audio), i.e. the builder's. "warm": the builder has made a build before and reloads the
// engines the last hand-over gave back, as under automation; "cold": a
// builder's first build, which makes its engines.
#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "framework/containers/WDL_Mutex.h"
#include "plugin/engine/EqualizerEngine.h"
#include "plugin/engine/ParamMirrors.h"
#include "plugin/engine/builder/EngineBuilder.h"

namespace {

constexpr double kRate = 48000.0;
constexpr int kBlock = 64;

class QuietListener : public EngineBuilder::Listener {
 public:
  void OnHandedOver(bool) override {}
};

void SetBells(ParamMirrors& m) {
  for (int b = 0; b < kNumBands; ++b) {
    m.bandActive[b] = 1;
    m.bandType[b] = 0;
    m.bandFreq[b] = 40.0 * std::pow(400.0, b / 11.0);
    m.bandGain[b] = 3.0;
    m.bandQ[b] = 1.0;
  }
}

double CpuSeconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// The audio thread's part: a block a period while `waiting` holds.
template <class Waiting>
void PlayWhile(EqualizerEngine& engine, WDL_Mutex& mutex, double** in, double** out, Waiting waiting) {
  const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(kBlock / kRate));
  auto next = std::chrono::steady_clock::now();
  for (;;) {
    {
      WDL_MutexLock lock(&mutex);
      if (!waiting()) return;
      engine.ProcessBlock(in, out, kBlock);
    }
    next += period;
    std::this_thread::sleep_until(next);
  }
}

void BM_BandEditBuild(benchmark::State& state) {
  const int mode = static_cast<int>(state.range(0));
  const int factor = static_cast<int>(state.range(1));
  const bool cold = state.range(2) != 0;
  ParamMirrors m;
  SetBells(m);
  m.filterMode = mode;
  m.osFactor = factor;
  EqualizerEngine engine(&m);
  engine.Setup(kRate, kBlock, 2, 2);
  engine.RebuildInPlace(true);

  std::vector<double> left(kBlock), right(kBlock), outL(kBlock), outR(kBlock);
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> noise(-0.5, 0.5);
  for (int i = 0; i < kBlock; ++i) {
    left[i] = noise(rng);
    right[i] = noise(rng);
  }
  double* in[2] = {left.data(), right.data()};
  double* out[2] = {outL.data(), outR.data()};
  const int blocks = engine.GetTotalLatency() / kBlock + static_cast<int>(3 * kRate) / kBlock;
  for (int b = 0; b < blocks; ++b) engine.ProcessBlock(in, out, kBlock);

  WDL_Mutex mutex;
  QuietListener listener;
  std::unique_ptr<EngineBuilder> builder;
  const auto handOver = [&] { PlayWhile(engine, mutex, in, out, [&] { return builder->Pending(); }); };
  const auto fadeOut = [&] {
    PlayWhile(engine, mutex, in, out, [&] { return engine.GetFilterBank().GetConvolution().IsFading(); });
  };
  const auto edit = [&] {
    WDL_MutexLock lock(&mutex);
    m.bandGain[0] = m.bandGain[0] == 3.0 ? 4.0 : 3.0;
    engine.DesignProcessBands(0);
    builder->Request(false);
  };
  if (!cold) {
    builder = std::make_unique<EngineBuilder>(engine, m, mutex, listener);
    edit();
    handOver();
    fadeOut();
  }
  double builderCpu = 0.0;
  for (auto _ : state) {
    if (cold) {
      state.PauseTiming();
      builder = std::make_unique<EngineBuilder>(engine, m, mutex, listener);
      state.ResumeTiming();
    }
    const double process = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID), own = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    edit();
    handOver();
    builderCpu += (CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - process) - (CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - own);
    state.PauseTiming();
    fadeOut();
    if (cold) builder.reset();
    state.ResumeTiming();
  }
  state.counters["builder_cpu"] = benchmark::Counter(builderCpu, benchmark::Counter::kAvgIterations);
}

BENCHMARK(BM_BandEditBuild)
    ->ArgNames({"mode", "os", "cold"})
    ->Args({6, 4, 0})
    ->Args({6, 4, 1})
    ->Args({5, 2, 0})
    ->Args({5, 2, 1})
    ->Args({3, 4, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
