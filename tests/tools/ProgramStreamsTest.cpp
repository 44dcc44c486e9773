// Both programs with audio that comes through a pipe or a FIFO as a
// streaming writer sends it: its header's data size left as a placeholder,
// the samples decoded as they come; and audio longer than a WAV file holds.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/ProgramRun.h"
#include "tests/ScratchFolder.h"
#include "tests/tools/MountNamespace.h"
#include "tests/tools/StreamGenerator.h"

namespace {

// Far longer than any of these runs takes: a deadline, not a measurement.
constexpr double kDeadlineSeconds = 120.0;

ProgramEnd RunPlain(const std::string& program, const std::vector<std::string>& args, const std::string& cwd) {
  return RunProgramFor(program, args, cwd, kDeadlineSeconds);
}

// The program with the generator's stream as its standard input ("-").
ProgramEnd RunFed(const std::string& program, const std::vector<std::string>& args, const std::string& cwd,
                  const StreamSpec& spec, bool* allTaken) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return {};
  ScratchFolder capture;
  const pid_t pid = SpawnProgram(program, args, cwd, capture.PathOf("stdout"), capture.PathOf("stderr"), fds[0]);
  close(fds[0]);
  StreamGenerator generator(fds[1], spec);
  ProgramEnd e = pid > 0 ? WaitForProgram(pid, capture, kDeadlineSeconds) : ProgramEnd{};
  *allTaken = generator.Join();
  return e;
}

