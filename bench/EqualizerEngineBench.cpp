// One stereo host block through the whole engine with all twelve bands
// active, in each filter mode at each oversampling factor: the workload we
// compare against other equalisers (48 kHz, 512-frame blocks). The engine
// is run past its start-up first, so the timed blocks are steady-state
// ones: converters full and convolution engines primed.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "bench/StartEngine.h"
#include "plugin/engine/EqualizerEngine.h"
#include "plugin/engine/ParamMirrors.h"
#include "plugin/engine/bands/BandTypes.h"
#include "plugin/engine/display/Meters.h"
#include "plugin/engine/output/LoudnessMatcher.h"

namespace {

constexpr double kRate = 48000.0;
constexpr int kBlock = 512;

// Twelve bands of the kinds a mix uses: cuts, shelves and peaks, some
// steep, spread over the spectrum.
void SetTwelveBands(ParamMirrors& m) {
  const int types[kNumBands] = {1, 3, 0, 0, 9, 0, 8, 0, 12, 0, 4, 2};
  const double freqs[kNumBands] = {30, 90, 200, 400, 700, 1200, 2000, 3500, 5000, 8000, 12000, 18000};
  const int slopes[kNumBands] = {3, 0, 0, 0, 1, 0, 2, 0, 3, 0, 0, 5};
  for (int b = 0; b < kNumBands; ++b) {
    m.bandActive[b] = 1;
    m.bandType[b] = types[b];
    m.bandFreq[b] = freqs[b];
    m.bandGain[b] = (b % 2 ? -4.0 : 5.0);
    m.bandQ[b] = 1.2;
    m.bandSlope[b] = slopes[b];
  }
}

// One host block of stereo noise, the same every run, and room for the
// output.
struct StereoBlock {
  std::vector<double> left, right, outL, outR;
  double* in[2];
  double* out[2];

  StereoBlock() : left(kBlock), right(kBlock), outL(kBlock), outR(kBlock) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> dist(-0.5, 0.5);
    for (int i = 0; i < kBlock; ++i) {
      left[i] = dist(rng);
      right[i] = dist(rng);
    }
    in[0] = left.data();
    in[1] = right.data();
    out[0] = outL.data();
    out[1] = outR.data();
  }
};

