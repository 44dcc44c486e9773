#pragma once

#include <iterator>
#include <string>
#include <vector>

#include "bench/BenchFlags.h"
#include "bench/FilterModeNames.h"
#include "tools/CommandLine.h"

// The cases a block-timing program runs (every block size with every filter
// mode and oversampling factor), each `runs` times for `seconds` of audio.
struct TimingFlags {
  int runs = 1;
  double seconds = 1.0;
  std::vector<int> blocks, modes, factors;
};

// The flags that choose them; a program adds its own.
inline std::vector<std::string> TimingFlagNames(std::vector<std::string> more = {}) {
  std::vector<std::string> names = {"--runs", "--seconds", "--block", "--mode", "--os"};
  names.insert(names.end(), more.begin(), more.end());
  return names;
}

// Throws BenchFlagError. A run shorter than leastSeconds tells nothing of
// the program's subject.
inline TimingFlags ReadTimingFlags(const BenchFlags& flags, int runs, double seconds, double leastSeconds) {
  TimingFlags t;
  t.runs = flags.Integer("--runs", 1, 1000, runs);
  t.seconds = flags.Number("--seconds", leastSeconds, 3600.0, seconds);
  t.blocks = flags.Integers("--block", 1, kMaxBlockSize, {64, 128, 512});
  const std::vector<std::string> modeNames(std::begin(kModeNames), std::end(kModeNames));
  t.modes = flags.Choices("--mode", modeNames, "a filter mode", {0, 1, 2, 3, 4, 5, 6});
  t.factors = flags.OneOf("--os", {1, 2, 4}, {1, 2, 4});
  return t;
}
