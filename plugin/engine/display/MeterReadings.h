#pragma once

#include "simd/KernelFamily.h"

// The block meters' per-sample loops: the readings a meter takes of a
// block, and the scan for the first reading over the peak envelope. Each
// has its plain loop and an SSE2 form (bench/SampleLoopsBench.cpp holds
// them against each other); every form gives the plain loop's bits.
namespace MeterReadings {

// v[i] = the reading of frame i of (left, right) (right null: 0), formed
// as LoudnessMeter::ProcessMeter forms it: as mid and side when asked, the
// magnitudes, then both channels' larger one, the left alone or the right
// alone; returns the largest magnitude of the pairs before selection (NaN
// never enters it).
using ReadingsKernel = double (*)(const double* left, const double* right, int n, double* v);

struct Kernels {
  // The first of n readings over e, or n.
  int (*firstOver)(const double* v, int n, double e);
  // [mid and side][right present][0 both, 1 left only, 2 right only].
  ReadingsKernel readings[2][2][3];
};

// kPortable (the plain loops) and kSse2.
const simd::KernelFamily<Kernels>& Variants();
const Kernels& Best();

}  // namespace MeterReadings