void BM_EngineStereoBlock(benchmark::State& state) {
  const int filterMode = static_cast<int>(state.range(0));
  const int osFactor = static_cast<int>(state.range(1));
  ParamMirrors m;
  SetTwelveBands(m);
  m.osFactor = osFactor;
  m.filterMode = filterMode;
  EqualizerEngine engine(&m);
  StartEngine(engine, kRate, kBlock, filterMode, osFactor);

  StereoBlock io;
  const int warmBlocks = engine.GetTotalLatency() / kBlock + 16;
  for (int b = 0; b < warmBlocks; ++b) engine.ProcessBlock(io.in, io.out, kBlock);

  for (auto _ : state) {
    engine.ProcessBlock(io.in, io.out, kBlock);
    benchmark::DoNotOptimize(io.outL.data());
    benchmark::DoNotOptimize(io.outR.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kBlock);
}

BENCHMARK(BM_EngineStereoBlock)
    ->ArgNames({"mode", "os"})
    ->ArgsProduct({benchmark::CreateDenseRange(0, 6, 1), {1, 2, 4}})
    ->Unit(benchmark::kMicrosecond);

// "Zero Latency" while a setting changes: kind 0 a block while one band is
// soloed (the whole chain runs on beside the soloed band), kind 1 the block
// in which a band switched on fades in (the chain as it was runs beside the
// new one for 10 ms, all inside one block), kind 2 the block after a gain
// edit of one band, which fades the same way, kind 3 the block after a
// second edit (a small one, as automation makes them) made 128 frames into
// the first one's fade (both copies of the chain as it was run beside it,
// the worst a block of automation meets),
// kind 4 the block after a far move of that band (its frequency between
// 2 kHz and 60 Hz), in which the bands up to it are run from rest over the
// recorded input to bring it up to the present, at most a budget of work a
// block, against BM_EngineStereoBlock's
// mode 0 as the steady cost. The change itself is made outside the timing,
// as the parameter code makes it outside the audio thread.
void BM_EngineZeroLatencyChange(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  const int osFactor = static_cast<int>(state.range(1));
  ParamMirrors m;
  SetTwelveBands(m);
  m.osFactor = osFactor;
  if (kind == 0) m.bandSolo[6] = 1;
  EqualizerEngine engine(&m);
  StartEngine(engine, kRate, kBlock, 0, osFactor);
  StereoBlock io;
  for (int b = 0; b < 16; ++b) engine.ProcessBlock(io.in, io.out, kBlock);
  for (auto _ : state) {
    if (kind == 1) {
      state.PauseTiming();
      m.bandActive[6] = !m.bandActive[6];
      engine.DesignProcessBands(-1);
      state.ResumeTiming();
    } else if (kind == 4) {
      state.PauseTiming();
      m.bandFreq[6] = m.bandFreq[6] == 2000.0 ? 60.0 : 2000.0;
      engine.DesignProcessBands(6);
      state.ResumeTiming();
    } else if (kind >= 2) {
      state.PauseTiming();
      m.bandGain[6] = m.bandGain[6] == 5.0 ? 2.0 : 5.0;
      engine.DesignProcessBands(6);
      if (kind == 3) {
        engine.ProcessBlock(io.in, io.out, 128);
        m.bandQ[6] = m.bandQ[6] == 1.2 ? 1.3 : 1.2;
        engine.DesignProcessBands(6);
      }
      state.ResumeTiming();
    }
    engine.ProcessBlock(io.in, io.out, kBlock);
    benchmark::DoNotOptimize(io.outL.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kBlock);
}

BENCHMARK(BM_EngineZeroLatencyChange)
    ->ArgNames({"fading", "os"})
    ->ArgsProduct({{0, 1, 2, 3, 4}, {1, 2, 4}})
    ->Unit(benchmark::kMicrosecond);

// Twelve 96 dB/oct "D - High Cut" bands moved far at once, 8 kHz to 60 Hz
// and back (a preset recalled while the audio plays), in blocks of 32 and
// 64 frames at each factor: every band is brought up to the present over
// the recorded input before the fade, a share of each block's period at a
// time. Each iteration is one move: the change made outside the timing, as
// the parameter code makes it, then the blocks until it is heard and faded.
// The thread's CPU time of every block is taken (clock_gettime, so other
// threads' load does not count, though a virtual machine's stolen time
// does); the counters give the blocks after a move (mean, p99 and worst)
// and the same number of steady blocks before (p99 and worst: what the
// machine adds to a block by itself), as shares of the block's period, and
// how many blocks a move took to land.
double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

double Quantile(std::vector<double> x, double q) {
  if (x.empty()) return 0.0;
  const size_t k = std::min(x.size() - 1, static_cast<size_t>(q * static_cast<double>(x.size())));
  std::nth_element(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(k), x.end());
  return x[k];
}

void BM_EngineFarMoveWorstBlock(benchmark::State& state) {
  const int block = static_cast<int>(state.range(0));
  const int osFactor = static_cast<int>(state.range(1));
  ParamMirrors m;
  for (int b = 0; b < kNumBands; ++b) {
    m.bandActive[b] = 1;
    m.bandType[b] = kTypeDHighCut;
    m.bandSlope[b] = 15;
    m.bandFreq[b] = 8000.0;
    m.bandQ[b] = 0.7;
  }
  m.osFactor = osFactor;
  EqualizerEngine engine(&m);
  StartEngine(engine, kRate, block, 0, osFactor);
  StereoBlock io;
  const double period = block / kRate;
  // Past the converters' start and the record's first second.
  for (int b = 0; b < static_cast<int>(kRate) / block; ++b) engine.ProcessBlock(io.in, io.out, block);
  std::vector<double> moving;
  moving.reserve(1 << 16);
  double moves = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    const double to = m.bandFreq[0] == 8000.0 ? 60.0 : 8000.0;
    for (int b = 0; b < kNumBands; ++b) m.bandFreq[b] = to;
    engine.DesignProcessBands(-1);
    state.ResumeTiming();
    int taken = 0;
    do {
      const double t0 = ThreadSeconds();
      engine.ProcessBlock(io.in, io.out, block);
      moving.push_back(ThreadSeconds() - t0);
      ++taken;
    } while (engine.GetFilterBank().GetZeroLatency().GetChange().IsUnderWay() && taken < 100000);
    moves += 1.0;
  }
  std::vector<double> steady(moving.size());
  for (double& t : steady) {
    const double t0 = ThreadSeconds();
    engine.ProcessBlock(io.in, io.out, block);
    t = ThreadSeconds() - t0;
  }
  double sum = 0.0;
  for (double t : moving) sum += t;
  state.counters["mean_share"] = sum / std::max<double>(1.0, static_cast<double>(moving.size())) / period;
  state.counters["p99_share"] = Quantile(moving, 0.99) / period;
  state.counters["worst_share"] = Quantile(moving, 1.0) / period;
  state.counters["worst_us"] = 1e6 * Quantile(moving, 1.0);
  state.counters["steady_p99_share"] = Quantile(steady, 0.99) / period;
  state.counters["steady_worst_share"] = Quantile(steady, 1.0) / period;
  state.counters["blocks_a_move"] = static_cast<double>(moving.size()) / std::max(1.0, moves);
}

BENCHMARK(BM_EngineFarMoveWorstBlock)
    ->ArgNames({"block", "os"})
    ->ArgsProduct({{32, 64}, {1, 2, 4}})
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);
// What following a lane costs beside the steady render: ten seconds of
// "Zero Latency" in 64-frame blocks, offline (as fast as the thread goes),
// through twelve "A - Peak" bands (+3 dB, Q 1, 40 Hz to 16 kHz,
// log-spaced, as host_play_bench plays them), the 40 Hz bell's gain
// automated (3 + 6 sin dB at 5 Hz: a point every block moves it up to
// 0.25 dB; or a point every 7 blocks), each point designed on the thread
// that renders, as an offline host sets it, against the same ten seconds
// held steady. Counters: the thread's CPU seconds of each
// render (the least of the iterations, which alternate the two) and the
// lane's over the steady's.
void SetLaneBells(ParamMirrors& m) {
  for (int b = 0; b < kNumBands; ++b) {
    m.bandActive[b] = 1;
    m.bandType[b] = kTypeAPeak;
    m.bandFreq[b] = 40.0 * std::pow(16000.0 / 40.0, b / (kNumBands - 1.0));
    m.bandGain[b] = 3.0;
    m.bandQ[b] = 1.0;
    m.bandSlope[b] = 0;
  }
}

