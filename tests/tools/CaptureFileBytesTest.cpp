// The capture file capture writes is the plug-in's own: the bytes its
// writer puts in a file for the same reference, which its reader takes back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "plugin/controller/CaptureFile.h"
#include "plugin/controller/ReferenceCapture.h"
#include "tests/ProgramRun.h"
#include "tests/ScratchFolder.h"
#include "tools/CaptureFileBytes.h"

namespace {

TEST(CaptureFileBytes, AreThePluginsOwnFileOfTheReference) {
  const int n = ReferenceCapture::GetCount();
  std::vector<double> frequencies(n), magnitudes(n);
  for (int i = 0; i < n; ++i) {
    frequencies[i] = 10.0 * std::pow(2205.0, i / (n - 1.0));
    magnitudes[i] = std::exp(-0.05 * i) * (i % 2 ? 1.0 : 3.0);
  }
  // Values whose every bit counts: the byte order and the whole mantissa.
  magnitudes[1] = -0.0;
  magnitudes[2] = std::numeric_limits<double>::denorm_min();
  magnitudes[3] = std::numeric_limits<double>::max();
  magnitudes[4] = 1.0 + std::numeric_limits<double>::epsilon();
  ReferenceCapture reference;
  ASSERT_TRUE(reference.Set(frequencies.data(), magnitudes.data(), n));

  ScratchFolder folder;
  ASSERT_TRUE(WriteCaptureFile(folder.PathOf("theirs.ref").c_str(), frequencies.data(), magnitudes.data(), n));
  const std::string theirs = ReadText(folder.PathOf("theirs.ref"));
  const std::vector<uint8_t> ours = CaptureFileBytes(reference);
  ASSERT_EQ(ours.size(), 12 + 16 * static_cast<size_t>(n));
  EXPECT_TRUE(std::string(ours.begin(), ours.end()) == theirs);

  ASSERT_FALSE(folder.Write("ours.ref", ours).empty());
  ReferenceCapture back;
  ASSERT_TRUE(ReadCaptureFile(folder.PathOf("ours.ref").c_str(), &back));
  for (int i = 0; i < n; ++i) {
    EXPECT_EQ(std::memcmp(&back.GetFrequencies()[i], &frequencies[i], sizeof(double)), 0) << i;
    EXPECT_EQ(std::memcmp(&back.GetMagnitudes()[i], &magnitudes[i], sizeof(double)), 0) << i;
  }
}

}  // namespace