// The stream's bytes as a regular file, its sizes filled in as a writer
// that can seek back would leave them.
bool WriteAsFile(const std::string& path, StreamSpec spec) {
  spec.dataSizeField = -1;
  std::string bytes = StreamHeader(spec) + StreamFrames(spec, 0, spec.frames);
  const uint32_t riffSize = static_cast<uint32_t>(bytes.size() - 8);
  for (int i = 0; i < 4; ++i) bytes[4 + i] = static_cast<char>(riffSize >> (8 * i));
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

class ProgramStreams : public ::testing::Test {
 protected:
  void SetUp() override { signal(SIGPIPE, SIG_IGN); }
  ScratchFolder mFolder;
};

struct PlaceholderCase {
  const char* name;
  StreamSpec::Container container;
  int bits;
  int64_t dataSizeField;
};

void PrintTo(const PlaceholderCase& c, std::ostream* os) { *os << c.name; }

class PlaceholderSizes : public ProgramStreams, public ::testing::WithParamInterface<PlaceholderCase> {};

// A stream whose header leaves the data size open gives each program what
// the same audio gives as a regular file with its sizes filled in: every
// frame, byte for byte the same output.
TEST_P(PlaceholderSizes, GiveWhatTheFinishedFileGives) {
  const PlaceholderCase& c = GetParam();
  StreamSpec spec;
  spec.container = c.container;
  spec.bits = c.bits;
  spec.frames = 3 * 48000 + 17;
  spec.dataSizeField = c.dataSizeField;
  ASSERT_TRUE(WriteAsFile(mFolder.PathOf("in.wav"), spec));

  struct Program {
    std::string path;
    std::vector<std::string> fileArgs, streamArgs;
    const char* output;
  };
  for (const Program& p :
       {Program{BRIMLOW_PROGRAM, {"process", "in.wav", "ref.wav"}, {"process", "-", "out.wav"}, "wav"},
        Program{BRIMLOW_PROGRAM, {"capture", "in.wav", "ref.ref"}, {"capture", "-", "out.ref"}, "ref"},
        Program{BRIMLOW_HOST_PROGRAM,
                {"--input", "in.wav", "--output", "ref.wav"},
                {"--input", "/dev/stdin", "--output", "out.wav"},
                "wav"}}) {
    const ProgramEnd reference = RunPlain(p.path, p.fileArgs, mFolder.Path());
    ASSERT_EQ(reference.ExitCode(), 0) << reference.err;
    bool allTaken = false;
    const ProgramEnd r = RunFed(p.path, p.streamArgs, mFolder.Path(), spec, &allTaken);
    ASSERT_TRUE(r.ended) << p.streamArgs[0] << ": still running at the deadline";
    EXPECT_EQ(r.ExitCode(), 0) << p.streamArgs[0] << ": " << r.err;
    EXPECT_TRUE(allTaken) << p.streamArgs[0];
    const std::string expected = ReadText(mFolder.PathOf(std::string("ref.") + p.output));
    ASSERT_FALSE(expected.empty());
    EXPECT_TRUE(ReadText(mFolder.PathOf(std::string("out.") + p.output)) == expected) << p.streamArgs[0];
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, PlaceholderSizes,
    ::testing::Values(PlaceholderCase{"SoxFloat", StreamSpec::kWavFloatExtensible, 32, 0x7FFFF000},
                      PlaceholderCase{"Sox16", StreamSpec::kWav, 16, 0x7FFFF000},
                      PlaceholderCase{"Zero", StreamSpec::kWav, 24, 0},
                      PlaceholderCase{"AllOnes", StreamSpec::kWav, 16, 0xFFFFFFFF}),
    [](const ::testing::TestParamInfo<PlaceholderCase>& info) { return std::string(info.param.name); });

// Audio whose header says it is longer than a WAV file holds is refused
// before any work, with the limit named, and nothing is written: here a
// sparse file whose 16-bit samples would make 8 GB of 32-bit floats, and a
// stream that says as much.
TEST_F(ProgramStreams, LongerThanAWavHoldsIsRefusedBeforeAnyWork) {
  StreamSpec spec;
  spec.frames = 0;
  spec.dataSizeField = 0xF0000000;  // 16-bit stereo: 1006632960 frames, 5:49:31 at 48 kHz
  const std::string header = StreamHeader(spec);
  const std::string path = mFolder.PathOf("long.wav");
  {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(f);
    ASSERT_EQ(std::fwrite(header.data(), 1, header.size(), f), header.size());
    ASSERT_EQ(std::fclose(f), 0);
    ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(header.size()) + 0xF0000000), 0);
  }
  // 2^32 bytes less the header, 8 bytes a frame, 48000 frames a second:
  // 11184.8 s.
  const std::string limit = "the audio is longer than a WAV file can hold (4 GiB of samples: 3:06:24 of 32-bit "
                            "stereo at 48000 Hz)\n";
  const ProgramEnd file = RunPlain(BRIMLOW_PROGRAM, {"process", "long.wav", "out.wav"}, mFolder.Path());
  EXPECT_EQ(file.ExitCode(), 1);
  EXPECT_EQ(file.err, "brimlow: out.wav: " + limit);
  const ProgramEnd host = RunPlain(BRIMLOW_HOST_PROGRAM, {"--input", "long.wav", "--output", "out.wav"}, mFolder.Path());
  EXPECT_EQ(host.ExitCode(), 1);
  EXPECT_EQ(host.err, "brimlow-host: out.wav: " + limit);
  // 16 bits a sample hold it: the limit is the output's.
  spec.frames = 1000;
  spec.dataSizeField = 4000;
  bool allTaken = false;
  const ProgramEnd fits = RunFed(BRIMLOW_PROGRAM, {"process", "-", "out.wav", "--bits", "16"}, mFolder.Path(), spec, &allTaken);
  EXPECT_EQ(fits.ExitCode(), 0) << fits.err;
  ASSERT_EQ(unlink(mFolder.PathOf("out.wav").c_str()), 0);

  spec.dataSizeField = 0xF0000000;
  const ProgramEnd stream = RunFed(BRIMLOW_PROGRAM, {"process", "-", "out.wav"}, mFolder.Path(), spec, &allTaken);
  EXPECT_EQ(stream.ExitCode(), 1);
  EXPECT_EQ(stream.err, "brimlow: out.wav: " + limit);
  EXPECT_EQ(mFolder.FileNames(), std::vector<std::string>{"long.wav"});
}

// What a program holds of its input streams: the bytes of its files in
// memory and of its unnamed files in the folder its temporary files go to.
struct Held {
  int64_t inMemory = 0, inTemporaryFiles = 0;
};

Held HeldBy(pid_t pid, const std::string& temporaryFolder) {
  Held held;
  const std::string fdFolder = "/proc/" + std::to_string(pid) + "/fd/";
  const std::string prefix = std::filesystem::canonical(temporaryFolder).string() + "/";
  for (const auto& entry : std::filesystem::directory_iterator(fdFolder)) {
    std::error_code error;
    const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
    const bool memory = target.rfind("/memfd:", 0) == 0;
    const bool temporary = target.rfind(prefix, 0) == 0;
    struct stat info {};
    if ((memory || temporary) && stat(entry.path().c_str(), &info) == 0) {
      (memory ? held.inMemory : held.inTemporaryFiles) += info.st_size;
    }
  }
  return held;
}

