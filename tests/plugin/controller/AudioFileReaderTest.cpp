/*
 * Tests for AudioFileReader. Each test builds WAV, AIFF or AIFC byte images with the audiofiletest
 * helpers, writes them into a ScratchFolder, opens them by path or descriptor, and checks the
 * planar float samples, the header getters, the result code and GetReadError. An open takes a
 * start frame, a maximum frame count where 0 means to the end, and a header-only flag; only a full
 * open with frames in its window leaves channel blocks to fetch. A failed open keeps the previous
 * load. A GetChannelData call that sets the busy flag must be followed by one that clears it
 * before the next open.
 */
#include "plugin/controller/AudioFileReader.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "tests/plugin/controller/AudioFileBytes.h"

namespace {

using namespace audiofiletest;

// ---------------------------------------------------------------------------
// Sample conversion in every format, stereo, checked sample by sample.

enum Container { kWav, kWavExtensible, kAiff, kAifc };

// One format to decode. bits is the header's bits field; isFloat selects 4-byte float words
// whatever bits says; compression is written into the AIFC COMM chunk, and nullptr keeps the
// AiffFields default.
struct ConversionCase {
  const char* name;
  Container container;
  uint16_t bits;
  bool isFloat;
  const char* compression;  // AIFC only
};

// Test values for a sample of `bytes` bytes: both extremes and the values
// around zero, where an off-by-one in sign extension shows.
std::vector<int64_t> IntegerValues(int bytes) {
  // half is 2^(8*bytes-1), the size of the most negative value. For bytes = 3, half = 8388608, so
  // the values run from -8388608 to 8388607.
  const int64_t half = int64_t{1} << (8 * bytes - 1);
  // half / 3 is a value with mixed bits away from both edges. -1, 0 and 1 check the sign
  // extension, and the first and last two values check both limits.
  return {-half, -half + 1, -1, 0, 1, half / 3, half - 2, half - 1};
}

// The float values include -0.0, the tiny 1e-30, and values outside [-1, 1] such as 3.0 and 65504.
// Because samples are compared bit for bit, the reader must pass floats through unscaled and keep
// the sign of negative zero.
const std::vector<float> kFloatValues = {0.5f, -1.25f, 1e-30f, 3.0f, -0.0f, 65504.0f, -1.0f, 0.1f};

class AudioFileConversion : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(AudioFileConversion, DecodesEveryFormatIntoPlanarFloats) {
  const ConversionCase c = GetParam();
  const bool bigEndian = c.container == kAiff || c.container == kAifc;
  // Integer samples take whole bytes, so 20 bits are stored in (20-1)/8+1 = 3 bytes. Float samples
  // always take 4 bytes.
  const int bytes = c.isFloat ? 4 : (c.bits - 1) / 8 + 1;
  // Only 8-bit WAV is unsigned. 8-bit AIFF is signed, so AppendInt writes it unshifted.
  const bool unsigned8 = !bigEndian && bytes == 1;

  // Channel 0 takes the values in order, channel 1 in reverse, so a swap of
  // channels or frames shows.
  std::vector<float> expected[2];
  Bytes data;
  // Both value lists have eight entries, so every case decodes eight frames.
  const size_t frames = c.isFloat ? kFloatValues.size() : IntegerValues(bytes).size();
  for (size_t i = 0; i < frames; ++i) {
    for (int ch = 0; ch < 2; ++ch) {
      // Channel 1 takes the values in reverse order. In frame 0 it holds the last value, so a swap
      // of channels or frames changes the result.
      const size_t k = ch == 0 ? i : frames - 1 - i;
      if (c.isFloat) {
        AppendFloat(data, kFloatValues[k], bigEndian);
        expected[ch].push_back(kFloatValues[k]);
      } else {
        const int64_t v = IntegerValues(bytes)[k];
        // WAV 8-bit is offset binary: the stored byte is v + 128.
        AppendInt(data, unsigned8 ? v + 128 : v, bytes, bigEndian);
        // The expected value is v / 2^(8*bytes-1), computed in double and rounded to float. For 16
        // bits, v = -32768 gives -1.0 and v = 32767 gives 32767/32768. A 20-bit case stored in 3
        // bytes is still divided by 2^23.
        expected[ch].push_back(static_cast<float>(std::ldexp(static_cast<double>(v), -(8 * bytes - 1))));
      }
    }
  }

  Bytes file;
  if (bigEndian) {
    AiffFields s;
    s.aifc = c.container == kAifc;
    // Without a compression the AiffFields default stays, which the plain AIFF and NONE cases
    // decode as integers.
    if (c.compression) s.compression = c.compression;
    s.bits = c.bits;
    s.data = data;
    // AIFF stores the rate as 80-bit extended bytes. Extended builds them from a double.
    s.rate = Extended(48000.0);
    file = MakeAiff(s);
  } else {
    WavFields s;
    s.tag = c.isFloat ? 3 : 1;
    s.extensible = c.container == kWavExtensible;
    // The sub-format repeats the tag, so an extensible file names the same integer or float format
    // as its plain counterpart.
    s.subFormat = s.tag;
    s.channelMask = s.extensible ? 0x3 : 0;
    s.bits = c.bits;
    s.rate = 48000;
    s.data = data;
    // Block align follows the bytes actually stored per frame.
    s.blockAlign = bytes * 2;
    file = MakeWav(s);
  }
  ScratchFolder folder;
  ASSERT_TRUE(folder.Ok());
  const std::string path = folder.Write("case", file);
  ASSERT_FALSE(path.empty());

