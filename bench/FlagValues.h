#pragma once

#include <cstdlib>
#include <cstring>
#include <vector>

// Every whole number that follows `flag` on the command line (as in
// "--block 64 --block 512"), or the fallback when the flag is not given.
inline std::vector<int> FlagValues(int argc, char** argv, const char* flag, std::vector<int> fallback) {
  std::vector<int> values;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], flag) == 0) values.push_back(std::atoi(argv[i + 1]));
  }
  return values.empty() ? fallback : values;
}