double RenderSeconds(int osFactor, int every) {
  constexpr int kLaneBlock = 64;
  constexpr double kSeconds = 10.0;
  ParamMirrors m;
  SetLaneBells(m);
  m.osFactor = osFactor;
  EqualizerEngine engine(&m);
  StartEngine(engine, kRate, kLaneBlock, 0, osFactor);
  StereoBlock io;
  for (int b = 0; b < static_cast<int>(kRate) / kLaneBlock; ++b) engine.ProcessBlock(io.in, io.out, kLaneBlock);
  const int blocks = static_cast<int>(kSeconds * kRate) / kLaneBlock;
  const double t0 = ThreadSeconds();
  for (int b = 0; b < blocks; ++b) {
    if (every > 0 && b % every == 0) {
      m.bandGain[0] = 3.0 + 6.0 * std::sin(2.0 * 3.14159265358979323846 * 5.0 * b * kLaneBlock / kRate);
      engine.DesignProcessBands(0);
    }
    engine.ProcessBlock(io.in, io.out, kLaneBlock);
    benchmark::DoNotOptimize(io.outL.data());
  }
  return ThreadSeconds() - t0;
}

void BM_EngineLaneCost(benchmark::State& state) {
  const int osFactor = static_cast<int>(state.range(0));
  const int every = static_cast<int>(state.range(1));
  double lane = 1e300, steady = 1e300;
  for (auto _ : state) {
    lane = std::min(lane, RenderSeconds(osFactor, every));
    steady = std::min(steady, RenderSeconds(osFactor, 0));
  }
  state.counters["lane_cpu_s"] = lane;
  state.counters["steady_cpu_s"] = steady;
  state.counters["ratio"] = lane / steady;
}