  AudioFileReader reader;
  // The arguments are the path, start frame 0, maximum 0 (no limit) and false, which asks for a
  // full decode rather than the header alone.
  ASSERT_EQ(reader.OpenAudioFile(path.c_str(), 0, 0, false), kAudioFileOk);
  EXPECT_EQ(reader.GetFrameCount(), frames);
  EXPECT_EQ(reader.GetChannelCount(), 2);
  EXPECT_EQ(reader.GetBitsPerSample(), c.bits);
  EXPECT_EQ(reader.GetSampleRate(), 48000u);
  EXPECT_EQ(reader.GetChannelMask(), c.container == kWavExtensible ? 0x3u : 0u);
  for (int ch = 0; ch < 2; ++ch) {
    // Passing false fetches the channel's block without leaving the busy flag set.
    const float* block = reader.GetChannelData(ch, false);
    ASSERT_NE(block, nullptr);
    for (size_t i = 0; i < frames; ++i) {
      uint32_t got, want;
      // Bits are copied out and compared so that -0.0 and 0.0 count as different, which a float ==
      // check would hide.
      std::memcpy(&got, &block[i], 4);
      std::memcpy(&want, &expected[ch][i], 4);
      EXPECT_EQ(got, want) << "channel " << ch << " frame " << i << ": " << block[i] << " vs " << expected[ch][i];
    }
  }
  // A channel index at or past the channel count gives no block.
  EXPECT_EQ(reader.GetChannelData(2, false), nullptr);
}

// Each case's name becomes the test's name through the lambda.
INSTANTIATE_TEST_SUITE_P(
    Formats, AudioFileConversion,
    ::testing::Values(
        ConversionCase{"Wav8", kWav, 8, false, nullptr}, ConversionCase{"Wav16", kWav, 16, false, nullptr},
        ConversionCase{"Wav20In3Bytes", kWav, 20, false, nullptr}, ConversionCase{"Wav24", kWav, 24, false, nullptr},
        ConversionCase{"Wav32", kWav, 32, false, nullptr}, ConversionCase{"WavFloat", kWav, 32, true, nullptr},
        ConversionCase{"WavExtensible24", kWavExtensible, 24, false, nullptr},
        ConversionCase{"WavExtensibleFloat", kWavExtensible, 32, true, nullptr},
        ConversionCase{"Aiff8", kAiff, 8, false, nullptr}, ConversionCase{"Aiff16", kAiff, 16, false, nullptr},
        ConversionCase{"Aiff24", kAiff, 24, false, nullptr}, ConversionCase{"Aiff32", kAiff, 32, false, nullptr},
        ConversionCase{"AifcNone16", kAifc, 16, false, "NONE"},
        ConversionCase{"AifcLowerFl32", kAifc, 32, true, "fl32"},
        ConversionCase{"AifcUpperFl32", kAifc, 32, true, "FL32"},
        // Float words are 4 bytes even when the bits field disagrees.
        ConversionCase{"AifcFloatWithBits24", kAifc, 24, true, "fl32"},
        ConversionCase{"AifcFloatWithBits64", kAifc, 64, true, "fl32"}),
    [](const ::testing::TestParamInfo<ConversionCase>& info) { return std::string(info.param.name); });

// A WAV byte b becomes (b-128)/128: 0 gives -1, 255 gives 127/128 = 0.9921875, and 128 gives 0.
// The 24-bit AIFF word 0x800000 is -8388608/8388608 = -1.
TEST(AudioFileReader, ExtremesOfTheDocumentedConversions) {
  // 8-bit WAV byte 0 is -1 and 255 is 127/128; the most negative 24-bit
  // value is -1.
  WavFields wav8;
  wav8.channels = 1;
  wav8.bits = 8;
  wav8.data = {0, 255, 128};
  AiffFields aiff24;
  aiff24.channels = 1;
  aiff24.bits = 24;
  // Two big-endian 24-bit samples: the most negative value and the most positive one, 8388607.
  aiff24.data = {0x80, 0x00, 0x00, 0x7F, 0xFF, 0xFF};
  ScratchFolder folder;
  AudioFileReader reader;
  ASSERT_EQ(reader.OpenAudioFile(folder.Write("a.wav", MakeWav(wav8)).c_str(), 0, 0, false), kAudioFileOk);
  const float* s = reader.GetChannelData(0, false);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s[0], -1.0f);
  EXPECT_EQ(s[1], 0.9921875f);
  EXPECT_EQ(s[2], 0.0f);
  // The same reader is opened again, and its block pointer is fetched anew rather than kept from
  // the first load.
  ASSERT_EQ(reader.OpenAudioFile(folder.Write("b.aif", MakeAiff(aiff24)).c_str(), 0, 0, false), kAudioFileOk);
  s = reader.GetChannelData(0, false);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s[0], -1.0f);
  EXPECT_EQ(s[1], static_cast<float>(8388607.0 / 8388608.0));
}

// ---------------------------------------------------------------------------
// Chunk layouts: padding, order and extra chunks must not change the samples.

struct LayoutCase {
  const char* name;
  Bytes file;
};

// Six little-endian 16-bit stereo frames. Left is 1000*i - 2500 (-2500 to 2500) and right is
// -700*i + 3 (3 to -3497), so every frame and channel differs.
Bytes SixteenBitStereoData() {
  Bytes d;
  for (int i = 0; i < 6; ++i) {
    AppendInt(d, 1000 * i - 2500, 2, false);
    AppendInt(d, -700 * i + 3, 2, false);
  }
  return d;
}

