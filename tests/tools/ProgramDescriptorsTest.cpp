// What both programs do with the descriptors they are started with: an
// output that is one of them (written through it, at its offset, whatever
// it leads to), their report beside an output on standard output, an
// output where standard error goes, a reader that goes away, and standard
// descriptors that were closed.
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/ProgramRun.h"
#include "tests/ScratchFolder.h"
#include "tests/tools/AudioFiles.h"

namespace {

// Far longer than any of these runs takes: a deadline, not a measurement.
constexpr double kDeadlineSeconds = 120.0;

std::string ProgramPath(const std::string& program) {
  return program == "brimlow-host" ? BRIMLOW_HOST_PROGRAM : BRIMLOW_PROGRAM;
}

// The program's own lines of failure on standard error are one, the last;
// the stand-in host's report lines, printed as it goes, may come before it.
void ExpectOneFailureLine(const std::string& program, const std::string& err, const std::string& message) {
  const std::vector<std::string> lines = Lines(err);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), program + ": " + message) << err;
  size_t failures = 0;
  for (const std::string& line : lines) failures += line.rfind(program + ": ", 0) == 0 ? 1 : 0;
  EXPECT_EQ(failures, 1u) << err;
  if (program == "brimlow") {
    EXPECT_EQ(lines.size(), 1u) << err;
  }
}

ProgramEnd WaitFor(pid_t pid, const ScratchFolder& capture) {
  return WaitForProgram(pid, capture, kDeadlineSeconds);
}

ProgramEnd RunWith(const std::string& program, const std::vector<std::string>& args, const std::string& cwd,
                   const ProgramDescriptors& fds = {}) {
  return RunProgramFor(ProgramPath(program), args, cwd, kDeadlineSeconds, fds);
}

std::vector<std::string> Replaced(std::vector<std::string> args, const std::string& mark, const std::string& by) {
  for (std::string& a : args) {
    if (a == mark) a = by;
  }
  return args;
}

// Reads a pipe to its end on a thread of its own, as the next program of a
// shell pipeline would.
class PipeReader {
 public:
  explicit PipeReader(int fd) : mFd(fd), mThread([this] { Read(); }) {}
  ~PipeReader() { Finish(); }
  std::string Finish() {
    if (mThread.joinable()) mThread.join();
    if (mFd >= 0) close(mFd);
    mFd = -1;
    return mBytes;
  }

 private:
  void Read() {
    char buffer[65536];
    for (ssize_t n; (n = read(mFd, buffer, sizeof buffer)) != 0;) {
      if (n > 0) mBytes.append(buffer, static_cast<size_t>(n));
      if (n < 0 && errno != EINTR) return;
    }
  }

  int mFd;
  std::string mBytes;
  std::thread mThread;
};

// The input and what each program makes of it when every output is a
// regular file given by name: the bytes and the report lines to expect.
class GivenDescriptors : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    sInputs = new ScratchFolder;
    // Longer than a pipe holds, so a reader that stops reading is felt.
    ASSERT_TRUE(WriteFloatWav(sInputs->PathOf("in.wav"), MakeNoise(2, 44100), 44100));
    const ProgramEnd process =
        RunWith("brimlow", {"process", "in.wav", "ref.wav", "--state-out", "ref.state"}, sInputs->Path());
    ASSERT_TRUE(process.Exited(0)) << process.err;
    sProcessReport = new std::string(process.out);
    const ProgramEnd host = RunWith("brimlow-host",
                                    {"--input", "in.wav", "--output", "href.wav", "--chunk-out", "href.chunk",
                                     "--editor", "href.png", "--list-controls"},
                                    sInputs->Path());
    ASSERT_TRUE(host.Exited(0)) << host.err;
    sHostReport = new std::string(host.out);
  }
  static void TearDownTestSuite() {
    delete sInputs;
    delete sProcessReport;
    delete sHostReport;
  }
  void SetUp() override { std::filesystem::copy_file(sInputs->PathOf("in.wav"), mFolder.PathOf("in.wav")); }
  static std::string Reference(const std::string& name) { return ReadText(sInputs->PathOf(name)); }

  ScratchFolder mFolder;
  static ScratchFolder* sInputs;
  static std::string* sProcessReport;
  static std::string* sHostReport;
};

