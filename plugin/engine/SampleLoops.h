#pragma once

#include "simd/KernelFamily.h"

// The audio path's per-sample loops over a block that the compiler, at the
// build's -O2, leaves one sample a step: each has its plain loop and an
// SSE2 form two samples a step, which bench/SampleLoopsBench.cpp holds
// against it. Every form gives the plain loop's bits.
namespace SampleLoops {

struct Kernels {
  // A NaN or infinity becomes +0; other samples stay.
  void (*zeroNonFinite)(double* samples, int n);
  // samples times factor, those whose magnitude is below floor as 0 (a
  // NaN is not below and stays).
  void (*scaleAboveFloor)(double* samples, int n, double factor, double floor);
  // A delay ring's run of slots: out[i] = slot[i], then slot[i] = in[i];
  // out may be in.
  void (*pushThrough)(double* slot, const double* in, double* out, int n);
  // magnitude[k] = sqrt(re^2 + im^2) of the bins' (re, im) pairs.
  void (*magnitudes)(const double* fft, int bins, double* magnitude);
  // average = (average (count - 1) + magnitude) / count, the old value
  // unweighted at a count of 1.
  void (*runningMean)(double* average, const double* magnitude, int bins, int count);
  // maximum = max(maximum, magnitude), NaN keeping the hold; smoothed moves
  // towards the magnitude by fall when the magnitude is at or below it,
  // else by rise.
  void (*holdAndSmooth)(double* maximum, double* smoothed, const double* magnitude, int bins, double rise,
                        double fall);
};

// kPortable (the plain loops) and kSse2.
const simd::KernelFamily<Kernels>& Variants();
// The best variant's loops, chosen once.
const Kernels& Best();

}  // namespace SampleLoops
