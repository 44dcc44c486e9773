// What one automation point from the host costs the thread that sets it: the
// plug mutex is held for all of it (the mirrors, the band's designs for
// every bank, the editor's controls). In "Zero Latency", where no build
// follows, at 1x and 4x; the band's gain moves between two values so that
// every point designs.
//
// And what a block costs the thread that plays it when that thread made
// changes before it (a host automating from its render thread): a lane of
// `points` band gains, then the block, in a FIR mode, rendered offline
// (the block edge waits for the builder's one build for all the points)
// and in real time (the builder builds beside the blocks, which never wait
// for it), whatever the thread's scheduling. Timed by the clock: the
// offline block waits while the builder's thread works.
//
// And the pace of an offline render (unpaced, 256 frames, the comparison
// workload's twelve bells, one of them on mid and one on the left so both
// FIR engines work) while another thread of the host moves a band's gain
// every 16 ms (an editor drag, a control surface): `audio_per_s` is the
// audio rendered per second of wall time (1 is real-time pace), `slowest_ms`
// the longest single render call. Each block edge waits for one build at
// most; a change made meanwhile is the next edge's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "bench/HostCalls.h"
#include "plugin/engine/ParamIndex.h"
#include "tests/plugin/controller/ScopedDataHome.h"

namespace {

// One block as the host's render call plays it.
void RenderStereoBlock(Brimlow& plug, float** in, float** out, int frames) {
  WDL_MutexLock lock(plug.GetMutex());
  plug.ConnectChannels(2, 2);
  plug.RenderLocked(in, out, frames, false);
}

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

void BM_ChangesBeforeABlockOnTheRenderThread(benchmark::State& state) {
  ScopedDataHome home;
  std::unique_ptr<Brimlow> plug = MakeResetPlug();
  plug->SetRenderingOffline(state.range(3) != 0);
  SetParamAsHost(*plug, kParamFilterMode, static_cast<double>(state.range(0)));
  SetParamAsHost(*plug, kParamOSMode, static_cast<double>(state.range(1)));
  for (int b = 0; b < kNumBands; b += 2) SetParamAsHost(*plug, BandParamIndex(b, kBandActive), 1.0);
  const int points = static_cast<int>(state.range(2));
  constexpr int kBlock = 64;
  std::vector<float> in0(kBlock, 0.1f), in1(kBlock, -0.1f), out0(kBlock), out1(kBlock);
  float* in[2] = {in0.data(), in1.data()};
  float* out[2] = {out0.data(), out1.data()};
  const auto block = [&] { RenderStereoBlock(*plug, in, out, kBlock); };
  block();
  const int gain = BandParamIndex(4, kBandGain);
  double value = 3.0;
  for (auto _ : state) {
    for (int p = 0; p < points; ++p) {
      value = value > 2.0 ? -3.0 : value + 0.05;
      SetParamAsHost(*plug, gain, value);
    }
    block();
  }
}

void BM_OfflineRenderBesideChanges(benchmark::State& state) {
  ScopedDataHome home;
  std::unique_ptr<Brimlow> plug = MakeResetPlug();
  constexpr int kBlock = 256;
  {
    WDL_MutexLock lock(plug->GetMutex());
    plug->SetBlockSize(kBlock);
    plug->Reset();
  }
  plug->SetRenderingOffline(true);
  SetParamAsHost(*plug, kParamFilterMode, static_cast<double>(state.range(0)));
  SetParamAsHost(*plug, kParamOSMode, static_cast<double>(state.range(1)));
  for (int b = 0; b < kNumBands; ++b) {
    SetParamAsHost(*plug, BandParamIndex(b, kBandActive), 1.0);
    SetParamAsHost(*plug, BandParamIndex(b, kBandFreq), 40.0 * std::pow(400.0, b / 11.0));
    SetParamAsHost(*plug, BandParamIndex(b, kBandGain), 3.0);
  }
  SetParamAsHost(*plug, BandParamIndex(3, kBandChMode), 3.0);  // "Mid"
  SetParamAsHost(*plug, BandParamIndex(8, kBandChMode), 1.0);  // "Left"
  std::vector<float> in0(kBlock), in1(kBlock), out0(kBlock), out1(kBlock);
  for (int i = 0; i < kBlock; ++i) {
    in0[i] = 0.25f * std::sin(0.05f * i);
    in1[i] = 0.25f * std::cos(0.03f * i);
  }
  float* in[2] = {in0.data(), in1.data()};
  float* out[2] = {out0.data(), out1.data()};
  const auto block = [&] { RenderStereoBlock(*plug, in, out, kBlock); };
  block();
  std::atomic<bool> stop{false};
  std::thread other([&] {
    for (int k = 0; !stop.load(); ++k) {
      SetParamAsHost(*plug, BandParamIndex(5, kBandGain), -6.0 + (k % 13));
      std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
  });
  double slowest = 0.0;
  int64_t blocks = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    block();
    slowest = std::max(slowest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    ++blocks;
  }
  stop.store(true);
  other.join();
  state.counters["audio_per_s"] = benchmark::Counter(blocks * kBlock / 48000.0, benchmark::Counter::kIsRate);
  state.counters["slowest_ms"] = 1e3 * slowest;
}

}  // namespace

// OS Mode ("Off" 0, "4x" 2).
BENCHMARK(BM_HostBandGainPoint)->ArgName("os")->Arg(0)->Arg(2)->Unit(benchmark::kMicrosecond);
// Filter Mode ("LinearPhase High" 5, "LinearPhase Max" 6), OS Mode,
// points, offline (1) or in real time (0).
BENCHMARK(BM_ChangesBeforeABlockOnTheRenderThread)
    ->ArgNames({"mode", "os", "points", "offline"})
    ->ArgsProduct({{5, 6}, {0, 2}, {1, 100}, {1, 0}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
// Filter Mode ("MinimumPhase Eco" 1 to "LinearPhase Max" 6), OS Mode ("Off"
// 0, "2x" 1, "4x" 2); two seconds each, timed by the clock.
BENCHMARK(BM_OfflineRenderBesideChanges)
    ->ArgNames({"mode", "os"})
    ->ArgsProduct({{1, 2, 3, 4, 5, 6}, {0, 1, 2}})
    ->MinTime(2.0)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