// Swapping each byte pair turns these 16-bit little-endian samples into AIFF byte order. This only
// holds for 16-bit data.
Bytes BigEndian(const Bytes& littleEndian16) {
  Bytes b = littleEndian16;
  for (size_t i = 0; i + 1 < b.size(); i += 2) std::swap(b[i], b[i + 1]);
  return b;
}

// Each variant moves the sample chunk, adds chunks with odd sizes that need a pad byte, or skips
// an SSND offset. All of them must decode to the same six frames.
std::vector<LayoutCase> LayoutCases() {
  std::vector<LayoutCase> cases;
  WavFields w;
  w.data = SixteenBitStereoData();
  cases.push_back({"WavPlain", MakeWav(w)});
  WavFields list = w;
  list.between = {{"LIST", {'I', 'N', 'F', 'O', 'x'}}};  // odd size: a pad byte follows
  cases.push_back({"WavOddListBeforeData", MakeWav(list)});
  WavFields junk = w;
  // The 3-byte JUNK chunk before fmt is odd-sized, so the fmt chunk begins only after its pad
  // byte.
  junk.before = {{"JUNK", {1, 2, 3}}};
  junk.between = {{"fact", {6, 0, 0, 0}}};
  cases.push_back({"WavOddJunkBeforeFmt", MakeWav(junk)});
  WavFields dataFirst = w;
  dataFirst.dataFirst = true;
  // The data chunk comes before fmt, so the reader cannot take the format from the first chunk it
  // meets.
  dataFirst.between = {{"LIST", {'a', 'b', 'c'}}};
  cases.push_back({"WavDataBeforeFmt", MakeWav(dataFirst)});

  AiffFields a;
  a.data = BigEndian(SixteenBitStereoData());
  cases.push_back({"AiffPlain", MakeAiff(a)});
  AiffFields name = a;
  name.before = {{"NAME", {'h', 'e', 'l', 'l', 'o'}}};
  // An SSND offset of 3 puts three bytes between the chunk's header fields and the first sample,
  // after an odd 5-byte NAME chunk.
  name.ssndOffset = 3;
  cases.push_back({"AiffOddNameAndOffset", MakeAiff(name)});
  AiffFields ssndFirst = a;
  ssndFirst.ssndFirst = true;
  ssndFirst.before = {{"ANNO", {'x'}}};
  cases.push_back({"AiffSoundBeforeComm", MakeAiff(ssndFirst)});
  AiffFields aifc = a;
  aifc.aifc = true;
  // An AIFC file with an FVER chunk ahead of COMM and SSND.
  aifc.before = {{"FVER", {0xA2, 0x80, 0x51, 0x40}}};
  cases.push_back({"AifcWithVersion", MakeAiff(aifc)});
  return cases;
}

class AudioFileLayouts : public ::testing::TestWithParam<LayoutCase> {};