ScratchFolder* GivenDescriptors::sInputs = nullptr;
std::string* GivenDescriptors::sProcessReport = nullptr;
std::string* GivenDescriptors::sHostReport = nullptr;

// ---------------------------------------------------------------------------
// An output that is one of the program's descriptors, led to a regular file.

enum class Opened { kToAppend, kAtItsOffset };

struct DescriptorCase {
  const char* name;
  const char* program;
  std::vector<std::string> args;  // "T" is the output
  const char* target;             // how the output is named
  int descriptor;                 // the program's descriptor it names
  Opened opened;
  const char* reference;  // the file of the same bytes, from the reference run
};

void PrintTo(const DescriptorCase& c, std::ostream* os) { *os << c.name; }

class DescriptorOutputs : public GivenDescriptors, public ::testing::WithParamInterface<DescriptorCase> {};

// As a shell's `>> log` or `{ echo first; brimlow ...; brimlow ...; echo
// last; } > log` leaves it: the file is written where the descriptor
// stands, twice over, and keeps what was around it; it is the same file
// after, never one renamed over it. The report stays out of it.
TEST_P(DescriptorOutputs, AreWrittenThroughAtTheirOffset) {
  const DescriptorCase& c = GetParam();
  const std::string log = mFolder.PathOf("log");
  ASSERT_FALSE(mFolder.Write("log", {'f', 'i', 'r', 's', 't', '\n'}).empty());
  struct stat before {};
  ASSERT_EQ(stat(log.c_str(), &before), 0);
  const int fd = open(log.c_str(), O_WRONLY | O_CLOEXEC | (c.opened == Opened::kToAppend ? O_APPEND : 0));
  ASSERT_GE(fd, 0);
  if (c.opened == Opened::kAtItsOffset) {
    ASSERT_EQ(lseek(fd, 6, SEEK_SET), 6);
  }

  ProgramDescriptors fds;
  if (c.descriptor == STDOUT_FILENO) {
    fds.out = fd;
  } else {
    fds.given.push_back({fd, c.descriptor});
  }
  for (int run = 0; run < 2; ++run) {
    const ProgramEnd r = RunWith(c.program, Replaced(c.args, "T", c.target), mFolder.Path(), fds);
    EXPECT_TRUE(r.Exited(0)) << r.err;
    if (std::string(c.program) == "brimlow" && c.args[0] == "process") {
      // The report goes to standard error only when the output is standard output.
      EXPECT_EQ(c.descriptor == STDOUT_FILENO ? r.err : r.out, *sProcessReport);
    }
  }
  ASSERT_EQ(write(fd, "last\n", 5), 5);
  close(fd);

  const std::string bytes = Reference(c.reference);
  const std::string written = ReadText(log);
  EXPECT_EQ(written.size(), 11 + 2 * bytes.size());
  EXPECT_TRUE(written == "first\n" + bytes + bytes + "last\n");
  struct stat after {};
  ASSERT_EQ(stat(log.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  for (const std::string& name : mFolder.FileNames()) EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, DescriptorOutputs,
    ::testing::Values(
        DescriptorCase{
            "DevStdoutAppended", "brimlow", {"process", "in.wav", "T"}, "/dev/stdout", 1, Opened::kToAppend, "ref.wav"},
        DescriptorCase{
            "DevFdOneAtOffset", "brimlow", {"process", "in.wav", "T"}, "/dev/fd/1", 1, Opened::kAtItsOffset, "ref.wav"},
        DescriptorCase{"ProcSelfFdAtOffset",
                       "brimlow",
                       {"process", "in.wav", "T"},
                       "/proc/self/fd/1",
                       1,
                       Opened::kAtItsOffset,
                       "ref.wav"},
        DescriptorCase{
            "DevFdFiveAppended", "brimlow", {"process", "in.wav", "T"}, "/dev/fd/5", 5, Opened::kToAppend, "ref.wav"},
        DescriptorCase{"StateToDescriptorThree",
                       "brimlow",
                       {"process", "in.wav", "out.wav", "--state-out", "T"},
                       "/dev/fd/3",
                       3,
                       Opened::kAtItsOffset,
                       "ref.state"},
        DescriptorCase{"HostOutputAppended",
                       "brimlow-host",
                       {"--input", "in.wav", "--output", "T"},
                       "/dev/stdout",
                       1,
                       Opened::kToAppend,
                       "href.wav"},
        DescriptorCase{"HostChunkAtOffset",
                       "brimlow-host",
                       {"--chunk-out", "T"},
                       "/proc/self/fd/4",
                       4,
                       Opened::kAtItsOffset,
                       "href.chunk"}),
    [](const ::testing::TestParamInfo<DescriptorCase>& info) { return std::string(info.param.name); });

// Standard output a pipe: the next program gets the audio alone, and every
// line of the report, brimlow-host's included, goes to standard error.
TEST_F(GivenDescriptors, APipedStandardOutputGetsTheAudioAlone) {
  struct Case {
    const char* program;
    std::vector<std::string> args;
    const char* reference;
    const std::string* report;
  };
  const Case cases[] = {
      {"brimlow", {"process", "in.wav", "/dev/stdout"}, "ref.wav", sProcessReport},
      {"brimlow-host",
       {"--input", "in.wav", "--output", "/dev/stdout", "--chunk-out", "c.chunk", "--editor", "e.png",
        "--list-controls"},
       "href.wav",
       sHostReport},
  };
  for (const Case& c : cases) {
    int ends[2];
    ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
    PipeReader reader(ends[0]);
    ProgramDescriptors fds;
    fds.out = ends[1];
    const ProgramEnd r = RunWith(c.program, c.args, mFolder.Path(), fds);
    close(ends[1]);
    const std::string piped = reader.Finish();
    EXPECT_TRUE(r.Exited(0)) << c.program << ": " << r.err;
    EXPECT_TRUE(piped == Reference(c.reference)) << c.program << ": " << piped.substr(0, 64);
    EXPECT_EQ(r.err, *c.report) << c.program;
  }
  EXPECT_TRUE(ReadText(mFolder.PathOf("c.chunk")) == Reference("href.chunk"));
}

// demo's picture goes beside OUT, and a descriptor has nothing beside it:
// none is written, least of all /dev/stdout.png in /dev.
TEST_F(GivenDescriptors, DemoToStandardOutputWritesNoPicture) {
  const ProgramEnd reference = RunWith("brimlow", {"demo", "ref.wav"}, mFolder.Path());
  ASSERT_TRUE(reference.Exited(0)) << reference.err;
  const int fd = open(mFolder.PathOf("log").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  ProgramDescriptors fds;
  fds.out = fd;
  const ProgramEnd r = RunWith("brimlow", {"demo", "/dev/stdout"}, mFolder.Path(), fds);
  close(fd);
  const bool strayPicture = access("/dev/stdout.png", F_OK) == 0;
  if (strayPicture) unlink("/dev/stdout.png");
  EXPECT_TRUE(r.Exited(0)) << r.err;
  EXPECT_FALSE(strayPicture);
  EXPECT_NE(r.err.find("editor: not written (OUT is not a file)\n"), std::string::npos) << r.err;
  EXPECT_TRUE(ReadText(mFolder.PathOf("log")) == ReadText(mFolder.PathOf("ref.wav")));
}

// ---------------------------------------------------------------------------
// An output where standard error goes, and the program's own lines with it.

enum class MessagesTo { kFile, kPipe, kTerminal, kNull };

struct MessagesCase {
  const char* name;
  const char* program;
  std::vector<std::string> args;
  MessagesTo messages;      // what standard error is sent to; a file is "log" in the run's folder
  bool outputShared;        // standard output sent there too (2>&1)
  bool givenAsThree;        // descriptor 3 of the program another descriptor of it
  const char* refused;      // the output the one line names; nullptr: the run succeeds
};

void PrintTo(const MessagesCase& c, std::ostream* os) { *os << c.name; }

class MessagesBesideAnOutput : public GivenDescriptors, public ::testing::WithParamInterface<MessagesCase> {};

// A warning (an ignored user default preset, clipping) or the report beside
// an output on standard output would be bytes of the output: such an output
// is refused with one line before anything is written, by whatever name it
// is reached. A terminal is refused too, and the null device, which keeps
// neither, is not.
TEST_P(MessagesBesideAnOutput, AreNeverMixedIntoIt) {
  const MessagesCase& c = GetParam();
  const std::string log = mFolder.PathOf("log");
  int err = -1;
  int terminal = -1;  // the terminal's other side, which the test reads
  std::unique_ptr<PipeReader> reader;
  switch (c.messages) {
    case MessagesTo::kFile: err = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600); break;
    case MessagesTo::kPipe: {
      int ends[2];
      ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
      reader = std::make_unique<PipeReader>(ends[0]);
      err = ends[1];
      break;
    }
    case MessagesTo::kTerminal: {
      terminal = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
      ASSERT_GE(terminal, 0);
      ASSERT_EQ(grantpt(terminal), 0);
      ASSERT_EQ(unlockpt(terminal), 0);
      err = open(ptsname(terminal), O_RDWR | O_NOCTTY | O_CLOEXEC);
      struct termios raw {};
      ASSERT_EQ(tcgetattr(err, &raw), 0);
      cfmakeraw(&raw);
      ASSERT_EQ(tcsetattr(err, TCSANOW, &raw), 0);
      break;
    }
    case MessagesTo::kNull: err = open("/dev/null", O_WRONLY | O_CLOEXEC); break;
  }
  ASSERT_GE(err, 0);
  struct stat before {};
  ASSERT_EQ(fstat(err, &before), 0);
  ProgramDescriptors fds;
  fds.err = err;
  if (c.outputShared) fds.out = err;
  if (c.givenAsThree) fds.given.push_back({err, 3});
  const ProgramEnd r = RunWith(c.program, c.args, mFolder.Path(), fds);
  close(err);
  std::string messages;
  if (c.messages == MessagesTo::kFile) messages = ReadText(log);
  if (reader) messages = reader->Finish();
  if (terminal >= 0) {
    ASSERT_EQ(fcntl(terminal, F_SETFL, O_NONBLOCK), 0);
    char buffer[4096];
    for (ssize_t n; (n = read(terminal, buffer, sizeof buffer)) > 0;) messages.append(buffer, static_cast<size_t>(n));
    close(terminal);
  }

  if (!c.refused) {
    EXPECT_TRUE(r.Exited(0)) << "status " << r.status << ": " << messages;
    return;
  }
  EXPECT_TRUE(r.Exited(1)) << "status " << r.status << ": " << messages.substr(0, 200);
  EXPECT_EQ(messages, std::string(c.program) + ": " + c.refused +
                          ": cannot write (standard error goes there too: the program's messages would run into it)\n");
  EXPECT_EQ(r.out, "");
  std::vector<std::string> left = mFolder.FileNames();
  left.erase(std::remove(left.begin(), left.end(), "log"), left.end());
  EXPECT_EQ(left, std::vector<std::string>{"in.wav"});
  if (c.messages == MessagesTo::kFile) {
    // Still the file standard error was sent to, not one renamed over it.
    struct stat after {};
    ASSERT_EQ(stat(log.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, MessagesBesideAnOutput,
    ::testing::Values(
        MessagesCase{"ProcessToDevStderr", "brimlow", {"process", "in.wav", "/dev/stderr"}, MessagesTo::kFile, false,
                     false, "/dev/stderr"},
        MessagesCase{"ProcessToDevFdTwo", "brimlow", {"process", "in.wav", "/dev/fd/2"}, MessagesTo::kPipe, false,
                     false, "/dev/fd/2"},
        MessagesCase{"ProcessToProcSelfFdTwo", "brimlow", {"process", "in.wav", "/proc/self/fd/2"}, MessagesTo::kFile,
                     false, false, "/proc/self/fd/2"},
        // `brimlow process in.wav log 2> log`
        MessagesCase{"ProcessToTheFileStandardErrorIsSentTo", "brimlow", {"process", "in.wav", "log"},
                     MessagesTo::kFile, false, false, "log"},
        // `brimlow process in.wav /dev/stdout 2>&1 | ...`
        MessagesCase{"ProcessToStandardOutputSharedWithIt", "brimlow", {"process", "in.wav", "/dev/stdout"},
                     MessagesTo::kPipe, true, false, "/dev/stdout"},
        MessagesCase{"ProcessToAnotherDescriptorOfIt", "brimlow", {"process", "in.wav", "/dev/fd/3"},
                     MessagesTo::kFile, false, true, "/dev/fd/3"},
        MessagesCase{"ProcessToTheTerminalOfBoth", "brimlow", {"process", "in.wav", "/dev/stdout"},
                     MessagesTo::kTerminal, true, false, "/dev/stdout"},
        MessagesCase{"ProcessState", "brimlow", {"process", "in.wav", "out.wav", "--state-out", "/dev/stderr"},
                     MessagesTo::kFile, false, false, "/dev/stderr"},
        MessagesCase{"Capture", "brimlow", {"capture", "in.wav", "/dev/stderr"}, MessagesTo::kPipe, false, false,
                     "/dev/stderr"},
        MessagesCase{"Screenshot", "brimlow", {"screenshot", "/dev/stderr", "--input", "in.wav"}, MessagesTo::kFile,
                     false, false, "/dev/stderr"},
        MessagesCase{"Demo", "brimlow", {"demo", "/dev/stderr"}, MessagesTo::kFile, false, false, "/dev/stderr"},
        MessagesCase{"EditState", "brimlow", {"edit", "--state-out", "/dev/stderr"}, MessagesTo::kFile, false, false,
                     "/dev/stderr"},
        MessagesCase{"HostOutput", "brimlow-host", {"--input", "in.wav", "--output", "/dev/stderr"},
                     MessagesTo::kFile, false, false, "/dev/stderr"},
        // The report goes to standard error when the output is on standard output.
        MessagesCase{"HostChunkBesideAnOutputOnStandardOutput",
                     "brimlow-host",
                     {"--input", "in.wav", "--output", "/dev/stdout", "--chunk-out", "/dev/stderr"},
                     MessagesTo::kPipe,
                     false,
                     false,
                     "/dev/stderr"},
        MessagesCase{"HostEditor", "brimlow-host", {"--editor", "/dev/stderr"}, MessagesTo::kFile, false, false,
                     "/dev/stderr"},
        // Messages on the terminal beside an output elsewhere: `>> app.log`.
        MessagesCase{"ProcessToStandardOutputBesideATerminal", "brimlow", {"process", "in.wav", "/dev/stdout"},
                     MessagesTo::kTerminal, false, false, nullptr},
        MessagesCase{"ProcessToTheNullDeviceOfBoth", "brimlow", {"process", "in.wav", "/dev/null"}, MessagesTo::kNull,
                     false, false, nullptr},
        MessagesCase{"ProcessToDevStderrOnTheNullDevice", "brimlow", {"process", "in.wav", "/dev/stderr"},
                     MessagesTo::kNull, false, false, nullptr}),
    [](const ::testing::TestParamInfo<MessagesCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// A reader that goes away.

struct GoneReaderCase {
  const char* name;
  const char* program;
  std::vector<std::string> args;
  const char* message;  // after "PROGRAM: "
};

void PrintTo(const GoneReaderCase& c, std::ostream* os) { *os << c.name; }

class GoneReaders : public GivenDescriptors, public ::testing::WithParamInterface<GoneReaderCase> {};

// Standard output a pipe whose reader has gone (`| head -1` done): one line
// and exit 1, never a silent end by SIGPIPE, and no file is left changed.
TEST_P(GoneReaders, FailWithOneLine) {
  const GoneReaderCase& c = GetParam();
  int ends[2];
  ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
  close(ends[0]);
  ProgramDescriptors fds;
  fds.out = ends[1];
  const ProgramEnd r = RunWith(c.program, c.args, mFolder.Path(), fds);
  close(ends[1]);
  EXPECT_TRUE(r.Exited(1)) << "status " << r.status << ": " << r.err;
  ExpectOneFailureLine(c.program, r.err, c.message);
  EXPECT_EQ(mFolder.FileNames(), std::vector<std::string>{"in.wav"});
}

INSTANTIATE_TEST_SUITE_P(
    Table, GoneReaders,
    ::testing::Values(GoneReaderCase{"Params", "brimlow", {"params"}, "cannot write to standard output (Broken pipe)"},
                      GoneReaderCase{"HostListControls",
                                     "brimlow-host",
                                     {"--list-controls"},
                                     "cannot write to standard output (Broken pipe)"},
                      GoneReaderCase{"HostReportLostLeavesNoFiles",
                                     "brimlow-host",
                                     {"--chunk-out", "c.chunk"},
                                     "cannot write to standard output (Broken pipe)"},
                      // The files are put in place before the report and
                      // taken back when it cannot go out: a run that fails
                      // leaves none.
                      GoneReaderCase{"ProcessReportLostLeavesNoFiles",
                                     "brimlow",
                                     {"process", "in.wav", "out.wav", "--state-out", "s.state"},
                                     "cannot write to standard output (Broken pipe)"},
                      GoneReaderCase{"ScreenshotReportLostLeavesNoFiles",
                                     "brimlow",
                                     {"screenshot", "e.png", "--input", "in.wav", "--state-out", "s.state"},
                                     "cannot write to standard output (Broken pipe)"},
                      GoneReaderCase{"CaptureReportLostLeavesNoFile",
                                     "brimlow",
                                     {"capture", "in.wav", "c.ref"},
                                     "cannot write to standard output (Broken pipe)"},
                      GoneReaderCase{"DemoReportLostLeavesNoFiles",
                                     "brimlow",
                                     {"demo", "d.wav"},
                                     "cannot write to standard output (Broken pipe)"},
                      GoneReaderCase{"ProcessToStandardOutput",
                                     "brimlow",
                                     {"process", "in.wav", "/dev/stdout", "--state-out", "s.state"},
                                     "/dev/stdout: cannot write (Broken pipe)"},
                      GoneReaderCase{"HostToStandardOutput",
                                     "brimlow-host",
                                     {"--input", "in.wav", "--output", "/dev/stdout", "--chunk-out", "c.chunk"},
                                     "/dev/stdout: cannot write (Broken pipe)"}),
    [](const ::testing::TestParamInfo<GoneReaderCase>& info) { return std::string(info.param.name); });

// A reader that stays but never reads holds the write, shared descriptor
// in blocking mode and all, only until Ctrl-C.
TEST_F(GivenDescriptors, AFullPipeOnStandardOutputYieldsToCtrlC) {
  for (const char* program : {"brimlow", "brimlow-host"}) {
    int ends[2];
    ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
    const int capacity = fcntl(ends[0], F_GETPIPE_SZ);
    ASSERT_GT(capacity, 0);
    ASSERT_LT(static_cast<size_t>(capacity), Reference("ref.wav").size());
    ScratchFolder capture;
    ProgramDescriptors fds;
    fds.out = ends[1];
    const std::vector<std::string> args =
        std::string(program) == "brimlow" ? std::vector<std::string>{"process", "in.wav", "/dev/stdout"}
                                          : std::vector<std::string>{"--input", "in.wav", "--output", "/dev/stdout"};
    const pid_t pid = SpawnProgramWith(ProgramPath(program), args, mFolder.Path(), capture.PathOf("stdout"),
                                       capture.PathOf("stderr"), fds);
    ASSERT_GT(pid, 0);
    close(ends[1]);
    // Waiting once the pipe is full.
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(kDeadlineSeconds);
    int queued = 0;
    while (queued < capacity && std::chrono::steady_clock::now() < until) {
      if (ioctl(ends[0], FIONREAD, &queued) != 0) break;
      usleep(2000);
    }
    EXPECT_EQ(queued, capacity) << program;
    kill(pid, SIGINT);
    const ProgramEnd r = WaitFor(pid, capture);
    close(ends[0]);
    EXPECT_TRUE(r.KilledBy(SIGINT)) << program << ": status " << r.status << " " << r.err;
    ExpectOneFailureLine(program, r.err, "interrupted");
  }
}

// ---------------------------------------------------------------------------
// Closed standard descriptors (`>&-`, `<&-`).

struct ClosedCase {
  const char* name;
  const char* program;
  std::vector<std::string> args;
  std::vector<int> closed;
  int exitCode;
  const char* message;    // the whole of standard error after "PROGRAM: "; nullptr for none
  const char* reference;  // exit 0: out.wav's bytes come from this reference file
};

void PrintTo(const ClosedCase& c, std::ostream* os) { *os << c.name; }

class ClosedDescriptors : public GivenDescriptors, public ::testing::WithParamInterface<ClosedCase> {};

// A closed descriptor named as an input or output is refused at once with
// one line, before any file is made; one not named costs the run nothing
// but the report, and a command whose printing is all it does fails.
TEST_P(ClosedDescriptors, AreRefusedWhenNamedAndHarmlessOtherwise) {
  const ClosedCase& c = GetParam();
  ProgramDescriptors fds;
  fds.closed = c.closed;
  const ProgramEnd r = RunWith(c.program, c.args, mFolder.Path(), fds);
  ASSERT_TRUE(r.ended) << "still running at the deadline";
  EXPECT_TRUE(r.Exited(c.exitCode)) << "status " << r.status << ": " << r.err;
  const bool errClosed = std::find(c.closed.begin(), c.closed.end(), STDERR_FILENO) != c.closed.end();
  if (!errClosed) {
    EXPECT_EQ(r.err, c.message ? std::string(c.program) + ": " + c.message + "\n" : "");
  }
  if (c.exitCode == 0) {
    EXPECT_TRUE(ReadText(mFolder.PathOf("out.wav")) == Reference(c.reference));
  } else {
    EXPECT_EQ(mFolder.FileNames(), std::vector<std::string>{"in.wav"});
  }
}

INSTANTIATE_TEST_SUITE_P(Table, ClosedDescriptors,
                         ::testing::Values(ClosedCase{"ProcessToClosedStandardOutput",
                                                      "brimlow",
                                                      {"process", "in.wav", "/dev/stdout"},
                                                      {1},
                                                      1,
                                                      "/dev/stdout: cannot write (standard output is closed)",
                                                      nullptr},
                                           ClosedCase{"HostToClosedStandardOutput",
                                                      "brimlow-host",
                                                      {"--input", "in.wav", "--output", "/dev/stdout"},
                                                      {1},
                                                      1,
                                                      "/dev/stdout: cannot write (standard output is closed)",
                                                      nullptr},
                                           ClosedCase{"ProcessFromClosedStandardInput",
                                                      "brimlow",
                                                      {"process", "-", "out.wav"},
                                                      {0},
                                                      1,
                                                      "standard input: cannot read (it is closed)",
                                                      nullptr},
                                           ClosedCase{"CaptureFromClosedStandardInput",
                                                      "brimlow",
                                                      {"capture", "-", "out.ref"},
                                                      {0},
                                                      1,
                                                      "standard input: cannot read (it is closed)",
                                                      nullptr},
                                           ClosedCase{"ProcessToAFileWithoutStandardOutput",
                                                      "brimlow",
                                                      {"process", "in.wav", "out.wav"},
                                                      {1},
                                                      0,
                                                      nullptr,
                                                      "ref.wav"},
                                           ClosedCase{"ProcessWithNoStandardDescriptors",
                                                      "brimlow",
                                                      {"process", "in.wav", "out.wav"},
                                                      {0, 1, 2},
                                                      0,
                                                      nullptr,
                                                      "ref.wav"},
                                           ClosedCase{
                                               "HostToFilesWithoutStandardOutput",
                                               "brimlow-host",
                                               {"--input", "in.wav", "--output", "out.wav", "--chunk-out", "c.chunk"},
                                               {1},
                                               0,
                                               nullptr,
                                               "href.wav"},
                                           ClosedCase{"ParamsWithoutStandardOutput",
                                                      "brimlow",
                                                      {"params"},
                                                      {1},
                                                      1,
                                                      "cannot write to standard output (it is closed)",
                                                      nullptr},
                                           ClosedCase{"HostListWithoutStandardOutput",
                                                      "brimlow-host",
                                                      {"--list-controls"},
                                                      {1},
                                                      1,
                                                      "cannot write to standard output (it is closed)",
                                                      nullptr}),
                         [](const ::testing::TestParamInfo<ClosedCase>& info) { return std::string(info.param.name); });

}  // namespace
