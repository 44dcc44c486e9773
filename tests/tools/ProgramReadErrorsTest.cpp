// An audio input the system refuses to read, whole as its bytes are (a
// disk, or a share whose server has gone, answering a read with an error):
// every command that reads audio names the failed read and its reason, not
// a corrupt file nor one that changed, exits 1 and writes nothing. The
// same of what the programs hold in the temporary folder and read back (a
// stream's bytes, an output's on their way to a device): the line names
// that folder, not the input or the output.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/ProgramRun.h"
#include "tests/ScratchFolder.h"
#include "tests/tools/AudioFiles.h"
#include "tests/tools/StreamGenerator.h"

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

// ---------------------------------------------------------------------------
// What the programs hold in the temporary folder, its reads failing.

struct HeldReadCase {
  const char* name;
  const char* program;            // "brimlow" or "brimlow-host"
  std::vector<std::string> args;  // standard input a pipe fed `fed`
  const char* fed;                // in.wav, junk.wav (its format past kFirstRead), late.wav (samples first)
  std::string message;            // after "PROGRAM: "; T: the temporary folder
};

void PrintTo(const HeldReadCase& c, std::ostream* os) { *os << c.name; }

class HeldReadErrors : public ::testing::TestWithParam<HeldReadCase> {};

// Every pread from kHeldRead on fails (the loader's and the input's head's
// come before): what fails is a temporary file's read back, which the line
// names by its folder, as it names a full one. Exit 1; no file is left.
constexpr unsigned kHeldRead = 1024;

TEST_P(HeldReadErrors, NameTheTemporaryFolder) {
  const HeldReadCase& c = GetParam();
  ScratchFolder folder, temporary, capture;
  ASSERT_TRUE(WriteFloatWav(folder.PathOf("in.wav"), MakeNoise(2, 48000), 48000));
  const std::string junk = WithLeadingChunk(ReadText(folder.PathOf("in.wav")));
  ASSERT_FALSE(folder.Write("junk.wav", std::vector<unsigned char>(junk.begin(), junk.end())).empty());
  StreamSpec late;
  late.frames = 48000;
  late.formatAfterData = true;
  const std::string lateBytes = StreamHeader(late) + StreamFrames(late, 0, late.frames) + StreamFormatChunk(late);
  ASSERT_FALSE(folder.Write("late.wav", std::vector<unsigned char>(lateBytes.begin(), lateBytes.end())).empty());
  const std::vector<std::string> before = folder.FileNames();

  std::vector<std::string> args = {std::to_string(kHeldRead), std::to_string(EIO),
                                   std::string(c.program) == "brimlow-host" ? BRIMLOW_HOST_PROGRAM : BRIMLOW_PROGRAM};
  args.insert(args.end(), c.args.begin(), c.args.end());
  int ends[2];
  ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
  ProgramDescriptors fds;
  fds.in = ends[0];
  const char* tmpdir = std::getenv("TMPDIR");
  const std::string saved = tmpdir ? tmpdir : "";
  setenv("TMPDIR", temporary.Path().c_str(), 1);
  const pid_t pid = SpawnProgramWith(BRIMLOW_FAILING_READS, args, folder.Path(), capture.PathOf("stdout"),
                                     capture.PathOf("stderr"), fds);
  if (tmpdir) setenv("TMPDIR", saved.c_str(), 1);
  else unsetenv("TMPDIR");
  close(ends[0]);
  ASSERT_GT(pid, 0);
  // A program that stops reading fails the rest of the writes (SIGPIPE
  // ignored), which is no fault of the test.
  signal(SIGPIPE, SIG_IGN);
  const std::string fed = ReadText(folder.PathOf(c.fed));
  for (size_t done = 0; done < fed.size();) {
    const ssize_t n = write(ends[1], fed.data() + done, fed.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  close(ends[1]);
  const ProgramEnd r = WaitForProgram(pid, capture, kRunDeadlineSeconds);
  if (r.Exited(125)) GTEST_SKIP() << r.err;

  EXPECT_TRUE(r.Exited(1)) << r.err;
  std::string message = c.message;
  message.replace(message.find('T'), 1, temporary.Path());
  const std::vector<std::string> lines = Lines(r.err);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), std::string(c.program) + ": " + message) << r.err;
  if (std::string(c.program) == "brimlow") {
    EXPECT_EQ(lines.size(), 1u) << r.err;
  }
  EXPECT_EQ(folder.FileNames(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Table, HeldReadErrors,
    ::testing::Values(
        HeldReadCase{"ProcessToADevice", "brimlow", {"process", "-", "/dev/null"}, "in.wav",
                     "/dev/null: cannot hold the output in a temporary file (in T) (Input/output error)"},
        HeldReadCase{"ProcessToADescriptor", "brimlow", {"process", "-", "/dev/stdout"}, "in.wav",
                     "/dev/stdout: cannot hold the output in a temporary file (in T) (Input/output error)"},
        HeldReadCase{"ProcessStateToADevice", "brimlow", {"process", "-", "out.wav", "--state-out", "/dev/null"},
                     "in.wav", "/dev/null: cannot hold the output in a temporary file (in T) (Input/output error)"},
        HeldReadCase{"CaptureToADevice", "brimlow", {"capture", "-", "/dev/null"}, "in.wav",
                     "/dev/null: cannot hold the output in a temporary file (in T) (Input/output error)"},
        HeldReadCase{"HostOutputToADevice", "brimlow-host", {"--input", "/dev/stdin", "--output", "/dev/null"},
                     "in.wav", "/dev/null: cannot hold the output in a temporary file (in T) (Input/output error)"},
        HeldReadCase{"HostChunkToADevice",
                     "brimlow-host",
                     {"--input", "/dev/stdin", "--output", "out.wav", "--chunk-out", "/dev/null"},
                     "in.wav",
                     "/dev/null: cannot hold the output in a temporary file (in T) (Input/output error)"},
        HeldReadCase{"ProcessFromAStreamWithItsSamplesFirst", "brimlow", {"process", "-", "out.wav"}, "late.wav",
                     "standard input: cannot be held in a temporary file (in T) (Input/output error)"},
        HeldReadCase{"ProcessFromAStreamWithALongHead", "brimlow", {"process", "-", "out.wav"}, "junk.wav",
                     "standard input: cannot be held in a temporary file (in T) (Input/output error)"},
        HeldReadCase{"HostFromAStreamWithItsSamplesFirst", "brimlow-host",
                     {"--input", "/dev/stdin", "--output", "out.wav"}, "late.wav",
                     "/dev/stdin: cannot be held in a temporary file (in T) (Input/output error)"}),
    [](const ::testing::TestParamInfo<HeldReadCase>& info) { return std::string(info.param.name); });

}  // namespace
