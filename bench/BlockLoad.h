#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

// How much of a block's period its processing took, in per cent: the
// mean, the 99th percentile and the worst over a run of blocks.
struct BlockLoad {
  double mean = 0.0, p99 = 0.0, worst = 0.0;
};

// From each block's duration and the period, both in seconds; at least one
// block. Sorts the durations.
inline BlockLoad LoadOf(std::vector<double>& durations, double period) {
  const size_t blocks = durations.size();
  BlockLoad load;
  double sum = 0.0;
  for (double t : durations) sum += t;
  load.mean = 100.0 * sum / static_cast<double>(blocks) / period;
  std::sort(durations.begin(), durations.end());
  load.p99 = 100.0 * durations[static_cast<size_t>(std::ceil(0.99 * static_cast<double>(blocks))) - 1] / period;
  load.worst = 100.0 * durations.back() / period;
  return load;
}
