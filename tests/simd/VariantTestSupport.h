#pragma once

#include <gtest/gtest.h>

#include <string>

#include "simd/Variant.h"

namespace simd_test {

// For INSTANTIATE_TEST_SUITE_P over ::testing::ValuesIn(simd::kAllVariants).
inline std::string VariantName(const ::testing::TestParamInfo<simd::Variant>& info) {
  return simd::NameOf(info.param);
}

}  // namespace simd_test

// A test over a family's variants skips those this build or processor lacks
// (or the cap excludes), so each runs wherever it can.
#define SIMD_SKIP_UNLESS_AVAILABLE(family, variant) \
  if (!(family).IsAvailable(variant)) GTEST_SKIP() << simd::NameOf(variant) << " does not run here"
