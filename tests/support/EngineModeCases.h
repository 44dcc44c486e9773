#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The engine's seven filter modes at each oversampling factor, as the
// parameters of a test that must hold in all of them.
namespace EngineModeCases {

struct ModeCase {
  int filterMode, osFactor;
};

inline std::vector<ModeCase> AllModes() {
  std::vector<ModeCase> cases;
  for (int factor : {1, 2, 4}) {
    for (int mode = 0; mode < 7; ++mode) cases.push_back({mode, factor});
  }
  return cases;
}

inline std::string ModeName(const ::testing::TestParamInfo<ModeCase>& info) {
  return "Mode" + std::to_string(info.param.filterMode) + "x" + std::to_string(info.param.osFactor);
}

}  // namespace EngineModeCases