// Writes all of bytes; false when the reader went first.
bool WriteAll(int fd, const std::string& bytes) {
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Frames [first, first + count) of the stream, a few thousand at a time.
bool WriteFrames(int fd, const StreamSpec& spec, uint64_t first, uint64_t count) {
  for (uint64_t f = first; f < first + count; f += 4096) {
    if (!WriteAll(fd, StreamFrames(spec, f, std::min<uint64_t>(4096, first + count - f)))) return false;
  }
  return true;
}

// The program started with its standard input the read end of a pipe, its
// temporary files in `temporaryFolder` and no X display; the write end in
// *writeEnd.
pid_t SpawnOnPipe(const std::vector<std::string>& args, const std::string& cwd, const std::string& temporaryFolder,
                  const ScratchFolder& capture, int* writeEnd, const std::string& program = BRIMLOW_PROGRAM) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return -1;
  const char* display = std::getenv("DISPLAY");
  const std::string savedDisplay = display ? display : "";
  const char* tmpdir = std::getenv("TMPDIR");
  const std::string savedTmpdir = tmpdir ? tmpdir : "";
  unsetenv("DISPLAY");
  setenv("TMPDIR", temporaryFolder.c_str(), 1);
  const pid_t pid = SpawnProgram(program, args, cwd, capture.PathOf("stdout"), capture.PathOf("stderr"), fds[0]);
  if (display) setenv("DISPLAY", savedDisplay.c_str(), 1);
  if (tmpdir) setenv("TMPDIR", savedTmpdir.c_str(), 1);
  else unsetenv("TMPDIR");
  close(fds[0]);
  *writeEnd = fds[1];
  return pid;
}

// While a stream comes in, the program holds only its head: here after 8
// MiB have gone through the pipe (a pipe holds far less, so the program has
// read nearly all of them), its files hold a few bytes.
TEST_F(ProgramStreams, AStreamIsNotHeldWhileItIsRead) {
  StreamSpec spec;
  spec.dataSizeField = 0x7FFFF000;
  const uint64_t firstFrames = (uint64_t{8} << 20) / 4;  // 16-bit stereo
  ScratchFolder temporary, capture;
  int writeEnd = -1;
  const pid_t pid = SpawnOnPipe({"process", "-", "out.wav"}, mFolder.Path(), temporary.Path(), capture, &writeEnd);
  ASSERT_GT(pid, 0);
  EXPECT_TRUE(WriteAll(writeEnd, StreamHeader(spec)) && WriteFrames(writeEnd, spec, 0, firstFrames));
  const Held held = HeldBy(pid, temporary.Path());
  EXPECT_LT(held.inMemory + held.inTemporaryFiles, 4096) << "bytes held while the stream runs";
  EXPECT_TRUE(WriteFrames(writeEnd, spec, firstFrames, firstFrames));
  close(writeEnd);
  const ProgramEnd r = WaitForProgram(pid, capture, kDeadlineSeconds);
  EXPECT_EQ(r.ExitCode(), 0) << r.err;
  const std::string out = ReadText(mFolder.PathOf("out.wav"));
  EXPECT_EQ(out.size(), 58 + 2 * firstFrames * 2 * 4);  // the float header, then every frame
}

