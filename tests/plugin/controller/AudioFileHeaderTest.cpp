// The header readers' data size by where the bytes come from: a file keeps
// its header's size; a stream's placeholder sizes (0, 0xFFFFFFFF,
// 0x7FFFF000) reach to its end; a stream's head is read without its samples.
#include "plugin/controller/AudioFileHeader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugin/controller/AudioFileLayout.h"
#include "plugin/controller/AudioFileResult.h"
#include "plugin/controller/AudioFileStream.h"
#include "tests/plugin/controller/AudioFileBytes.h"

namespace {

using namespace audiofiletest;

constexpr uint32_t kFrames = 40;  // 16-bit stereo: 4 bytes a frame
constexpr int64_t kWavDataOffset = 44;

Bytes Wav(int64_t dataSizeField, size_t dataBytes = kFrames * 4) {
  WavFields s;
  s.data.assign(dataBytes, 0x5A);
  s.dataSize = dataSizeField;
  return MakeWav(s);
}

struct SizeCase {
  const char* name;
  int64_t dataSizeField;
  size_t dataBytes;
  AudioFileOrigin origin;
  int result;
  uint32_t frames;
};

void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }

class WavDataSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(WavDataSize, DependsOnWhereTheBytesCameFrom) {
  const SizeCase& c = GetParam();
  ScratchFolder folder;
  AudioFileStream stream;
  ASSERT_TRUE(stream.Open(folder.Write("a.wav", Wav(c.dataSizeField, c.dataBytes)).c_str(), c.origin));
  AudioFileLayout layout;
  ASSERT_EQ(ReadAudioFileHeader(stream, &layout), c.result);
  if (c.result != kAudioFileOk) return;
  EXPECT_EQ(layout.frames, c.frames);
  EXPECT_FALSE(layout.toStreamEnd);
  EXPECT_EQ(layout.dataOffset, kWavDataOffset);
}

constexpr AudioFileOrigin kFile = AudioFileOrigin::kFile;
constexpr AudioFileOrigin kWhole = AudioFileOrigin::kWholeStream;

INSTANTIATE_TEST_SUITE_P(
    Table, WavDataSize,
    ::testing::Values(
        // A file: the header's size, even when more follows; one past the
        // end is a broken header.
        SizeCase{"FileExact", kFrames * 4, kFrames * 4, kFile, kAudioFileOk, kFrames},
        SizeCase{"FileShorterThanItsData", 80, kFrames * 4, kFile, kAudioFileOk, 20},
        SizeCase{"FileZero", 0, kFrames * 4, kFile, kAudioFileOk, 0},
        SizeCase{"FileSoxPlaceholder", 0x7FFFF000, kFrames * 4, kFile, kAudioFileCorrupt, 0},
        SizeCase{"FileAllOnes", 0xFFFFFFFF, kFrames * 4, kFile, kAudioFileCorrupt, 0},
        // A whole stream: the placeholders reach to its end (a piece of a
        // frame there is no frame); any other size is the size.
        SizeCase{"StreamZero", 0, kFrames * 4, kWhole, kAudioFileOk, kFrames},
        SizeCase{"StreamSoxPlaceholder", 0x7FFFF000, kFrames * 4, kWhole, kAudioFileOk, kFrames},
        SizeCase{"StreamAllOnes", 0xFFFFFFFF, kFrames * 4 + 2, kWhole, kAudioFileOk, kFrames},
        SizeCase{"StreamExact", kFrames * 4, kFrames * 4, kWhole, kAudioFileOk, kFrames},
        SizeCase{"StreamShorterThanItsData", 80, kFrames * 4, kWhole, kAudioFileOk, 20},
        SizeCase{"StreamNearPlaceholder", 0x7FFFF004, kFrames * 4, kWhole, kAudioFileCorrupt, 0}),
    [](const ::testing::TestParamInfo<SizeCase>& info) { return std::string(info.param.name); });

