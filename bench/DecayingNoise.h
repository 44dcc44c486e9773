#pragma once

#include <cmath>
#include <vector>

#include "bench/UniformNoise.h"

// n samples of uniform noise in [-1, 1) under an exponential decay to e^-8
// at the end: an impulse shaped as the filter modes' long ones are, or an
// input block. The same seed gives the same samples.
inline std::vector<double> DecayingNoise(int n, unsigned seed) {
  std::vector<double> h = UniformNoise(static_cast<size_t>(n), seed);
  for (int i = 0; i < n; ++i) h[static_cast<size_t>(i)] *= std::exp(-8.0 * i / n);
  return h;
}