// edit plays its input again and again, so a stream is held to its end: in
// an unnamed file among the temporary files, not in memory, where it could
// take gigabytes. Here 8 MiB have gone through a pipe left open.
TEST_F(ProgramStreams, AStreamEditLoopsIsHeldInATemporaryFile) {
  StreamSpec spec;
  spec.dataSizeField = 0x7FFFF000;
  const uint64_t frames = (uint64_t{8} << 20) / 4;  // 16-bit stereo
  ScratchFolder temporary, capture;
  int writeEnd = -1;
  const pid_t pid = SpawnOnPipe({"edit", "--input", "/dev/stdin"}, mFolder.Path(), temporary.Path(), capture, &writeEnd);
  ASSERT_GT(pid, 0);
  const std::string header = StreamHeader(spec);
  EXPECT_TRUE(WriteAll(writeEnd, header) && WriteFrames(writeEnd, spec, 0, frames));
  // All but what the pipe and one read may still hold.
  const Held held = HeldBy(pid, temporary.Path());
  EXPECT_EQ(held.inMemory, 0);
  EXPECT_GT(held.inTemporaryFiles, static_cast<int64_t>(header.size() + frames * 4) - (256 << 10));
  close(writeEnd);
  // Without a display it goes no further.
  const ProgramEnd r = WaitForProgram(pid, capture, kDeadlineSeconds);
  EXPECT_EQ(r.ExitCode(), 1) << r.err;
  EXPECT_EQ(r.err, "brimlow: cannot open the editor: no X display (set DISPLAY)\n");
  EXPECT_EQ(temporary.FileCount(), 0u);
}

// Without /proc (a container, an early boot script) the stream edit loops
// is held all the same and read through the held file's descriptor: edit
// gets past its input, from a FIFO, to the display it lacks.
TEST_F(ProgramStreams, AStreamEditLoopsIsHeldWithoutProc) {
  const std::string unavailable = mountns::Unavailable(mountns::kWithoutProc);
  if (!unavailable.empty()) GTEST_SKIP() << unavailable;
  StreamSpec spec;
  spec.frames = 48000;
  spec.dataSizeField = 0x7FFFF000;
  const std::string fifo = mFolder.PathOf("in.fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  ScratchFolder temporary, capture;
  int pipeEnd = -1;
  const pid_t pid =
      SpawnOnPipe(mountns::Arguments(mountns::kWithoutProc, BRIMLOW_PROGRAM, {"edit", "--input", "in.fifo"}),
                  mFolder.Path(), temporary.Path(), capture, &pipeEnd, mountns::kUnshare);
  ASSERT_GT(pid, 0);
  close(pipeEnd);
  int writeEnd = -1;
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(kDeadlineSeconds);
  while ((writeEnd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) < 0 && errno == ENXIO &&
         std::chrono::steady_clock::now() < until) {
    usleep(5000);
  }
  ASSERT_GE(writeEnd, 0);
  fcntl(writeEnd, F_SETFL, 0);
  EXPECT_TRUE(WriteAll(writeEnd, StreamHeader(spec)) && WriteFrames(writeEnd, spec, 0, spec.frames));
  close(writeEnd);
  const ProgramEnd r = WaitForProgram(pid, capture, kDeadlineSeconds);
  EXPECT_EQ(r.ExitCode(), 1) << r.err;
  EXPECT_EQ(r.err, "brimlow: cannot open the editor: no X display (set DISPLAY)\n");
}

// A stream that is no WAV, AIFF or AIFC is refused after its first bytes,
// in the words process uses, never held to its end: of 64 MiB of zeros each
// command takes no more than a pipe's worth.
TEST_F(ProgramStreams, AStreamThatIsNoAudioIsRefusedAfterItsFirstBytes) {
  const std::vector<std::vector<std::string>> commands = {
      {"process", "-", "out.wav"}, {"capture", "-", "out.ref"}, {"edit", "--input", "/dev/stdin"}};
  for (const std::vector<std::string>& args : commands) {
    ScratchFolder temporary, capture;
    int writeEnd = -1;
    const pid_t pid = SpawnOnPipe(args, mFolder.Path(), temporary.Path(), capture, &writeEnd);
    ASSERT_GT(pid, 0);
    uint64_t taken = 0;
    const std::string zeros(1 << 20, '\0');
    while (taken < (uint64_t{64} << 20) && WriteAll(writeEnd, zeros)) taken += zeros.size();
    close(writeEnd);
    const ProgramEnd r = WaitForProgram(pid, capture, kDeadlineSeconds);
    const std::string name = args[0] == "edit" ? "/dev/stdin" : "standard input";
    EXPECT_EQ(r.ExitCode(), 1) << args[0];
    EXPECT_EQ(r.err, "brimlow: " + name + ": not a WAV, AIFF or AIFC file\n") << args[0];
    EXPECT_LE(taken, uint64_t{4} << 20) << args[0] << " read on";
  }
}

}  // namespace