BENCHMARK(BM_EngineLaneCost)
    ->ArgNames({"os", "every"})
    ->ArgsProduct({{1, 4}, {1, 7}})
    ->Iterations(7)
    ->Unit(benchmark::kSecond);

// The loudness match ("DA-VI Lite fast") as the plug-in wires it, over
// whatever is heard, with "Phase" inverted: heard 0 the equalised output
// alone, 1 "AB" off, 2 a band auditioned, 3 "AB" turned every block (the
// heard stage mixes both in every block), "Zero Latency", at 64 and 512
// frames, against each other and BM_EngineStereoBlock's mode 0.
class MatchHook : public LoudnessHook {
 public:
  double GetLoudnessMatchGain(double inL, double inR, double outL, double outR) override {
    return matcher.GetLoudnessMatchGain(inL, inR, outL, outR);
  }
  bool GetLoudnessMatchGains(const double* inL, const double* inR, const double* outL, const double* outR,
                             double* gains, int n) override {
    return matcher.GetLoudnessMatchGains(inL, inR, outL, outR, gains, n);
  }
  LoudnessMatcher matcher;
};

void BM_EngineLoudnessMatch(benchmark::State& state) {
  const int heard = static_cast<int>(state.range(0));
  const int block = static_cast<int>(state.range(1));
  ParamMirrors m;
  SetTwelveBands(m);
  m.phase = 1;
  m.abEnabled = heard != 1;
  EqualizerEngine engine(&m);
  MatchHook hook;
  hook.matcher.SetLoudnessMatchMode(LoudnessMatcher::kModeFast, kRate);
  engine.SetLoudnessHook(&hook);
  StartEngine(engine, kRate, block, 0, 1);
  if (heard == 2) engine.StartListen(1000.0, 0.0);
  StereoBlock io;
  for (int b = 0; b < 64; ++b) engine.ProcessBlock(io.in, io.out, block);
  for (auto _ : state) {
    if (heard == 3) m.abEnabled = !m.abEnabled;
    engine.ProcessBlock(io.in, io.out, block);
    benchmark::DoNotOptimize(io.outL.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * block);
}

BENCHMARK(BM_EngineLoudnessMatch)
    ->ArgNames({"heard", "block"})
    ->ArgsProduct({{0, 1, 2, 3}, {64, 512}})
    ->Unit(benchmark::kMicrosecond);

// The two peak meters with their lamps over a host block of noise, the
// output hot enough to light its lamp now and then (the engine's metering
// of every run above, on its own).
void BM_PeakMeterBlock(benchmark::State& state) {
  Meters meters;
  meters.SetMeterMode(Meters::kModePeak, kRate);
  meters.SetClipLampTiming(kRate);
  std::mt19937 rng(11);
  std::normal_distribution<double> dist(0.0, 0.15);
  const int frames = 48000;
  std::vector<double> left(frames), right(frames), outL(frames), outR(frames);
  for (int i = 0; i < frames; ++i) {
    left[i] = dist(rng);
    right[i] = dist(rng);
    outL[i] = 2.5 * left[i];
    outR[i] = 2.5 * right[i];
  }
  int at = 0;
  for (auto _ : state) {
    meters.ProcessMeterBlocks(&left[at], &right[at], &outL[at], &outR[at], kBlock);
    at = at + 2 * kBlock > frames ? 0 : at + kBlock;
    benchmark::DoNotOptimize(meters.OutputReading().current);
  }
  state.SetItemsProcessed(state.iterations() * kBlock);
}

BENCHMARK(BM_PeakMeterBlock);

}  // namespace
