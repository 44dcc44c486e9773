#pragma once

#include "plugin/engine/bands/BandChain.h"
#include "plugin/engine/bands/BandFilter.h"
#include "simd/KernelFamily.h"

// One band of sections run on several banks at once (a band as it runs and
// copies of it as it was, each with its own state), from one input to an
// output each, a frame at a time with every bank's recursions in step: run
// one after the other, each would wait on its own last output, where side
// by side they overlap (as the cascade's runner overlaps a chain's
// sections). Each bank's output is ProcessBandSample's, bit for bit.
namespace BandsInStep {

constexpr int kMostBanks = 3;

// The entry's band in banks[k] (first and second objects: left or mid,
// right or side) over n frames of in0/in1 into outs[k]; a channel the
// entry does not run is passed on as it is. An output may be the input.
// Every bank in section mode, count 1 to kMostBanks.
using Kernel = void (*)(const BandChain::Entry& entry, BandFilter* const banks[][2], double* const outs[][2],
                        int count, const double* in0, const double* in1, int n);

// kPortable (every object's sections a sample at a time, the reference)
// and kSse2 (a bank's two objects side by side in one register); each
// gives the reference's bits and leaves its states.
const simd::KernelFamily<Kernel>& Variants();

// The best variant's run, banks beyond kMostBanks left out. False, running
// nothing, for a band of designs ("D - ").
bool Run(const BandChain::Entry& entry, BandFilter* const banks[][2], double* const outs[][2], int count,
         const double* in0, const double* in1, int n);

}  // namespace BandsInStep
