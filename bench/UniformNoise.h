#pragma once

#include <cstddef>
#include <random>
#include <vector>

// n samples of uniform noise in [-amplitude, amplitude), prepared outside a
// timed loop. The same seed gives the same samples.
inline std::vector<double> UniformNoise(size_t n, unsigned seed, double amplitude = 1.0) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> dist(-amplitude, amplitude);
  std::vector<double> v(n);
  for (double& x : v) x = dist(rng);
  return v;
}
