#include "plugin/controller/AiffHeader.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "plugin/controller/AudioFileLayout.h"
#include "plugin/controller/AudioFileResult.h"
#include "plugin/controller/AudioFileStream.h"
#include "tests/plugin/controller/AudioFileBytes.h"

namespace {

using audiofiletest::Extended;

// Values whose mantissas reach into the low word, fractions, tiny and huge
// magnitudes and both signs; the encoder builds the bytes from frexp.
TEST(ReadExtendedRate, DecodesEveryMantissaBit) {
  const double values[] = {44100.0,
                           1.0,
                           0.75,
                           -3.5,
                           1.0 + std::ldexp(1.0, -40),
                           1.0 + std::ldexp(1.0, -52),
                           96000.0 / 7.0,
                           std::ldexp(1.0, -1000),
                           std::ldexp(1.0, 1000) * 1.5,
                           -1e-300};
  for (const double v : values) {
    const auto bytes = Extended(v);
    EXPECT_EQ(ReadExtendedRate(bytes.data()), v) << v;
  }
  const auto zero = Extended(0.0);
  EXPECT_EQ(ReadExtendedRate(zero.data()), 0.0);
}

TEST(ReadExtendedRate, TheTopExponentGivesTheLargestDouble) {
  const unsigned char positive[10] = {0x7F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0};
  const unsigned char negative[10] = {0xFF, 0xFF, 0xC0, 0, 0, 0, 0, 0, 0, 1};
  EXPECT_EQ(ReadExtendedRate(positive), DBL_MAX);
  EXPECT_EQ(ReadExtendedRate(negative), -DBL_MAX);
}

// A stream's head ends where its samples begin: the frames come from
// "COMM" and the samples are not looked for; the same bytes as a file
// promise what they do not hold.
TEST(ReadAiffHeader, StreamHeadTakesItsFramesFromCommAndStartsAfterTheOffset) {
  using namespace audiofiletest;
  Bytes comm;
  AppendInt(comm, 2, 2, true);        // channels
  AppendInt(comm, 1000000, 4, true);  // frames, far more than follow
  AppendInt(comm, 24, 2, true);       // bits
  const std::array<unsigned char, 10> rate = Extended(48000.0);
  comm.insert(comm.end(), rate.begin(), rate.end());
  Bytes head;
  AppendId(head, "FORM");
  AppendInt(head, 0xFFFFFFFF, 4, true);
  AppendId(head, "AIFF");
  AppendChunk(head, "COMM", comm, true);
  AppendId(head, "SSND");
  AppendInt(head, 0xFFFFFFFF, 4, true);
  AppendInt(head, 6, 4, true);  // offset
  AppendInt(head, 0, 4, true);  // block size
  head.insert(head.end(), 6, 0xEE);
  ScratchFolder folder;
  const std::string path = folder.Write("head", head);
  for (const AudioFileOrigin origin : {AudioFileOrigin::kStreamHead, AudioFileOrigin::kFile}) {
    AudioFileStream stream;
    char id[4];
    ASSERT_TRUE(stream.Open(path.c_str(), origin) && stream.ReadId(id));
    AudioFileLayout layout;
    if (origin == AudioFileOrigin::kFile) {
      EXPECT_EQ(ReadAiffHeader(stream, &layout), kAudioFileCorrupt);
      continue;
    }
    ASSERT_EQ(ReadAiffHeader(stream, &layout), kAudioFileOk);
    EXPECT_EQ(layout.frames, 1000000u);
    EXPECT_FALSE(layout.toStreamEnd);
    EXPECT_TRUE(layout.bigEndian);
    EXPECT_EQ(layout.bytesPerSample, 3);
    EXPECT_EQ(layout.dataOffset, static_cast<int64_t>(head.size()));
  }
}

}  // namespace
