// Per-block cost of the engine: a host that calls every few milliseconds
// drops out on the slowest block, whatever the average. Times every
// ProcessBlock of a steady stereo-noise run through twelve "A - Peak"
// bands (+3 dB, Q 1, 40 Hz to 16 kHz, log-spaced) at 48 kHz, and prints
// the mean, the 99th percentile and the worst block as a percentage of
// the block's own duration, for each filter mode and oversampling factor
// at several host block sizes. Each statistic is the least over the runs,
// which keeps other work on the machine out of the figures.
//
//   fir_block_timing_bench [--runs N] [--seconds S] [--block B]... [--mode M]... [--os F]...
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/BlockLoad.h"
#include "bench/CycledNoise.h"
#include "bench/FilterModeNames.h"
#include "bench/StartEngine.h"
#include "bench/TimingFlags.h"
#include "plugin/engine/EqualizerEngine.h"
#include "plugin/engine/ParamMirrors.h"

namespace {

constexpr double kRate = 48000.0;

void SetTwelveBells(ParamMirrors& m) {
  for (int b = 0; b < kNumBands; ++b) {
    m.bandActive[b] = 1;
    m.bandType[b] = 0;
    m.bandChMode[b] = 0;
    m.bandGain[b] = 3.0;
    m.bandQ[b] = 1.0;
    m.bandFreq[b] = 40.0 * std::pow(16000.0 / 40.0, b / (kNumBands - 1.0));
  }
}

// One run: the engine is set up, run past its latency and start-up, then
// every block of `seconds` of audio is timed.
BlockLoad RunOnce(int mode, int os, int block, double seconds, unsigned seed) {
  ParamMirrors m;
  SetTwelveBells(m);
  m.osFactor = os;
  m.filterMode = mode;
  EqualizerEngine engine(&m);
  StartEngine(engine, kRate, block, mode, os);

  CycledNoise<double> noise(block, seed);
  std::vector<double> left(block), right(block), outL(block), outR(block);
  double* in[2] = {left.data(), right.data()};
  double* out[2] = {outL.data(), outR.data()};
  auto next = [&] {
    std::memcpy(left.data(), noise.Block(0), sizeof(double) * static_cast<size_t>(block));
    std::memcpy(right.data(), noise.Block(1), sizeof(double) * static_cast<size_t>(block));
    noise.Advance();
  };

  const int warmBlocks = (engine.GetTotalLatency() + static_cast<int>(kRate)) / block + 16;
  for (int b = 0; b < warmBlocks; ++b) {
    next();
    engine.ProcessBlock(in, out, block);
  }
  const int blocks = std::max(1000, static_cast<int>(seconds * kRate / block));
  std::vector<double> times(static_cast<size_t>(blocks));
  for (int b = 0; b < blocks; ++b) {
    next();
    const auto start = std::chrono::steady_clock::now();
    engine.ProcessBlock(in, out, block);
    const auto stop = std::chrono::steady_clock::now();
    times[static_cast<size_t>(b)] = std::chrono::duration<double>(stop - start).count();
  }

  return LoadOf(times, block / kRate);
}

}  // namespace

int main(int argc, char** argv) {
  TimingFlags flags;
  try {
    flags = ReadTimingFlags(BenchFlags(argc, argv, TimingFlagNames()), 5, 4.0, 0.1);
  } catch (const BenchFlagError& e) {
    return RefuseFlags("fir_block_timing_bench", e);
  }

  std::printf("| block | filter mode | OS | mean | p99 | worst |\n|---:|---|---:|---:|---:|---:|\n");
  for (int block : flags.blocks) {
    for (int mode : flags.modes) {
      for (int os : flags.factors) {
        BlockLoad best;
        for (int r = 0; r < flags.runs; ++r) {
          const BlockLoad s = RunOnce(mode, os, block, flags.seconds, 7u + static_cast<unsigned>(r));
          if (r == 0) {
            best = s;
          } else {
            best.mean = std::min(best.mean, s.mean);
            best.p99 = std::min(best.p99, s.p99);
            best.worst = std::min(best.worst, s.worst);
          }
        }
        std::printf("| %d | %s | %dx | %.1f %% | %.1f %% | %.1f %% |\n", block, kModeNames[mode], os, best.mean,
                    best.p99, best.worst);
        std::fflush(stdout);
      }
    }
  }
  return 0;
}