// The rate 44100 comes from the helpers' defaults. Dividing by 32768, a power of two, keeps each
// expected float exact for these small integers.
TEST_P(AudioFileLayouts, FindTheSameSamples) {
  ScratchFolder folder;
  AudioFileReader reader;
  ASSERT_EQ(reader.OpenAudioFile(folder.Write("f", GetParam().file).c_str(), 0, 0, false), kAudioFileOk);
  ASSERT_EQ(reader.GetFrameCount(), 6u);
  ASSERT_EQ(reader.GetSampleRate(), 44100u);
  const float* left = reader.GetChannelData(0, false);
  const float* right = reader.GetChannelData(1, false);
  ASSERT_TRUE(left && right);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(left[i], (1000.0f * i - 2500.0f) / 32768.0f) << i;
    EXPECT_EQ(right[i], (-700.0f * i + 3.0f) / 32768.0f) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Chunks, AudioFileLayouts, ::testing::ValuesIn(LayoutCases()),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Result codes.

struct ErrorCase {
  const char* name;
  Bytes file;
  int code;
};

// The six frames in a plain WAV. It is the good load in the error tests and the base that the
// edits change.
WavFields BaseWav() {
  WavFields s;
  s.data = SixteenBitStereoData();
  return s;
}

// The same six frames as a plain AIFF, byte-swapped to big-endian.
AiffFields BaseAiff() {
  AiffFields s;
  s.data = BigEndian(SixteenBitStereoData());
  return s;
}

// The fields are taken by value, edited and returned, so each case starts from an untouched base.
template <class Fields, class Edit>
Fields With(Fields s, Edit edit) {
  edit(s);
  return s;
}

// The codes as tabled here. An unrecognised container is UnknownFormat. A recognised format the
// reader does not decode, such as other tags, 40 bits, ADPCM, u-law, a disagreeing block align, or
// a rate outside 1000 to 768000 Hz (zero, negative and infinite rates included), is Unsupported.
// Missing or short chunks, sizes past the file's end, and zero bits or channels are Corrupt.
std::vector<ErrorCase> ErrorCases() {
  const auto wav = [](auto edit) { return MakeWav(With(BaseWav(), edit)); };
  const auto aiff = [](auto edit) { return MakeAiff(With(BaseAiff(), edit)); };
  // Builds the base AIFF with its COMM rate replaced by the extended bytes for hz.
  const auto rate = [&](double hz) { return aiff([hz](AiffFields& s) { s.rate = Extended(hz); }); };
  return {
      {"TooShortForAnId", {'R', 'I'}, kAudioFileUnknownFormat},
      {"NeitherRiffNorForm", wav([](WavFields& s) { s.riff = "RIFX"; }), kAudioFileUnknownFormat},
      {"RiffButNotWave", wav([](WavFields& s) { s.form = "AVI "; }), kAudioFileUnknownFormat},
      {"FormButNotAiff", aiff([](AiffFields& s) { s.form = "8SVX"; }), kAudioFileUnknownFormat},
      {"WavAdpcm", wav([](WavFields& s) { s.tag = 2; }), kAudioFileUnsupported},
      {"WavExtensibleAdpcm", wav([](WavFields& s) {
         s.extensible = true;
         s.subFormat = 2;
       }),
       kAudioFileUnsupported},
      {"WavBlockAlignDisagrees", wav([](WavFields& s) { s.blockAlign = 6; }), kAudioFileUnsupported},
      {"WavFortyBits", wav([](WavFields& s) { s.bits = 40; }), kAudioFileUnsupported},
      {"WavFloatOfSixteenBits", wav([](WavFields& s) { s.tag = 3; }), kAudioFileUnsupported},
      {"WavDoubleFloat", wav([](WavFields& s) {
         s.tag = 3;
         s.bits = 64;
       }),
       kAudioFileUnsupported},
      {"WavZeroBits", wav([](WavFields& s) { s.bits = 0; }), kAudioFileCorrupt},
      {"WavZeroChannels", wav([](WavFields& s) { s.channels = 0; }), kAudioFileCorrupt},
      {"WavRateZero", wav([](WavFields& s) { s.rate = 0; }), kAudioFileUnsupported},
      {"WavRateTooLow", wav([](WavFields& s) { s.rate = 999; }), kAudioFileUnsupported},
      {"WavRateTooHigh", wav([](WavFields& s) { s.rate = 768001; }), kAudioFileUnsupported},
      {"WavNoData", wav([](WavFields& s) { s.omitData = true; }), kAudioFileCorrupt},
      {"WavNoFmt", wav([](WavFields& s) { s.omitFmt = true; }), kAudioFileCorrupt},
      {"WavFmtTooShort", wav([](WavFields& s) { s.fmtBodyCut = 2; }), kAudioFileCorrupt},
      {"WavExtensibleFmtTooShort", wav([](WavFields& s) {
         s.extensible = true;
         // An extensible fmt chunk shortened by fmtBodyCut is Corrupt, as is a plain fmt shortened
         // by 2.
         s.fmtBodyCut = 24;
       }),
       kAudioFileCorrupt},
      {"WavDataBeyondTheFile", wav([](WavFields& s) { s.dataSize = 24 + 4; }), kAudioFileCorrupt},
      {"WavDataSizeHuge", wav([](WavFields& s) { s.dataSize = 0xFFFFFFF0; }), kAudioFileCorrupt},
      {"AifcSowt", aiff([](AiffFields& s) {
         s.aifc = true;
         s.compression = "sowt";
       }),
       kAudioFileUnsupported},
      {"AifcUlaw", aiff([](AiffFields& s) {
         s.aifc = true;
         s.compression = "ulaw";
       }),
       kAudioFileUnsupported},
      {"AifcLowerCaseNone", aiff([](AiffFields& s) {
         s.aifc = true;
         // Lower-case "none" is refused, while "fl32" and "FL32" both decode in the conversion
         // table. Case is ignored for the float type only.
         s.compression = "none";
       }),
       kAudioFileUnsupported},
      {"AiffFortyBits", aiff([](AiffFields& s) {
         s.bits = 40;
         // One frame keeps the frame count within the data, so only the 40-bit depth is refused.
         s.frames = 1;
       }),
       kAudioFileUnsupported},
      {"AiffZeroBits", aiff([](AiffFields& s) {
         s.bits = 0;
         // With six frames in place, zero bits is Corrupt rather than Unsupported.
         s.frames = 6;
       }),
       kAudioFileCorrupt},
      {"AiffZeroChannels", aiff([](AiffFields& s) {
         s.channels = 0;
         s.frames = 6;
       }),
       kAudioFileCorrupt},
      {"AiffNoComm", aiff([](AiffFields& s) { s.omitComm = true; }), kAudioFileCorrupt},
      {"AiffFramesWithoutSound", aiff([](AiffFields& s) { s.omitSsnd = true; }), kAudioFileCorrupt},
      {"AiffCommTooShort", aiff([](AiffFields& s) { s.commSize = 16; }), kAudioFileCorrupt},
      {"AifcCommWithoutCompression", aiff([](AiffFields& s) {
         s.aifc = true;
         // 18 bytes is a plain AIFF COMM, too short to hold an AIFC compression type.
         s.commSize = 18;
       }),
       kAudioFileCorrupt},
      {"AiffFramesBeyondTheFile", aiff([](AiffFields& s) { s.frames = 7; }), kAudioFileCorrupt},
      {"AiffFrameCountHuge", aiff([](AiffFields& s) { s.frames = 0xFFFFFFFF; }), kAudioFileCorrupt},
      {"AiffOffsetBeyondTheFile", aiff([](AiffFields& s) { s.ssndOffsetField = 0x7FFFFFFF; }), kAudioFileCorrupt},
      {"AiffRateZero", rate(0.0), kAudioFileUnsupported},
      {"AiffRateTooLow", rate(999.0), kAudioFileUnsupported},
      {"AiffRateTooHigh", rate(1e9), kAudioFileUnsupported},
      {"AiffRateNegative", rate(-44100.0), kAudioFileUnsupported},
      {"AiffRateHuge", rate(1e300), kAudioFileUnsupported},
      {"AiffRateInfinite", aiff([](AiffFields& s) { s.rate = {0x7F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0}; }),
       kAudioFileUnsupported},
  };
}

class AudioFileErrors : public ::testing::TestWithParam<ErrorCase> {};

// Each bad file is tried with a full open and a header-only open; both must give the table's code.
// The reader must still hold the good load's six frames: left[5] = (1000*5 - 2500)/32768.
TEST_P(AudioFileErrors, GiveTheirCodeAndKeepThePreviousLoad) {
  ScratchFolder folder;
  AudioFileReader reader;
  ASSERT_EQ(reader.OpenAudioFile(folder.Write("good", MakeWav(BaseWav())).c_str(), 0, 0, false), kAudioFileOk);
  EXPECT_EQ(reader.OpenAudioFile(folder.Write("bad", GetParam().file).c_str(), 0, 0, false), GetParam().code);
  // PathOf names the file written on the line above, without writing it again.
  EXPECT_EQ(reader.OpenAudioFile(folder.PathOf("bad").c_str(), 0, 0, true), GetParam().code);
  EXPECT_EQ(reader.GetFrameCount(), 6u);
  const float* left = reader.GetChannelData(0, false);
  ASSERT_NE(left, nullptr);
  EXPECT_EQ(left[5], 2500.0f / 32768.0f);
}

INSTANTIATE_TEST_SUITE_P(Codes, AudioFileErrors, ::testing::ValuesIn(ErrorCases()),
                         [](const ::testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

// A null path, an empty path, a missing file and a folder all give CannotOpen.
TEST(AudioFileReader, PathsThatCannotBeOpened) {
  ScratchFolder folder;
  AudioFileReader reader;
  EXPECT_EQ(reader.OpenAudioFile(nullptr, 0, 0, false), kAudioFileCannotOpen);
  EXPECT_EQ(reader.OpenAudioFile("", 0, 0, false), kAudioFileCannotOpen);
  EXPECT_EQ(reader.OpenAudioFile(folder.PathOf("missing.wav").c_str(), 0, 0, false), kAudioFileCannotOpen);
  EXPECT_EQ(reader.OpenAudioFile(folder.PathOf("").c_str(), 0, 0, false), kAudioFileCannotOpen);  // a folder
}

// A read or fstat the system refuses is told apart from a file whose bytes
// are at fault: the code stays the plug-in's, and the reader keeps the
// error for a caller that can say more. /proc/self/mem is a regular file
// whose reads fail where nothing is mapped, its start among them.
TEST(AudioFileReader, KeepsTheErrorOfWhatTheSystemRefused) {
  ScratchFolder folder;
  const std::string good = folder.Write("good", MakeWav(BaseWav()));
  // With O_PATH, fstat works on the descriptor, but the reader's reads of it fail with EBADF.
  const int readless = open(good.c_str(), O_PATH | O_CLOEXEC);  // fstat works, reads do not
  ASSERT_GE(readless, 0);
  const int memory = open("/proc/self/mem", O_RDONLY | O_CLOEXEC);
  // Last, so that no descriptor kept open takes its number.
  const int closed = dup(readless);
  // A number that was just closed, used below as a descriptor that is no longer open.
  ASSERT_EQ(close(closed), 0);
  const struct {
    const char* name;
    // An empty path means the case opens through fd instead.
    std::string path;  // else fd
    int fd;
    int error;
  } cases[] = {
      {"missing", folder.PathOf("missing.wav"), -1, ENOENT},
      {"reads refused", "", readless, EBADF},
      {"descriptor closed", "", closed, EBADF},
      {"nothing mapped", memory >= 0 ? "/proc/self/mem" : "", memory, EIO},
  };
  AudioFileReader reader;
  for (const auto& c : cases) {
    if (c.path.empty() && c.fd < 0) continue;  // no /proc here
    // Descriptor cases go through OpenAudioDescriptor; the missing file goes through OpenAudioFile
    // and is expected to leave ENOENT.
    const int code = c.path.empty() ? reader.OpenAudioDescriptor(c.fd, 0, 0, false)
                                    : reader.OpenAudioFile(c.path.c_str(), 0, 0, false);
    EXPECT_NE(code, kAudioFileOk) << c.name;
    // GetReadError gives the errno of the system call that failed: ENOENT, EBADF or EIO here.
    EXPECT_EQ(reader.GetReadError(), c.error) << c.name;
    // A later open that succeeds leaves none.
    ASSERT_EQ(reader.OpenAudioFile(good.c_str(), 0, 0, false), kAudioFileOk);
    EXPECT_EQ(reader.GetReadError(), 0) << c.name;
  }
  close(readless);
  if (memory >= 0) close(memory);
}

// Every header read is checked: a file cut anywhere before its last sample
// byte is refused, never read from uninitialised fields.
TEST(AudioFileReader, EveryTruncationIsRefused) {
  // A plain WAV, an extensible WAV with an odd LIST chunk, a plain AIFF, and an AIFC with an SSND
  // offset. Each file is cut at every length short of its full size.
  const Bytes files[] = {
      MakeWav(BaseWav()),
      MakeWav(With(BaseWav(),
                   [](WavFields& s) {
                     s.extensible = true;
                     s.between = {{"LIST", {'x'}}};
                   })),
      MakeAiff(BaseAiff()),
      MakeAiff(With(BaseAiff(),
                    [](AiffFields& s) {
                      s.aifc = true;
                      s.ssndOffset = 2;
                    })),
  };
  ScratchFolder folder;
  for (const Bytes& file : files) {
    for (size_t length = 0; length < file.size(); ++length) {
      const Bytes cut(file.begin(), file.begin() + length);
      AudioFileReader reader;
      const int code = reader.OpenAudioFile(folder.Write("cut", cut).c_str(), 0, 0, false);
      // Fewer than 4 bytes cannot hold a form id, so the format is unknown. From 4 bytes on, the
      // file is Corrupt, even when it is cut inside the samples.
      EXPECT_EQ(code, length < 4 ? kAudioFileUnknownFormat : kAudioFileCorrupt) << "length " << length;
      // A fresh reader whose open failed has no samples to give.
      EXPECT_EQ(reader.GetChannelData(0, false), nullptr);
      // The end of a file is no read error.
      EXPECT_EQ(reader.GetReadError(), 0) << "length " << length;
    }
  }
}

// ---------------------------------------------------------------------------
// Sample rates.

struct RateCase {
  // extended is the rate written into the COMM chunk; stored is the integer GetSampleRate must
  // report.
  double extended;
  uint32_t stored;
};

class AiffSampleRate : public ::testing::TestWithParam<RateCase> {};

// The extended value is rounded half up, then truncated.
TEST_P(AiffSampleRate, IsRoundedToTheNearestInteger) {
  ScratchFolder folder;
  AudioFileReader reader;
  const Bytes file = MakeAiff(With(BaseAiff(), [](AiffFields& s) { s.rate = Extended(GetParam().extended); }));
  // A header-only open is enough to read the rate.
  ASSERT_EQ(reader.OpenAudioFile(folder.Write("r", file).c_str(), 0, 0, true), kAudioFileOk);
  EXPECT_EQ(reader.GetSampleRate(), GetParam().stored);
}

// The values test the rounding: 44100.5 rounds up to 44101, 44100.49 and 22050.25 round down, and
// 176399.999 rounds up to 176400. 1000 and 768000 are the edges of the accepted range.
INSTANTIATE_TEST_SUITE_P(Rates, AiffSampleRate,
                         ::testing::Values(RateCase{44100.0, 44100}, RateCase{44100.5, 44101},
                                           RateCase{44100.49, 44100}, RateCase{22050.25, 22050},
                                           RateCase{48000.0, 48000}, RateCase{8000.0, 8000}, RateCase{1000.0, 1000},
                                           RateCase{768000.0, 768000}, RateCase{176399.999, 176400}));

TEST(AudioFileReader, AiffRateFromTheStandardBytes) {
  // 44100 Hz as AIFF writers store it: exponent 0x400E, mantissa 0xAC44 << 48.
  const std::array<unsigned char, 10> bytes = {0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0};
  // The helper must write exactly these bytes, so the other rate tests use the same encoding as
  // real files.
  EXPECT_EQ(Extended(44100.0), bytes);
  ScratchFolder folder;
  AudioFileReader reader;
  const std::string path = folder.Write("r", MakeAiff(With(BaseAiff(), [&](AiffFields& s) { s.rate = bytes; })));
  ASSERT_EQ(reader.OpenAudioFile(path.c_str(), 0, 0, false), kAudioFileOk);
  EXPECT_EQ(reader.GetSampleRate(), 44100u);
}

// ---------------------------------------------------------------------------
// Windows, pieces, header-only opens and empty files.

TEST(AudioFileReader, WindowsOfFrames) {
  ScratchFolder folder;
  const std::string wav = folder.Write("w", MakeWav(BaseWav()));
  const std::string aif = folder.Write("a", MakeAiff(BaseAiff()));
  struct Window {
    // start and max are passed to the open; first and count are the expected first frame and frame
    // count.
    uint32_t start, max, first, count;
  };
  // {2,3}: frames 2 to 4. {4,0}: max 0 reads to the end, 6-4 = 2 frames. {1,100}: max is cut to
  // the 5 frames left. {5,5}: only the last frame.
  const Window windows[] = {{0, 0, 0, 6}, {2, 3, 2, 3}, {4, 0, 4, 2}, {1, 100, 1, 5}, {0, 1, 0, 1}, {5, 5, 5, 1}};
  for (const std::string& path : {wav, aif}) {
    for (const Window& w : windows) {
      AudioFileReader reader;
      ASSERT_EQ(reader.OpenAudioFile(path.c_str(), w.start, w.max, false), kAudioFileOk);
      ASSERT_EQ(reader.GetFrameCount(), w.count) << w.start << " " << w.max;
      const float* left = reader.GetChannelData(0, false);
      const float* right = reader.GetChannelData(1, false);
      ASSERT_TRUE(left && right);
      for (uint32_t i = 0; i < w.count; ++i) {
        const int frame = static_cast<int>(w.first + i);
        EXPECT_EQ(left[i], (1000.0f * frame - 2500.0f) / 32768.0f);
        EXPECT_EQ(right[i], (-700.0f * frame + 3.0f) / 32768.0f);
      }
    }
  }
}

// Through a descriptor the caller holds, the windows are those of the file
// as it was opened, after its name is gone, and the descriptor's own
// offset is neither used nor moved.
TEST(AudioFileReader, WindowsThroughADescriptorAreThoseOfTheFileOpened) {
  ScratchFolder folder;
  const std::string path = folder.Write("w", MakeWav(BaseWav()));
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  // Once the name is unlinked, the file is reached only through fd.
  ASSERT_EQ(unlink(path.c_str()), 0);
  // A nonzero offset on the descriptor shows whether the reader reads from it or moves it.
  ASSERT_EQ(lseek(fd, 5, SEEK_SET), 5);
  for (const uint32_t start : {0u, 2u, 5u}) {
    AudioFileReader reader;
    ASSERT_EQ(reader.OpenAudioDescriptor(fd, start, 3, false), kAudioFileOk) << start;
    // The window is cut at the file's end: start 5 with max 3 gives 1 frame.
    ASSERT_EQ(reader.GetFrameCount(), std::min(3u, 6u - start));
    const float* left = reader.GetChannelData(0, false);
    const float* right = reader.GetChannelData(1, false);
    ASSERT_TRUE(left && right);
    for (uint32_t i = 0; i < reader.GetFrameCount(); ++i) {
      const int frame = static_cast<int>(start + i);
      EXPECT_EQ(left[i], (1000.0f * frame - 2500.0f) / 32768.0f);
      EXPECT_EQ(right[i], (-700.0f * frame + 3.0f) / 32768.0f);
    }
  }
  EXPECT_EQ(lseek(fd, 0, SEEK_CUR), 5);
  AudioFileReader reader;
  // A negative descriptor is refused like a path that cannot be opened.
  EXPECT_EQ(reader.OpenAudioDescriptor(-1, 0, 0, false), kAudioFileCannotOpen);
  close(fd);
}

TEST(AudioFileReader, HeaderOnlyAndEmptyWindowsLoadNoSamples) {
  ScratchFolder folder;
  const std::string path = folder.Write("w", MakeWav(BaseWav()));
  AudioFileReader reader;
  ASSERT_EQ(reader.OpenAudioFile(path.c_str(), 0, 0, false), kAudioFileOk);
  ASSERT_NE(reader.GetChannelData(0, false), nullptr);

  // A header-only open with start 2 reports the 4 frames the window would hold, with the full
  // header fields, but loads no block.
  ASSERT_EQ(reader.OpenAudioFile(path.c_str(), 2, 0, true), kAudioFileOk);
  EXPECT_EQ(reader.GetFrameCount(), 4u);  // what a decode of the window would give
  EXPECT_EQ(reader.GetChannelCount(), 2);
  EXPECT_EQ(reader.GetBitsPerSample(), 16);
  EXPECT_EQ(reader.GetSampleRate(), 44100u);
  EXPECT_EQ(reader.GetChannelData(0, false), nullptr);

  // A start at or past the six frames, up to the largest uint32_t, is still Ok, with zero frames
  // and no block.
  for (const uint32_t start : {6u, 7u, 0xFFFFFFFFu}) {
    ASSERT_EQ(reader.OpenAudioFile(path.c_str(), start, 0, false), kAudioFileOk);
    EXPECT_EQ(reader.GetFrameCount(), 0u);
    EXPECT_EQ(reader.GetChannelData(0, false), nullptr);
  }
}

TEST(AudioFileReader, FilesWithoutFramesLoadNothing) {
  // No data, 3 bytes (less than one 4-byte stereo frame), and an AIFF with zero frames and no
  // SSND. Each opens Ok with 2 channels and nothing loaded.
  const Bytes files[] = {
      MakeWav(With(BaseWav(), [](WavFields& s) { s.data.clear(); })),
      MakeWav(With(BaseWav(), [](WavFields& s) { s.data.resize(3); })),  // less than one frame
      MakeAiff(With(BaseAiff(),
                    [](AiffFields& s) {
                      s.frames = 0;
                      s.omitSsnd = true;  // not needed without frames
                    })),
  };
  ScratchFolder folder;
  for (const Bytes& file : files) {
    AudioFileReader reader;
    ASSERT_EQ(reader.OpenAudioFile(folder.Write("e", file).c_str(), 0, 0, false), kAudioFileOk);
    EXPECT_EQ(reader.GetFrameCount(), 0u);
    EXPECT_EQ(reader.GetChannelCount(), 2);
    EXPECT_EQ(reader.GetChannelData(0, false), nullptr);
  }
}

// Files longer than the reader's work buffer are decoded piece by piece;
// the seams must not show, and windows read one after the other must add up
// to the whole file.
TEST(AudioFileReader, LongFilesAndConsecutiveWindowsMatchTheWhole) {
  // The odd frame count makes the last 65536-frame piece partial: 300001 = 4*65536 + 37857.
  const uint32_t frames = 300001;  // 24-bit stereo: about 1.8 MB of samples
  // Maps a frame and channel to a signed 24-bit value in -8388608 to 8388607. The uint32_t product
  // wraps before the % 2^24.
  const auto value = [](uint32_t frame, int ch) {
    return static_cast<int64_t>((frame * 2654435761u + ch * 40503u) % 16777216u) - 8388608;
  };
  Bytes data;
  data.reserve(frames * 6);
  for (uint32_t i = 0; i < frames; ++i) {
    // Written as 3 big-endian bytes for the AIFF.
    for (int ch = 0; ch < 2; ++ch) AppendInt(data, value(i, ch), 3, true);
  }
  ScratchFolder folder;
  const std::string path = folder.Write("long.aif", MakeAiff(With(BaseAiff(), [&](AiffFields& s) {
                                          s.bits = 24;
                                          s.data = std::move(data);
                                        })));
  AudioFileReader whole;
  ASSERT_EQ(whole.OpenAudioFile(path.c_str(), 0, 0, false), kAudioFileOk);
  ASSERT_EQ(whole.GetFrameCount(), frames);
  for (int ch = 0; ch < 2; ++ch) {
    const float* s = whole.GetChannelData(ch, false);
    ASSERT_NE(s, nullptr);
    for (uint32_t i = 0; i < frames; ++i) {
      // The expected sample is v / 2^23, compared exactly at every frame of both channels.
      ASSERT_EQ(s[i], static_cast<float>(std::ldexp(static_cast<double>(value(i, ch)), -23))) << ch << " " << i;
    }
  }

  AudioFileReader pieces;
  // A header-only open gives the total frame count without decoding.
  ASSERT_EQ(pieces.OpenAudioFile(path.c_str(), 0, 0, true), kAudioFileOk);
  const uint32_t total = pieces.GetFrameCount();
  ASSERT_EQ(total, frames);
  const uint32_t piece = 65536;
  for (uint32_t start = 0; start < total; start += piece) {
    ASSERT_EQ(pieces.OpenAudioFile(path.c_str(), start, piece, false), kAudioFileOk);
    const uint32_t n = pieces.GetFrameCount();
    ASSERT_EQ(n, std::min(piece, total - start));
    for (int ch = 0; ch < 2; ++ch) {
      // n*4 bytes compares the piece's floats bit for bit with the same range of the whole decode.
      ASSERT_EQ(std::memcmp(pieces.GetChannelData(ch, false), whole.GetChannelData(ch, false) + start, n * 4), 0)
          << start;
    }
  }
}

// ---------------------------------------------------------------------------
// The busy flag.

TEST(AudioFileReader, ChannelDataLockIsReleasedByAnUnlockedCall) {
  ScratchFolder folder;
  const std::string path = folder.Write("w", MakeWav(BaseWav()));
  AudioFileReader reader;
  ASSERT_EQ(reader.OpenAudioFile(path.c_str(), 0, 0, false), kAudioFileOk);
  // Passing true leaves the busy flag set after returning channel 0's block.
  float* left = reader.GetChannelData(0, true);
  ASSERT_NE(left, nullptr);
  // The channel blocks are contiguous: channel 1 begins frame-count (6) floats after channel 0.
  EXPECT_EQ(reader.GetChannelData(1, true), left + 6);  // already busy: the block at once
  EXPECT_EQ(reader.GetChannelData(0, false), left);     // releases
  // A reload would wait forever on a busy flag left set.
  ASSERT_EQ(reader.OpenAudioFile(path.c_str(), 1, 0, false), kAudioFileOk);
  ASSERT_NE(reader.GetChannelData(0, true), nullptr);
  EXPECT_EQ(reader.GetChannelData(9, true), nullptr);  // no such channel: busy cleared
  ASSERT_EQ(reader.OpenAudioFile(path.c_str(), 0, 0, false), kAudioFileOk);
  // The reload to frame 0 succeeded, so the flag that channel 9 left was cleared.
  EXPECT_EQ(reader.GetFrameCount(), 6u);
}

}  // namespace

namespace {

// A whole stream whose header left the data size open gives every frame it
// holds, the same samples as a file with the size filled in; a stream's
// head has no samples to load.
TEST(AudioFileReader, WholeStreamWithPlaceholderSizeReadsToItsEnd) {
  ScratchFolder folder;
  const WavFields exact = BaseWav();
  const std::string file = folder.Write("exact.wav", MakeWav(exact));
  AudioFileReader expected;
  ASSERT_EQ(expected.OpenAudioFile(file.c_str(), 0, 0, false), kAudioFileOk);
  ASSERT_GT(expected.GetFrameCount(), 0u);
  for (const int64_t placeholder : {int64_t{0}, int64_t{0xFFFFFFFF}, int64_t{0x7FFFF000}}) {
    const std::string path =
        folder.Write("stream.wav", MakeWav(With(BaseWav(), [&](WavFields& s) { s.dataSize = placeholder; })));
    AudioFileReader reader;
    // The fifth argument gives the origin. For a whole stream the placeholder sizes reach to the
    // end, so start 1 gives 6-1 = 5 frames.
    ASSERT_EQ(reader.OpenAudioFile(path.c_str(), 1, 0, false, AudioFileOrigin::kWholeStream), kAudioFileOk);
    ASSERT_EQ(reader.GetFrameCount(), expected.GetFrameCount() - 1) << placeholder;
    for (uint32_t c = 0; c < 2; ++c) {
      const float* got = reader.GetChannelData(c, false);
      const float* want = expected.GetChannelData(c, false);
      ASSERT_TRUE(got && want);
      // The stream's frames must equal the sized file's frames from frame 1 onwards.
      EXPECT_TRUE(std::equal(got, got + reader.GetFrameCount(), want + 1)) << placeholder;
    }
    // Opening a path with a stream-head origin is refused with CannotOpen, even for a header-only
    // open.
    EXPECT_EQ(reader.OpenAudioFile(path.c_str(), 0, 0, true, AudioFileOrigin::kStreamHead), kAudioFileCannotOpen);
  }
}

}  // namespace
