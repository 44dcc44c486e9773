/*
 * Round-trip tests for WavWriter. Buffers of doubles are written as 16-bit, 24-bit or 32-bit float
 * WAV files, either in one call to WriteFile or through Open, WriteFrames, Close or Finish and
 * Commit. The header bytes are then checked field by field, the data bytes are checked against a
 * layout built here independently, and the samples are read back through AudioFileReader. Other
 * tests drop writers early or make writes fail under a file-size limit, then check that the folder
 * holds no leftover temporary file and that an earlier file at the target is unchanged.
 */
#include "tools/WavWriter.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "plugin/controller/AudioFileReader.h"
#include "tests/ScratchFolder.h"
#include "tests/tools/UnnamedFiles.h"

namespace {

std::vector<unsigned char> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads a little-endian 32-bit field; the caller must keep at + 3 inside the buffer, since nothing
// here checks bounds.
uint32_t U32At(const std::vector<unsigned char>& b, size_t at) {
  return uint32_t{b[at]} | (uint32_t{b[at + 1]} << 8) | (uint32_t{b[at + 2]} << 16) | (uint32_t{b[at + 3]} << 24);
}
uint16_t U16At(const std::vector<unsigned char>& b, size_t at) {
  return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();
// Full scale, beyond it both ways, values between steps, tiny values, NaN.
const std::vector<double> kSamples = {0.0,      0.5,       -0.5,           1.0,           -1.0,          1.5,    -2.0,
                                      0.999999, -0.999999, 1e-6,           -1e-6,         0.3,           -0.123, kNaN,
                                      1e300,    -1e300,    0.25 / 32768.0, 1.5 / 32768.0, -2.5 / 32768.0};

// What a sample must read back as: integer formats round to the nearest
// step of 2^-(bits - 1) and clip to [-1, 1 - step]; float keeps float.
float Expected(double x, int bits) {
  // 32-bit files hold floats, so the double only loses float precision: NaN stays NaN and nothing
  // is clipped.
  if (bits == 32) return static_cast<float>(x);
  // Integer formats store NaN as silence.
  if (std::isnan(x)) return 0.0f;
  const double steps = std::ldexp(1.0, bits - 1);
  // std::round sends halves away from zero: at 16 bits 1.5 / 32768 becomes step 2 and -2.5 / 32768
  // becomes step -3, while 0.25 / 32768 becomes 0.
  double k = std::round(x * steps);
  // The clip is asymmetric, as two's complement is: at 16 bits 1.0 becomes 32767 / 32768, while
  // -2.0 stops at exactly -1.0.
  if (k > steps - 1) k = steps - 1;
  if (k < -steps) k = -steps;
  return static_cast<float>(k / steps);
}

struct FormatCase {
  int bits;
  int channels;
};

class WavWriterRoundTrip : public ::testing::TestWithParam<FormatCase> {};

TEST_P(WavWriterRoundTrip, ReadsBackThroughTheReader) {
  const FormatCase c = GetParam();
  ScratchFolder folder;
  const std::string path = folder.PathOf("out.wav");
  // The right channel is the same samples reversed, so a mix-up between channels changes the
  // values read back.
  std::vector<double> left = kSamples, right(kSamples.rbegin(), kSamples.rend());
  const double* channels[] = {left.data(), right.data()};
  ASSERT_TRUE(WavWriter::WriteFile(path.c_str(), channels, c.channels, left.size(), 96000, c.bits));
  EXPECT_EQ(folder.FileCount(), 1u);  // no temporary file left beside it

  // The header, field by field.
  const std::vector<unsigned char> b = ReadBytes(path);
  const bool isFloat = c.bits == 32;
  // Integer files have a 16-byte fmt body, so data starts at 12 + 24 + 8 = 44. Float files have an
  // 18-byte fmt body and a 12-byte fact chunk, which gives 12 + 26 + 12 + 8 = 58.
  const size_t dataAt = isFloat ? 58 : 44;
  const uint32_t dataBytes = static_cast<uint32_t>(left.size() * c.channels * c.bits / 8);
  // The data chunk gets a pad byte when its size is odd. With 19 samples, 24-bit mono gives 57
  // data bytes, one pad byte and 102 bytes in all.
  ASSERT_EQ(b.size(), dataAt + dataBytes + (dataBytes & 1));
  EXPECT_EQ(std::memcmp(b.data(), "RIFF", 4), 0);
  // The RIFF size counts everything after its own eight bytes, pad byte included.
  EXPECT_EQ(U32At(b, 4), b.size() - 8);
  EXPECT_EQ(std::memcmp(b.data() + 8, "WAVEfmt ", 8), 0);
  EXPECT_EQ(U16At(b, 20), isFloat ? 3 : 1);
  EXPECT_EQ(U16At(b, 22), c.channels);
  EXPECT_EQ(U32At(b, 24), 96000u);
  EXPECT_EQ(U32At(b, 28), 96000u * c.channels * c.bits / 8);
  EXPECT_EQ(U16At(b, 32), c.channels * c.bits / 8);
  EXPECT_EQ(U16At(b, 34), c.bits);
  if (isFloat) {
    EXPECT_EQ(std::memcmp(b.data() + 38, "fact", 4), 0);
    // The fact chunk's body holds the frame count per channel.
    EXPECT_EQ(U32At(b, 46), left.size());
  }
  EXPECT_EQ(std::memcmp(b.data() + dataAt - 8, "data", 4), 0);
  EXPECT_EQ(U32At(b, dataAt - 4), dataBytes);

  AudioFileReader reader;
  // The reader reports success as 0.
  ASSERT_EQ(reader.OpenAudioFile(path.c_str(), 0, 0, false), 0);
  ASSERT_EQ(reader.GetFrameCount(), left.size());
  ASSERT_EQ(reader.GetChannelCount(), c.channels);
  EXPECT_EQ(reader.GetSampleRate(), 96000u);
  EXPECT_EQ(reader.GetBitsPerSample(), c.bits);
  for (int ch = 0; ch < c.channels; ++ch) {
    const float* s = reader.GetChannelData(ch, false);
    ASSERT_NE(s, nullptr);
    for (size_t i = 0; i < left.size(); ++i) {
      const float want = Expected(channels[ch][i], c.bits);
      // Only the float formats keep NaN, and NaN never compares equal, so it is tested with isnan.
      if (std::isnan(want)) {
        EXPECT_TRUE(std::isnan(s[i])) << ch << " " << i;
      } else {
        EXPECT_EQ(s[i], want) << "channel " << ch << " sample " << i << " = " << channels[ch][i];
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, WavWriterRoundTrip,
                         ::testing::Values(FormatCase{16, 1}, FormatCase{16, 2}, FormatCase{24, 1}, FormatCase{24, 2},
                                           FormatCase{32, 1}, FormatCase{32, 2}),
                         [](const ::testing::TestParamInfo<FormatCase>& info) {
                           return std::to_string(info.param.bits) + (info.param.channels == 1 ? "Mono" : "Stereo");
                         });

TEST(WavWriter, WritingInPiecesGivesTheSameFile) {
  ScratchFolder folder;
  // The right channel peaks at 1.2, so the clipping path runs in both ways of writing.
  std::vector<double> left(1001), right(1001);
  for (size_t i = 0; i < left.size(); ++i) {
    left[i] = std::sin(0.01 * i);
    right[i] = std::cos(0.013 * i) * 1.2;
  }
  for (const int bits : {16, 24, 32}) {
    // The same two names are used for each bit depth, so each pass replaces the files of the pass
    // before.
    const std::string whole = folder.PathOf("whole.wav"), pieces = folder.PathOf("pieces.wav");
    const double* channels[] = {left.data(), right.data()};
    ASSERT_TRUE(WavWriter::WriteFile(whole.c_str(), channels, 2, left.size(), 44100, bits));
    WavWriter writer;
    ASSERT_TRUE(writer.Open(pieces.c_str(), 2, 44100, bits));
    // Pieces of 137 frames: seven full pieces reach 959, then a last piece of 42.
    for (size_t start = 0; start < left.size(); start += 137) {
      const double* at[] = {left.data() + start, right.data() + start};
      ASSERT_TRUE(writer.WriteFrames(at, std::min<size_t>(137, left.size() - start)));
    }
    EXPECT_EQ(writer.GetFramesWritten(), left.size());
    ASSERT_TRUE(writer.Close());
    EXPECT_EQ(ReadBytes(whole), ReadBytes(pieces)) << bits;
  }
}

TEST(WavWriter, RefusesWhatItCannotWrite) {
  ScratchFolder folder;
  WavWriter writer;
  // Each Open is refused in turn: three channels, zero channels, 8 bits, a zero rate, an empty
  // path and a folder that does not exist.
  EXPECT_FALSE(writer.Open(folder.PathOf("a.wav").c_str(), 3, 44100, 16));
  EXPECT_FALSE(writer.Open(folder.PathOf("a.wav").c_str(), 0, 44100, 16));
  EXPECT_FALSE(writer.Open(folder.PathOf("a.wav").c_str(), 2, 44100, 8));
  EXPECT_FALSE(writer.Open(folder.PathOf("a.wav").c_str(), 2, 0, 24));
  EXPECT_FALSE(writer.Open("", 2, 44100, 16));
  EXPECT_FALSE(writer.Open(folder.PathOf("missing/a.wav").c_str(), 2, 44100, 16));
  // Close on a writer that never opened reports failure.
  EXPECT_FALSE(writer.Close());
  EXPECT_EQ(folder.FileCount(), 0u);
}

// A writer dropped before Close, or one whose writes fail, leaves no file
// and keeps an earlier file at the target as it was.
TEST(WavWriter, FailuresLeaveNothingBehind) {
  ScratchFolder folder;
  const std::string path = folder.PathOf("keep.wav");
  const double one[] = {0.5, -0.5};
  const double* channels[] = {one, one};
  ASSERT_TRUE(WavWriter::WriteFile(path.c_str(), channels, 2, 2, 48000, 16));
  const std::vector<unsigned char> before = ReadBytes(path);
  {
    WavWriter dropped;
    ASSERT_TRUE(dropped.Open(path.c_str(), 2, 48000, 24));
    ASSERT_TRUE(dropped.WriteFrames(channels, 2));
    // An unnamed temporary file has no name yet; a named one shows.
    EXPECT_EQ(folder.FileCount(), HasUnnamedFiles(folder.Path()) ? 1u : 2u);
  }
  // Leaving the scope destroys the writer unclosed, which must discard its temporary file.
  EXPECT_EQ(folder.FileCount(), 1u);
  EXPECT_EQ(ReadBytes(path), before);

  // A file-size limit makes the writes fail part of the way (EFBIG).
  std::vector<double> longSignal(100000, 0.25);
  const double* longChannels[] = {longSignal.data(), longSignal.data()};
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  // With SIGXFSZ ignored, a write past the limit fails with EFBIG and the test process is not
  // killed.
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = 64 * 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  WavWriter writer;
  bool ok = writer.Open(path.c_str(), 2, 48000, 32);
  for (int i = 0; i < 4 && ok; ++i) ok = writer.WriteFrames(longChannels, longSignal.size());
  // Close comes first so that it still runs after a failed write and the writer discards its
  // temporary file.
  ok = writer.Close() && ok;
  // The limit and the handler are restored before any check, so a failing check cannot leave them
  // in force for later tests.
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(ok);
  EXPECT_EQ(folder.FileCount(), 1u);
  EXPECT_EQ(ReadBytes(path), before);
}

TEST(WavWriter, OddAndEmptyData) {
  ScratchFolder folder;
  const std::string path = folder.PathOf("odd.wav");
  const double mono[] = {0.1, 0.2, 0.3};
  const double* channels[] = {mono};
  ASSERT_TRUE(WavWriter::WriteFile(path.c_str(), channels, 1, 3, 44100, 24));
  const std::vector<unsigned char> b = ReadBytes(path);
  // Three 24-bit samples give 9 data bytes, then one pad byte after the 44-byte header.
  ASSERT_EQ(b.size(), 44u + 9u + 1u);
  // The data size field sits at 40, just before the samples at 44.
  EXPECT_EQ(U32At(b, 40), 9u);  // the data size excludes the pad byte
  EXPECT_EQ(U32At(b, 4), b.size() - 8);
  AudioFileReader reader;
  ASSERT_EQ(reader.OpenAudioFile(path.c_str(), 0, 0, false), 0);
  EXPECT_EQ(reader.GetFrameCount(), 3u);

  const std::string empty = folder.PathOf("empty.wav");
  // A frame count of zero still makes a valid file: the 58-byte float header with no samples.
  ASSERT_TRUE(WavWriter::WriteFile(empty.c_str(), channels, 1, 0, 44100, 32));
  EXPECT_EQ(ReadBytes(empty).size(), 58u);
  ASSERT_EQ(reader.OpenAudioFile(empty.c_str(), 0, 0, false), 0);
  EXPECT_EQ(reader.GetFrameCount(), 0u);
  EXPECT_EQ(reader.GetChannelCount(), 1);
}

}  // namespace

namespace {

// Finish completes the file but leaves the target alone; only Commit puts
// it in place, and a finished writer dropped before Commit leaves nothing.
TEST(WavWriter, FinishedFilesAppearOnlyAtCommit) {
  ScratchFolder folder;
  const std::string path = folder.PathOf("two-step.wav");
  const double mono[] = {0.25, -0.25, 0.5};
  const double* channels[] = {mono};
  {
    WavWriter dropped;
    ASSERT_TRUE(dropped.Open(path.c_str(), 1, 48000, 16));
    ASSERT_TRUE(dropped.WriteFrames(channels, 3));
    // Finish completes the file without putting it at the target.
    ASSERT_TRUE(dropped.Finish());
    EXPECT_FALSE(std::filesystem::exists(path));
    // An unnamed finished temporary file has no name yet; a named one shows.
    EXPECT_EQ(folder.FileCount(), HasUnnamedFiles(folder.Path()) ? 0u : 1u);
  }
  // The finished but uncommitted writer, once dropped, leaves nothing in the folder.
  EXPECT_EQ(folder.FileCount(), 0u);

  WavWriter writer;
  ASSERT_TRUE(writer.Open(path.c_str(), 1, 48000, 16));
  ASSERT_TRUE(writer.WriteFrames(channels, 3));
  ASSERT_TRUE(writer.Finish());
  // After Finish the file is closed to more frames.
  EXPECT_FALSE(writer.WriteFrames(channels, 3));
  ASSERT_TRUE(writer.Commit());
  // A second Commit fails, because the first one ended the writer.
  EXPECT_FALSE(writer.Commit());
  EXPECT_EQ(folder.FileCount(), 1u);
  AudioFileReader reader;
  ASSERT_EQ(reader.OpenAudioFile(path.c_str(), 0, 0, false), 0);
  ASSERT_EQ(reader.GetFrameCount(), 3u);
  // 0.5 is an exact 16-bit step (16384 / 32768), so it reads back unchanged.
  EXPECT_EQ(reader.GetChannelData(0, false)[2], 0.5f);
}

}  // namespace

namespace {

// The data chunk a format must hold for the samples, laid out here from the
// format's definition: frames in order, channels interleaved, each sample
// little-endian: the rounded and clipped integer, or the float's bits.
std::vector<unsigned char> ExpectedData(const std::vector<std::vector<double>>& channels, int bits) {
  std::vector<unsigned char> data;
  // Frames are the outer loop and channels the inner one, which gives the interleaved order.
  for (size_t i = 0; i < channels[0].size(); ++i) {
    for (const std::vector<double>& ch : channels) {
      uint32_t word;
      if (bits == 32) {
        const float f = static_cast<float>(ch[i]);
        std::memcpy(&word, &f, 4);
      } else {
        // The expected sample is scaled back to its integer step, and its two's complement bits
        // are kept. At 16 bits, -0.5 becomes -16384, which is 0xC000 and is written as the bytes
        // 00 C0.
        word = static_cast<uint32_t>(static_cast<int32_t>(std::ldexp(Expected(ch[i], bits), bits - 1)));
      }
      // Only the low bits / 8 bytes are written, so a 24-bit sample keeps three bytes of the
      // 32-bit word.
      for (int b = 0; b < bits / 8; ++b) data.push_back(static_cast<unsigned char>(word >> (8 * b)));
    }
  }
  return data;
}

}  // namespace

// Random and edge-case samples written in pieces of several sizes: every
// data byte is where the format puts it.
TEST(WavWriter, DataBytesAreTheSamplesInterleavedLittleEndian) {
  // A fixed seed makes every run use the same samples.
  std::mt19937 rng(4);
  std::uniform_real_distribution<double> dist(-1.2, 1.2);
  for (int bits : {16, 24, 32}) {
    for (int channelCount : {1, 2}) {
      std::vector<std::vector<double>> channels(channelCount);
      for (std::vector<double>& ch : channels) {
        ch = kSamples;
        for (int i = 0; i < 3000; ++i) ch.push_back(dist(rng));
        // The shuffle scatters the edge cases of kSamples among the random values, so they land in
        // different pieces.
        std::shuffle(ch.begin(), ch.end(), rng);
      }
      ScratchFolder folder;
      ASSERT_TRUE(folder.Ok());
      const std::string path = folder.PathOf("data.wav");
      WavWriter writer;
      ASSERT_TRUE(writer.Open(path.c_str(), channelCount, 48000, bits));
      const size_t total = channels[0].size();
      size_t done = 0;
      // There are 19 + 3000 = 3019 frames. The first four pieces reach 2708, so the last piece,
      // capped by what remains, is 311.
      for (size_t piece : {size_t{1}, size_t{700}, size_t{7}, size_t{2000}, total}) {
        const size_t n = std::min(piece, total - done);
        // With one channel both pointers are channel 0; the writer reads only as many as it has
        // channels.
        const double* ptrs[2] = {channels[0].data() + done, channels[channelCount - 1].data() + done};
        ASSERT_TRUE(writer.WriteFrames(ptrs, n));
        done += n;
      }
      ASSERT_TRUE(writer.Close());
      const std::vector<unsigned char> file = ReadBytes(path);
      const std::vector<unsigned char> want = ExpectedData(channels, bits);
      // The header size is worked out from the end of the file: the data is last, followed only by
      // its pad byte.
      const size_t header = file.size() - want.size() - (want.size() & 1);
      ASSERT_EQ(U32At(file, header - 4), want.size());
      EXPECT_TRUE(std::equal(want.begin(), want.end(), file.begin() + static_cast<std::ptrdiff_t>(header)))
          << bits << " bits, " << channelCount << " channels";
    }
  }
}
