#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "framework/containers/WDL_Mutex.h"
#include "plugin/engine/EngineHost.h"
#include "plugin/engine/EqualizerEngine.h"
#include "plugin/engine/ParamMirrors.h"
#include "plugin/engine/bands/SectionRunner.h"
#include "plugin/engine/builder/EngineBuilder.h"
#include "plugin/engine/fir/FirImpulseBuilder.h"
#include "plugin/engine/path/PathPrimer.h"

// Signals, a host stand-in and block runners for the engine tests.
namespace EngineTestSupport {

using Channels = std::vector<std::vector<double>>;
constexpr double kPi = 3.141592653589793;

inline std::vector<double> Noise(int n, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> dist(-1.0, 1.0);
  std::vector<double> v(n);
  for (double& x : v) x = dist(rng);
  return v;
}

// The exact bits of a sample, for comparisons that must hold to the last bit.
inline uint64_t Bits(double v) {
  uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

inline std::vector<double> Sine(int n, double frequencyHz, double sampleRate, double amplitude = 1.0) {
  std::vector<double> v(n);
  for (int i = 0; i < n; ++i) v[i] = amplitude * std::sin(2.0 * kPi * frequencyHz * i / sampleRate);
  return v;
}

inline std::vector<double> Impulse(int n, int at) {
  std::vector<double> v(n, 0.0);
  v[at] = 1.0;
  return v;
}

inline int ArgMaxAbs(const std::vector<double>& v) {
  int best = 0;
  for (int i = 1; i < static_cast<int>(v.size()); ++i) {
    if (std::fabs(v[i]) > std::fabs(v[best])) best = i;
  }
  return best;
}

// Level in dB of the component at frequencyHz over [start, start + count),
// by correlation with the complex exponential (count spanning whole cycles).
inline double ToneLevelDb(const std::vector<double>& v, double frequencyHz, double sampleRate, int start, int count) {
  std::complex<double> sum(0.0, 0.0);
  const double w = 2.0 * kPi * frequencyHz / sampleRate;
  for (int i = start; i < start + count; ++i) sum += v[i] * std::polar(1.0, -w * i);
  return 20.0 * std::log10(2.0 * std::abs(sum) / count);
}

// The latency report and host id a plug-in would hand the engine.
class FakeHost : public EngineHost {
 public:
  int GetLatency() const override { return latency; }
  void SetLatency(int samples) override {
    latency = samples;
    ++setLatencyCalls;
  }
  int GetHost() override { return hostId; }
  bool IsDisplayRefreshSuspended() override { return suspended; }

  int latency = 0;
  int setLatencyCalls = 0;
  int hostId = 2;  // ProTools
  bool suspended = false;
};

// Runs whole channels through the engine in blocks whose sizes cycle
// through `blockSizes`. Each block gets buffers of its own, exactly
// nFrames long, so a write past a block is a sanitizer error.
inline Channels Run(EqualizerEngine& engine, const Channels& in, int nOut, const std::vector<int>& blockSizes) {
  const int total = static_cast<int>(in[0].size());
  const int nIn = static_cast<int>(in.size());
  Channels out(nOut, std::vector<double>(total, 0.0));
  int offset = 0;
  for (size_t b = 0; offset < total; ++b) {
    const int n = std::min(blockSizes[b % blockSizes.size()], total - offset);
    Channels inBlock(nIn), outBlock(nOut, std::vector<double>(n, 0.0));
    std::vector<double*> inPtrs(nIn), outPtrs(nOut);
    for (int c = 0; c < nIn; ++c) {
      inBlock[c].assign(in[c].begin() + offset, in[c].begin() + offset + n);
      inPtrs[c] = inBlock[c].data();
    }
    for (int c = 0; c < nOut; ++c) outPtrs[c] = outBlock[c].data();
    engine.ProcessBlock(inPtrs.data(), outPtrs.data(), n);
    for (int c = 0; c < nOut; ++c) std::copy(outBlock[c].begin(), outBlock[c].end(), out[c].begin() + offset);
    offset += n;
  }
  return out;
}

inline Channels Run(EqualizerEngine& engine, const Channels& in, int nOut, int blockSize) {
  return Run(engine, in, nOut, std::vector<int>{blockSize});
}

// What the parameter code does on a change of "Filter Mode" or "OS Mode"
// where nothing builds beside the blocks: FIR length, converters, process
// bands at the new rate and the impulse, built in place, so that the
// engine runs what the mirrors ask for (a turn of the output stages waits
// while they ask for another path).
inline void ApplyModes(EqualizerEngine& engine, ParamMirrors& m, int filterMode, int osFactor) {
  m.filterMode = filterMode;
  m.osFactor = osFactor;
  engine.RebuildInPlace(true);
}

// A band edit: redesigns and, in the FIR modes, swaps the impulse without
// a reset, as a drag of a band handle does.
inline void ApplyBandEdit(EqualizerEngine& engine, const ParamMirrors& m) {
  engine.DesignDisplayBands(-1);
  engine.DesignProcessBands(-1);
  if (m.filterMode > 0) {
    engine.BuildImpulseResponse();
    engine.UpdateConvolution(false);
  }
  engine.DistributeLatency();
}

inline void SetPeak(ParamMirrors& m, int band, double frequencyHz, double gainDb, double q, int chMode = 0) {
  m.bandActive[band] = 1;
  m.bandType[band] = 0;  // "A - Peak"
  m.bandChMode[band] = chMode;
  m.bandFreq[band] = frequencyHz;
  m.bandGain[band] = gainDb;
  m.bandQ[band] = q;
}

// A switch of path to filterMode at osFactor, begun as a block edge begins
// it while the engine plays: `mirrors` (the engine's) take the two, and a
// builder builds what it hands over (new converters, the engines loaded or
// a bank, run on the engine's input up to the present) while this waits,
// as an offline render's block edge waits. Allocates.
inline void BeginPrimedSwitch(EqualizerEngine& engine, ParamMirrors& mirrors, int filterMode, int osFactor) {
  class Quiet : public EngineBuilder::Listener {
    void OnHandedOver(bool) override {}
  } listener;
  WDL_Mutex mutex;
  mirrors.filterMode = filterMode;
  mirrors.osFactor = osFactor;
  EngineBuilder builder(engine, mirrors, mutex, listener);
  WDL_MutexLock lock(&mutex);
  builder.Request(true);
  builder.AwaitBuilt();
  engine.TakeStaged();
}

// Every section runner variant, and its name for test lists.
inline const SectionKernel kAllSectionKernels[] = {SectionKernel::kPortable, SectionKernel::kSse2,
                                                   SectionKernel::kAvx2, SectionKernel::kAvx512};
inline std::string SectionKernelName(SectionKernel kernel) { return simd::NameOf(kernel); }

}  // namespace EngineTestSupport
