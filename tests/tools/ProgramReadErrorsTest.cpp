// An audio input the system refuses to read, whole as its bytes are (a
// disk, or a share whose server has gone, answering a read with an error):
// every command that reads audio names the failed read and its reason, not
// a corrupt file nor one that changed, exits 1 and writes nothing.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/ProgramRun.h"
#include "tests/ScratchFolder.h"
#include "tests/tools/AudioFiles.h"

namespace {

// The header and the first samples are read in one piece of this size from
// the file's start; the rest of a window comes from further on.
constexpr unsigned kFirstRead = 4096;

// A deadline, not a measurement.
constexpr double kRunDeadlineSeconds = 120.0;

struct ReadErrorCase {
  const char* name;
  const char* program;            // "brimlow" or "brimlow-host"
  std::vector<std::string> args;  // "O": the output
  const char* extension;          // of the output
  const char* input;              // the audio as messages name it
  int error;                      // what every read from kFirstRead on answers
};

void PrintTo(const ReadErrorCase& c, std::ostream* os) { *os << c.name; }

// in.wav with a chunk of 8 KiB before its format, as some editors leave
// one: its header is read past kFirstRead.
std::string WithLeadingChunk(const std::string& wav) {
  const uint32_t padding = 8192;
  std::string chunk = "JUNK";
  for (int i = 0; i < 4; ++i) chunk += static_cast<char>((padding >> (8 * i)) & 0xFF);
  chunk += std::string(padding, '\0');
  std::string out = wav.substr(0, 12) + chunk + wav.substr(12);
  const uint32_t riffSize = static_cast<uint32_t>(out.size() - 8);
  for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<char>((riffSize >> (8 * i)) & 0xFF);
  return out;
}

class ReadErrors : public ::testing::TestWithParam<ReadErrorCase> {};

TEST_P(ReadErrors, NameTheFailedReadAndItsReason) {
  const ReadErrorCase& c = GetParam();
  ScratchFolder folder;
  // Several windows' worth: the first window's samples already reach past
  // kFirstRead.
  ASSERT_TRUE(WriteFloatWav(folder.PathOf("in.wav"), MakeNoise(2, 3 * 65536 / 2), 48000));
  const std::string junk = WithLeadingChunk(ReadText(folder.PathOf("in.wav")));
  ASSERT_FALSE(folder.Write("junk.wav", std::vector<unsigned char>(junk.begin(), junk.end())).empty());
  // The whole file still reads where nothing fails.
  ASSERT_EQ(ReadAudio(folder.PathOf("junk.wav")), ReadAudio(folder.PathOf("in.wav")));
  const std::vector<std::string> before = folder.FileNames();

  std::vector<std::string> args = {std::to_string(kFirstRead), std::to_string(c.error),
                                   std::string(c.program) == "brimlow-host" ? BRIMLOW_HOST_PROGRAM : BRIMLOW_PROGRAM};
  for (const std::string& a : c.args) args.push_back(a == "O" ? std::string("out") + c.extension : a);
  ProgramDescriptors fds;
  const int in = open(folder.PathOf("in.wav").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(in, 0);
  fds.in = in;  // for "-": standard input redirected from the file
  const ProgramEnd r = RunProgramFor(BRIMLOW_FAILING_READS, args, folder.Path(), kRunDeadlineSeconds, fds);
  close(in);
  if (r.Exited(125)) GTEST_SKIP() << r.err;

  EXPECT_TRUE(r.Exited(1)) << r.err;
  EXPECT_EQ(r.err, std::string(c.program) + ": " + c.input + ": read failed (" + std::strerror(c.error) + ")\n");
  // The stand-in host reports each step as it goes; brimlow only at the end.
  if (std::string(c.program) == "brimlow") {
    EXPECT_EQ(r.out, "");
  }
  EXPECT_EQ(folder.FileNames(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReadErrors,
    ::testing::Values(
        ReadErrorCase{"ProcessSamples", "brimlow", {"process", "in.wav", "O"}, ".wav", "in.wav", EIO},
        ReadErrorCase{"ProcessHeader", "brimlow", {"process", "junk.wav", "O"}, ".wav", "junk.wav", EIO},
        // A network mount whose connection dropped.
        ReadErrorCase{"ProcessShareGone", "brimlow", {"process", "in.wav", "O"}, ".wav", "in.wav", ENOTCONN},
        ReadErrorCase{
            "ProcessStandardInput", "brimlow", {"process", "-", "O"}, ".wav", "standard input", EIO},
        ReadErrorCase{"Capture", "brimlow", {"capture", "in.wav", "O"}, ".ref", "in.wav", EIO},
        ReadErrorCase{"CaptureHeader", "brimlow", {"capture", "junk.wav", "O"}, ".ref", "junk.wav", EIO},
        ReadErrorCase{"Screenshot", "brimlow", {"screenshot", "O", "--input", "in.wav"}, ".png", "in.wav", EIO},
        ReadErrorCase{
            "HostInput", "brimlow-host", {"--input", "in.wav", "--output", "O"}, ".wav", "in.wav", EIO},
        ReadErrorCase{
            "HostInputHeader", "brimlow-host", {"--input", "junk.wav", "--output", "O"}, ".wav", "junk.wav", EIO}),
    [](const ::testing::TestParamInfo<ReadErrorCase>& info) { return std::string(info.param.name); });

}  // namespace
