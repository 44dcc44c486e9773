#pragma once

#include <algorithm>
#include <vector>

#include "plugin/engine/bands/BandChain.h"
#include "plugin/engine/bands/BandDesign.h"
#include "plugin/engine/bands/BandFilter.h"
#include "plugin/engine/path/FilterBank.h"
#include "tests/plugin/engine/EngineTestSupport.h"

// Runners for the filter bank's tests.

// A bank at the settings, designed and ready to play at `rate`, in blocks
// of up to `maxFrames`.
struct PlayingBank {
  explicit PlayingBank(const ParamMirrors& settings, double rate = 48000.0, int maxFrames = 8192) : m(settings) {
    bank.Init(rate, maxFrames, 1);
    bank.DesignProcessBands(-1, 1);
  }
  ParamMirrors m;
  FilterBank bank{&m};
};

// Runs a filter bank in blocks on buffers of exactly the block's length,
// frames [from, to) of the input; in place, the outputs are the inputs'
// buffers, as hosts hand them.
inline EngineTestSupport::Channels RunBank(FilterBank& bank, const EngineTestSupport::Channels& in, int nOut,
                                           int block, int from = 0, int to = -1, bool inPlace = false) {
  const int total = static_cast<int>(in[0].size());
  if (to < 0) to = total;
  const int nIn = static_cast<int>(in.size());
  EngineTestSupport::Channels out(nOut, std::vector<double>(to - from));
  for (int offset = from; offset < to; offset += block) {
    const int n = std::min(block, to - offset);
    EngineTestSupport::Channels inBlock(nIn), outBlock(nOut, std::vector<double>(n));
    double* ins[2] = {nullptr, nullptr};
    double* outs[2] = {nullptr, nullptr};
    for (int c = 0; c < nIn; ++c) {
      inBlock[c].assign(in[c].begin() + offset, in[c].begin() + offset + n);
      ins[c] = inBlock[c].data();
    }
    for (int c = 0; c < nOut; ++c) outs[c] = inPlace ? ins[c] : outBlock[c].data();
    bank.ProcessChannels(ins, outs, n, nIn, nOut);
    for (int c = 0; c < nOut; ++c) std::copy(outs[c], outs[c] + n, out[c].begin() + offset - from);
  }
  return out;
}

// The bank's band chain per sample (left/right bands only) on bands of its
// own, redesigned when asked and keeping its state, as a bank's objects do
// on a small move.
struct RedesignedChain {
  explicit RedesignedChain(double rate = 48000.0) : sampleRate(rate) {}
  double sampleRate;
  BandFilter first[kNumBands], second[kNumBands];
  BandChain chain;
  void Design(const ParamMirrors& s) {
    for (int k = 0; k < kNumBands; ++k) {
      for (BandFilter* band : {&first[k], &second[k]}) {
        DesignBand(*band, s.bandType[k], s.bandFreq[k], s.bandGain[k], s.bandQ[k], s.bandSlope[k], sampleRate, false);
      }
    }
    chain.Select(s);
  }
  void Run(double& l, double& r) { chain.RunPass1(first, second, l, r); }
};