// The head of a stream ends where its samples begin: the layout is read,
// the samples are not looked for, and a placeholder leaves the length open.
TEST(StreamHead, WavLengthIsOpenOnlyForAPlaceholder) {
  ScratchFolder folder;
  for (const int64_t field : {int64_t{0}, int64_t{0xFFFFFFFF}, int64_t{0x7FFFF000}, int64_t{80}, int64_t{0x7FFFF004}}) {
    Bytes head = Wav(field, 0);
    head.resize(kWavDataOffset);  // the RIFF size and the data size say what they say
    AudioFileStream stream;
    ASSERT_TRUE(stream.Open(folder.Write("head", head).c_str(), AudioFileOrigin::kStreamHead));
    AudioFileLayout layout;
    ASSERT_EQ(ReadAudioFileHeader(stream, &layout), kAudioFileOk) << field;
    const bool placeholder = field == 0 || field == 0xFFFFFFFF || field == 0x7FFFF000;
    EXPECT_EQ(layout.toStreamEnd, placeholder) << field;
    EXPECT_EQ(layout.frames, placeholder ? 0u : static_cast<uint32_t>(field / 4)) << field;
    EXPECT_EQ(layout.dataOffset, kWavDataOffset);
    EXPECT_EQ(layout.channels, 2);
    EXPECT_EQ(layout.bytesPerSample, 2);
  }
}

struct RefusalCase {
  const char* name;
  Bytes file;
  const char* refused;
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

WavFields WavOf(uint16_t tag, uint16_t bits, uint32_t rate = 44100) {
  WavFields s;
  s.tag = tag;
  s.bits = bits;
  s.rate = rate;
  s.data.assign(64, 0);
  return s;
}

AiffFields AifcOf(const char* compression) {
  AiffFields s;
  s.aifc = true;
  s.compression = compression;
  s.data.assign(64, 0);
  return s;
}

class Refusals : public ::testing::TestWithParam<RefusalCase> {};

// A file refused as unsupported says what it holds, so the user learns what
// to convert it from; a file that is read says nothing.
TEST_P(Refusals, NameWhatTheFileHolds) {
  const RefusalCase& c = GetParam();
  ScratchFolder folder;
  AudioFileStream stream;
  ASSERT_TRUE(stream.Open(folder.Write("f", c.file).c_str(), AudioFileOrigin::kFile));
  AudioFileLayout layout;
  EXPECT_EQ(ReadAudioFileHeader(stream, &layout), c.refused[0] ? kAudioFileUnsupported : kAudioFileOk);
  EXPECT_STREQ(layout.refused, c.refused);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Refusals,
    ::testing::Values(
        RefusalCase{"WavALaw", MakeWav(WavOf(6, 8)), "sample format A-law (WAV format tag 6)"},
        RefusalCase{"WavUnknownTag", MakeWav(WavOf(0x1234, 16)), "WAV format tag 4660"},
        RefusalCase{"WavDoubleFloat", MakeWav(WavOf(3, 64)), "sample format 64-bit float"},
        RefusalCase{"WavLowRate", MakeWav(WavOf(1, 16, 500)), "sample rate 500 Hz"},
        RefusalCase{"AifcLittleEndian", MakeAiff(AifcOf("sowt")), "AIFC compression \"sowt\" (little-endian integer)"},
        RefusalCase{"AifcTwos", MakeAiff(AifcOf("twos")), "AIFC compression \"twos\" (big-endian integer)"},
        RefusalCase{"AifcDoubleFloat", MakeAiff(AifcOf("fl64")), "AIFC compression \"fl64\" (64-bit float)"},
        RefusalCase{"AifcUnknown", MakeAiff(AifcOf("x\x01yz")), "AIFC compression \"x?yz\""},
        RefusalCase{"WavRead", MakeWav(WavOf(1, 16)), ""}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

}  // namespace
