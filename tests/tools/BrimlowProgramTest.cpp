// The program itself, run as a user runs it: exit codes, what it prints and
// the files it leaves.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "lice/lice.h"
#include "tests/ProgramRun.h"
#include "tests/ScratchFolder.h"
#include "tests/tools/AudioFiles.h"
#include "tests/tools/MountNamespace.h"
#include "tests/tools/UnnamedFiles.h"

namespace {

RunResult RunBrimlow(const std::vector<std::string>& args, const std::string& cwd) {
  return RunProgram(BRIMLOW_PROGRAM, args, cwd);
}

// What follows "input meter: " up to the end of the line.
std::string AfterPrefix(const std::vector<std::string>& lines, const std::string& prefix) {
  for (const std::string& line : lines) {
    if (line.rfind(prefix, 0) == 0) return line.substr(prefix.size());
  }
  return "(no line " + prefix + ")";
}

TEST(BrimlowProgram, ProcessPrintsLatencyAndMetersAndWritesOut) {
  ScratchFolder folder;
  const Channels input = MakeNoise(2, 6000);
  ASSERT_TRUE(WriteFloatWav(folder.PathOf("in.wav"), input, 48000));
  const RunResult r = RunBrimlow({"process", "in.wav", "out.wav", "--bits", "24", "--block", "256", "--set",
                                  "Type 3=D - Peak", "--set", "Freq 3=1200", "--state-out", "s.state"},
                                 folder.Path());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::vector<std::string> lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 3u) << r.out;
  EXPECT_EQ(lines[0].rfind("latency: ", 0), 0u);
  EXPECT_EQ(lines[1].rfind("input meter: ", 0), 0u);
  EXPECT_EQ(lines[2].rfind("output meter: ", 0), 0u);
  // Nothing clips: the 24-bit file holds every sample as it came.
  EXPECT_EQ(r.err, "");
  int bits = 0;
  const Channels output = ReadAudio(folder.PathOf("out.wav"), nullptr, &bits);
  EXPECT_EQ(bits, 24);
  ASSERT_EQ(output.size(), 2u);
  EXPECT_EQ(output[0].size(), input[0].size());

  // The state it saved restores to the same bytes.
  const RunResult again =
      RunBrimlow({"process", "in.wav", "again.wav", "--state-in", "s.state", "--state-out", "t.state"}, folder.Path());
  ASSERT_EQ(again.exitCode, 0) << again.err;
  EXPECT_EQ(ReadText(folder.PathOf("t.state")), ReadText(folder.PathOf("s.state")));
}

struct FailingRun {
  std::vector<std::string> args;
  int exitCode;
  const char* message;
};

class BrimlowProgramFailures : public ::testing::TestWithParam<FailingRun> {};

// One line on standard error, nothing on standard output, and no file left
// behind: neither OUT nor the state nor a temporary file.
TEST_P(BrimlowProgramFailures, SayWhyInOneLineAndWriteNothing) {
  const FailingRun& c = GetParam();
  ScratchFolder folder;
  ASSERT_TRUE(WriteFloatWav(folder.PathOf("in.wav"), MakeNoise(2, 3000), 48000));
  {
    std::ofstream junk(folder.PathOf("junk.wav"), std::ios::binary);
    junk << "RIFF\x10\0\0\0WAVEjunk";
  }
  const RunResult r = RunBrimlow(c.args, folder.Path());
  EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
  EXPECT_EQ(r.out, "");
  const std::vector<std::string> lines = Lines(r.err);
  ASSERT_EQ(lines.size(), 1u) << r.err;
  EXPECT_EQ(lines[0].rfind("brimlow: ", 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find(c.message), std::string::npos) << lines[0];
  std::vector<std::string> files = folder.FileNames();
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"in.wav", "junk.wav"}));
}

const std::vector<std::string> kProcess = {"process", "in.wav", "out.wav", "--state-out", "s.state"};

std::vector<std::string> With(std::vector<std::string> extra) {
  std::vector<std::string> args = kProcess;
  args.insert(args.end(), extra.begin(), extra.end());
  return args;
}

INSTANTIATE_TEST_SUITE_P(
    Table, BrimlowProgramFailures,
    ::testing::Values(
        FailingRun{{}, 2, "no command"}, FailingRun{{"mix"}, 2, "unknown command"},
        FailingRun{With({"--bits", "12"}), 2, "--bits needs 16, 24 or 32"},
        FailingRun{With({"--bits", "16", "--bits", "24"}), 2, "--bits given twice"},
        FailingRun{{"demo", "x.png"}, 2, "OUT and the editor's picture name the same file"},
        FailingRun{With({"--frobnicate"}), 2, "unknown option --frobnicate"},
        FailingRun{{"process", "in.wav"}, 2, "usage: brimlow process IN OUT"},
        FailingRun{{"process", "missing.wav", "out.wav"}, 1, "missing.wav: cannot open"},
        FailingRun{{"process", "junk.wav", "out.wav"}, 1, "junk.wav: "},
        FailingRun{With({"--set", "Freq 3=48001"}), 1, "Freq 3: 48001 is out of range"},
        FailingRun{With({"--set", "Type 3=E - Peak"}), 1, "Type 3: \"E - Peak\" is not a value"},
        FailingRun{With({"--set", "Frequency 3=100"}), 1, "unknown parameter \"Frequency 3\""},
        FailingRun{With({"--preset", "Nope"}), 1, "preset"},
        FailingRun{With({"--preset-file", "none.tps"}), 1, "none.tps: cannot open"},
        FailingRun{With({"--preset-file", "in.wav"}), 1, "in.wav: not a Brimlow preset file"},
        FailingRun{With({"--state-in", "in.wav"}), 1, "in.wav: not a Brimlow state"},
        FailingRun{{"process", "in.wav", "no-folder/out.wav"}, 1, "no-folder/out.wav: cannot write"},
        FailingRun{{"capture", "junk.wav", "x.ref"}, 1, "junk.wav: "},
        FailingRun{{"capture", "in.wav", "no-folder/x.ref"}, 1, "no-folder/x.ref: cannot write"},
        FailingRun{{"screenshot", "e.png", "--scale", "90"}, 2, "--scale needs 50, 75"},
        FailingRun{{"screenshot", "e.png", "--input", "missing.wav"}, 1, "missing.wav: cannot open"},
        FailingRun{{"screenshot", "e.png", "--input", "junk.wav"}, 1, "junk.wav: "},
        FailingRun{{"screenshot", "e.png", "--set", "Frequency 3=100"}, 1, "unknown parameter \"Frequency 3\""}));

// Every file in a folder and its sub-folders, with its bytes.
std::map<std::string, std::string> Snapshot(const std::string& root) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    const std::string name = entry.path().string().substr(root.size());
    files[name] = entry.is_directory() ? "(folder)" : ReadText(entry.path().string());
  }
  return files;
}

struct OutputCase {
  const char* name;
  std::vector<std::string> args;  // "T" stands for the target
};

struct TargetCase {
  const char* name;
  std::string target;
  std::string message;  // after "brimlow: "
};

void PrintTo(const OutputCase& c, std::ostream* os) { *os << c.name; }
void PrintTo(const TargetCase& c, std::ostream* os) { *os << c.target; }

class UnwritableOutputs : public ::testing::TestWithParam<std::tuple<OutputCase, TargetCase>> {};

// Each output of each command against a target it cannot write: the run
// fails before any file changes, the other outputs included (an OUT that
// could be written is not left behind by a --state-out that cannot), and
// the message names the target as it was typed.
TEST_P(UnwritableOutputs, FailAndChangeNoFile) {
  const OutputCase& output = std::get<0>(GetParam());
  const TargetCase& target = std::get<1>(GetParam());
  ScratchFolder folder;
  ASSERT_TRUE(WriteFloatWav(folder.PathOf("in.wav"), MakeNoise(2, 3000), 48000));
  ASSERT_TRUE(WriteFloatWav(folder.PathOf("old.wav"), MakeNoise(1, 100), 8000));
  ASSERT_TRUE(std::filesystem::create_directory(folder.PathOf("adir")));
  ASSERT_TRUE(std::filesystem::create_directory(folder.PathOf("ro")));
  ASSERT_EQ(chmod(folder.PathOf("ro").c_str(), 0555), 0);
  const bool readOnlyWritable = access(folder.PathOf("ro").c_str(), W_OK) == 0;
  if (target.target.rfind("ro/", 0) == 0 && readOnlyWritable) {
    chmod(folder.PathOf("ro").c_str(), 0755);
    GTEST_SKIP() << "a read-only folder is writable here (running as root)";
  }
  if (target.target.rfind("/proc/", 0) == 0 && geteuid() != 0) {
    GTEST_SKIP() << "only root gets as far as making a file in /proc";
  }
  std::vector<std::string> args = output.args;
  for (std::string& a : args) {
    if (a == "T") a = target.target;
  }
  const std::map<std::string, std::string> before = Snapshot(folder.Path());
  const RunResult r = RunBrimlow(args, folder.Path());
  chmod(folder.PathOf("ro").c_str(), 0755);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "brimlow: " + target.message + "\n");
  EXPECT_EQ(Snapshot(folder.Path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Table, UnwritableOutputs,
    ::testing::Combine(
        ::testing::Values(OutputCase{"ProcessOut", {"process", "in.wav", "T"}},
                          OutputCase{"ProcessOutWithState", {"process", "in.wav", "T", "--state-out", "s.state"}},
                          OutputCase{"StateOut", {"process", "in.wav", "out.wav", "--state-out", "T"}},
                          OutputCase{"StateOutOverOldOut", {"process", "in.wav", "old.wav", "--state-out", "T"}},
                          OutputCase{"DemoOut", {"demo", "T"}}, OutputCase{"CaptureOut", {"capture", "in.wav", "T"}},
                          OutputCase{"ScreenshotOut", {"screenshot", "T", "--input", "in.wav"}},
                          OutputCase{"ScreenshotState",
                                     {"screenshot", "out.png", "--input", "in.wav", "--state-out", "T"}}),
        ::testing::Values(TargetCase{"Folder", "adir", "adir: is a directory"},
                          TargetCase{"FolderWithSlash", "adir/", "adir/: is a directory"},
                          TargetCase{"MissingFolder", "nodir/x", "nodir/x: cannot write (no such folder)"},
                          TargetCase{"ReadOnlyFolder", "ro/x", "ro/x: cannot write (Permission denied)"},
                          // There, but taking no new files: not missing.
                          TargetCase{"FolderTakingNoFiles", "/proc/x",
                                     "/proc/x: cannot write (no file can be made in /proc)"})),
    [](const ::testing::TestParamInfo<std::tuple<OutputCase, TargetCase>>& info) {
      return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
    });

// The program started in cwd with its standard output and error in files
// of `capture`; returns its process id.
pid_t SpawnBrimlow(const std::vector<std::string>& args, const std::string& cwd, const ScratchFolder& capture) {
  return SpawnProgram(BRIMLOW_PROGRAM, args, cwd, capture.PathOf("stdout"), capture.PathOf("stderr"));
}

// Whether the process has a file open for writing in the folder: an
// output's temporary file, named or not (an unnamed one reads
// "FOLDER/#INODE (deleted)").
bool WritesInto(pid_t pid, const std::string& folder) {
  const std::string prefix = std::filesystem::canonical(folder).string() + "/";
  const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(fds, error)) {
    const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
    if (error || target.rfind(prefix, 0) != 0) continue;
    std::ifstream info("/proc/" + std::to_string(pid) + "/fdinfo/" + entry.path().filename().string());
    std::string field;
    int flags = 0;
    while (info >> field) {
      if (field == "flags:") info >> std::oct >> flags;
    }
    if ((flags & O_ACCMODE) != O_RDONLY) return true;
  }
  return false;
}

class SignalledRuns : public ::testing::TestWithParam<int> {};

// A signal while a long file is being processed: the program ends by it,
// as the shell expects, with one line (none can be printed for SIGKILL),
// and leaves no file, temporary or other, and no core file.
TEST_P(SignalledRuns, LeaveNoFile) {
  const int signal = GetParam();
  ScratchFolder folder;
  ASSERT_TRUE(WriteFloatWav(folder.PathOf("in.wav"), MakeNoise(2, 48000 * 30), 48000));
  ScratchFolder capture;
  const pid_t pid = SpawnBrimlow({"process", "in.wav", "out.wav", "--state-out", "s.state", "--set", "OS Mode=4x",
                                  "--set", "Filter Mode=6", "--block", "64"},
                                 folder.Path(), capture);
  ASSERT_GT(pid, 0);
  // The render has begun once OUT's temporary file is open.
  bool started = false;
  for (int wait = 0; wait < 20000 && !started; ++wait) {
    started = WritesInto(pid, folder.Path());
    if (!started) usleep(1000);
  }
  EXPECT_TRUE(started);
  kill(pid, signal);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status)) << status << " " << ReadText(capture.PathOf("stderr"));
  EXPECT_EQ(WTERMSIG(status), signal);
  EXPECT_FALSE(WCOREDUMP(status));
  EXPECT_EQ(ReadText(capture.PathOf("stderr")), signal == SIGKILL ? "" : "brimlow: interrupted\n");
  if (signal == SIGKILL && !HasUnnamedFiles(folder.Path())) {
    // A named temporary file cut short by SIGKILL stays; the targets never appear.
    EXPECT_FALSE(std::filesystem::exists(folder.PathOf("out.wav")));
    EXPECT_FALSE(std::filesystem::exists(folder.PathOf("s.state")));
    EXPECT_TRUE(std::filesystem::exists(folder.PathOf("in.wav")));
    return;
  }
  EXPECT_EQ(folder.FileNames(), std::vector<std::string>{"in.wav"});
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalledRuns,
                         ::testing::Values(SIGINT, SIGTERM, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGKILL),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(sigabbrev_np(info.param));
                         });

// The temporary folder set for the program while it starts (TMPDIR).
pid_t SpawnWithTemporaryFolder(const std::string& program, const std::vector<std::string>& args,
                               const std::string& cwd, const std::string& temporaryFolder,
                               const ScratchFolder& capture, int inFd = -1) {
  const char* tmpdir = std::getenv("TMPDIR");
  const std::string saved = tmpdir ? tmpdir : "";
  setenv("TMPDIR", temporaryFolder.c_str(), 1);
  const pid_t pid = SpawnProgram(program, args, cwd, capture.PathOf("stdout"), capture.PathOf("stderr"), inFd);
  if (tmpdir) setenv("TMPDIR", saved.c_str(), 1);
  else unsetenv("TMPDIR");
  return pid;
}

struct SizeLimitCase {
  const char* name;
  std::string out;
  std::string message;  // "T": the temporary folder
};

void PrintTo(const SizeLimitCase& c, std::ostream* os) { *os << c.name; }

class FileSizeLimit : public ::testing::TestWithParam<SizeLimitCase> {};

// A file-size limit (ulimit -f) stops the write past it: one line saying so
// and exit 1, not a silent death by SIGXFSZ, and no file. A device or a
// descriptor is not written before the end: what failed is the temporary
// file holding its bytes till then, and the line says so, not that the
// device could not be written.
TEST_P(FileSizeLimit, IsAFailedWriteOfWhatWasWritten) {
  const SizeLimitCase& c = GetParam();
  ScratchFolder folder, temporary;
  ASSERT_TRUE(WriteFloatWav(folder.PathOf("in.wav"), MakeNoise(2, 48000), 48000));
  ScratchFolder capture;
  // The child takes the limit the test has while it starts.
  struct rlimit saved {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  const struct rlimit small = {64 * 1024, saved.rlim_max};
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const pid_t pid = SpawnWithTemporaryFolder(BRIMLOW_PROGRAM, {"process", "in.wav", c.out, "--state-out", "s.state"},
                                             folder.Path(), temporary.Path(), capture);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
  ASSERT_GT(pid, 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
  std::string message = c.message;
  if (message.find('T') != std::string::npos) message.replace(message.find('T'), 1, temporary.Path());
  EXPECT_EQ(ReadText(capture.PathOf("stderr")), "brimlow: " + message + "\n");
  EXPECT_EQ(folder.FileNames(), std::vector<std::string>{"in.wav"});
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, FileSizeLimit,
    ::testing::Values(SizeLimitCase{"File", "out.wav", "out.wav: cannot write (File too large)"},
                      SizeLimitCase{"Device", "/dev/null",
                                    "/dev/null: cannot hold the output in a temporary file (in T) (File too large)"},
                      SizeLimitCase{"Descriptor", "/dev/stdout",
                                    "/dev/stdout: cannot hold the output in a temporary file (in T) (File too large)"}),
    [](const ::testing::TestParamInfo<SizeLimitCase>& info) { return std::string(info.param.name); });

struct FullTemporaryCase {
  const char* name;
  std::vector<std::string> args;  // run in a folder holding in.wav
  const char* fed;                // standard input: a pipe fed this file's bytes, or null
  std::string message;            // "T": the temporary folder
};

void PrintTo(const FullTemporaryCase& c, std::ostream* os) { *os << c.name; }

class FullTemporaryFolder : public ::testing::TestWithParam<FullTemporaryCase> {};

// A full temporary folder ($TMPDIR a small file system, filled before the
// run) is named as what failed, with the reason, where the output's own
// folder has room: the folder the file was made in and could not be
// written, not /tmp as well, which was never tried. A device as the output
// is never reached; a stream is held there as it comes.
TEST_P(FullTemporaryFolder, IsNamedWithTheReason) {
  const FullTemporaryCase& c = GetParam();
  ScratchFolder folder, temporary, capture;
  // Filled to the last block by the prelude; a file can still be made there
  // (tmpfs counts files apart), but no byte written.
  const std::string prelude = "mount -t tmpfs -o size=64k brimlow-test '" + temporary.Path() +
                              "' && ! cat /dev/zero > '" + temporary.Path() + "/fill' 2>/dev/null";
  const std::string unavailable = mountns::Unavailable(prelude);
  if (!unavailable.empty()) GTEST_SKIP() << unavailable;
  ASSERT_TRUE(WriteFloatWav(folder.PathOf("in.wav"), MakeNoise(2, 48000), 48000));
  int pipeEnds[2] = {-1, -1};
  if (c.fed) {
    ASSERT_EQ(pipe2(pipeEnds, O_CLOEXEC), 0);
  }
  const pid_t pid = SpawnWithTemporaryFolder(mountns::kUnshare, mountns::Arguments(prelude, BRIMLOW_PROGRAM, c.args),
                                             folder.Path(), temporary.Path(), capture, pipeEnds[0]);
  ASSERT_GT(pid, 0);
  if (c.fed) {
    close(pipeEnds[0]);
    // The program stops reading at the failure: a write it no longer
    // reads fails (SIGPIPE ignored), which is no fault of the test.
    signal(SIGPIPE, SIG_IGN);
    const std::string bytes = ReadText(folder.PathOf(c.fed));
    for (size_t done = 0; done < bytes.size();) {
      const ssize_t n = write(pipeEnds[1], bytes.data() + done, bytes.size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    close(pipeEnds[1]);
  }
  const ProgramEnd r = WaitForProgram(pid, capture, 120.0);
  EXPECT_TRUE(r.Exited(1)) << r.err;
  std::string message = c.message;
  message.replace(message.find('T'), 1, temporary.Path());
  EXPECT_EQ(r.err, "brimlow: " + message + "\n");
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(folder.FileNames(), std::vector<std::string>{"in.wav"});
}

INSTANTIATE_TEST_SUITE_P(
    Commands, FullTemporaryFolder,
    ::testing::Values(
        FullTemporaryCase{"ProcessToADevice",
                          {"process", "in.wav", "/dev/null"},
                          nullptr,
                          "/dev/null: cannot hold the output in a temporary file (in T) (No space left on device)"},
        FullTemporaryCase{"CaptureToADevice",
                          {"capture", "in.wav", "/dev/null"},
                          nullptr,
                          "/dev/null: cannot hold the output in a temporary file (in T) (No space left on device)"},
        FullTemporaryCase{"ProcessFromAPipe",
                          {"process", "-", "out.wav"},
                          "in.wav",
                          "standard input: cannot be held in a temporary file (in T) (No space left on device)"}),
    [](const ::testing::TestParamInfo<FullTemporaryCase>& info) { return std::string(info.param.name); });

// capture killed by SIGKILL at any moment of its run leaves nothing in the
// temporary folder, a file output or a device's: it never gives a file a
// name there (the folder is watched for one), so none can stay.
TEST(BrimlowProgram, CaptureKilledAtAnyMomentLeavesNothingInTheTemporaryFolder) {
  ScratchFolder folder, temporary;
  if (!HasUnnamedFiles(temporary.Path())) GTEST_SKIP() << "no unnamed files in " << temporary.Path();
  ASSERT_TRUE(WriteFloatWav(folder.PathOf("in.wav"), MakeNoise(2, 24000), 48000));
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, temporary.Path().c_str(), IN_CREATE | IN_MOVED_TO), 0);
  // A whole run first: its length spreads the kills over a run.
  ScratchFolder capture;
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = SpawnWithTemporaryFolder(BRIMLOW_PROGRAM, {"capture", "in.wav", "/dev/null"}, folder.Path(),
                                       temporary.Path(), capture);
  ASSERT_GT(pid, 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadText(capture.PathOf("stderr"));
  const auto runMicroseconds =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
  std::mt19937 random(80);
  std::uniform_int_distribution<long> moment(0, static_cast<long>(runMicroseconds));
  for (int run = 0; run < 40; ++run) {
    pid = SpawnWithTemporaryFolder(BRIMLOW_PROGRAM, {"capture", "in.wav", run % 2 ? "/dev/null" : "out.ref"},
                                   folder.Path(), temporary.Path(), capture);
    ASSERT_GT(pid, 0);
    usleep(static_cast<useconds_t>(moment(random)));
    kill(pid, SIGKILL);
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(std::filesystem::is_empty(temporary.Path())) << "run " << run;
  }
  char events[4096];
  EXPECT_EQ(read(watch, events, sizeof events), -1) << "a name was made in the temporary folder";
  close(watch);
}

bool CatchesSigint(pid_t pid) { return CatchesSignal(pid, SIGINT); }

class InterruptedCommands : public ::testing::TestWithParam<std::vector<std::string>> {};

// Ctrl-C as soon as the program listens for it, before its work is done:
// every command that writes files ends by the signal with one line and
// leaves no file, whatever part of its work could not stop midway.
TEST_P(InterruptedCommands, EndByTheSignalAndWriteNothing) {
  ScratchFolder folder;
  ASSERT_TRUE(WriteFloatWav(folder.PathOf("in.wav"), MakeNoise(2, 48000 * 30), 48000));
  ScratchFolder capture;
  const pid_t pid = SpawnBrimlow(GetParam(), folder.Path(), capture);
  ASSERT_GT(pid, 0);
  int status = 0;
  bool listening = false;
  while (!listening && waitpid(pid, &status, WNOHANG) == 0) listening = CatchesSigint(pid);
  ASSERT_TRUE(listening) << "the program ended first: " << ReadText(capture.PathOf("stderr"));
  kill(pid, SIGINT);
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT)
      << status << " " << ReadText(capture.PathOf("stdout")) << ReadText(capture.PathOf("stderr"));
  EXPECT_EQ(ReadText(capture.PathOf("stderr")), "brimlow: interrupted\n");
  EXPECT_EQ(folder.FileNames(), std::vector<std::string>{"in.wav"});
}

INSTANTIATE_TEST_SUITE_P(
    EveryWritingCommand, InterruptedCommands,
    ::testing::Values(std::vector<std::string>{"process", "in.wav", "out.wav", "--state-out", "s.state"},
                      std::vector<std::string>{"capture", "in.wav", "in.ref"},
                      std::vector<std::string>{"demo", "demo.wav"},
                      std::vector<std::string>{"screenshot", "e.png", "--input", "in.wav"}),
    [](const ::testing::TestParamInfo<std::vector<std::string>>& info) { return info.param[0]; });

TEST(BrimlowProgram, DemoWritesIntoTheCurrentFolderByDefault) {
  ScratchFolder folder;
  const RunResult r = RunBrimlow({"demo"}, folder.Path());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("\nlatency: "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\ninput meter: "), std::string::npos);
  EXPECT_NE(r.out.find("\noutput meter: "), std::string::npos);
  const std::string outputMeter = AfterPrefix(Lines(r.out), "output meter: ");
  EXPECT_EQ(outputMeter.substr(outputMeter.find(' ') + 1), "dBFS peak") << r.out;
  uint32_t rate = 0;
  const Channels output = ReadAudio(folder.PathOf("brimlow-demo.wav"), &rate);
  EXPECT_EQ(rate, 48000u);
  ASSERT_EQ(output.size(), 2u);
  EXPECT_EQ(output[0].size(), 96000u);
  // Beside it the editor as the run left it, at the editor's size.
  EXPECT_NE(r.out.find("\neditor: brimlow-demo.png (PNG)\n"), std::string::npos) << r.out;
  std::unique_ptr<LICE_IBitmap> picture(LICE_LoadPNG(folder.PathOf("brimlow-demo.png").c_str(), nullptr));
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->getWidth(), 872);
  EXPECT_EQ(picture->getHeight(), 632);
  EXPECT_EQ(folder.FileCount(), 2u);
  // The help's entry for demo names both, where they went.
  const RunResult help = RunBrimlow({"--help"}, folder.Path());
  std::string entry = help.out.substr(help.out.find("\n  demo "));
  entry = entry.substr(0, entry.find("\n  screenshot"));
  std::string flat;  // the entry's line breaks and indents as single spaces
  for (const char c : entry) {
    if (!std::isspace(static_cast<unsigned char>(c))) {
      flat += c;
    } else if (!flat.empty() && flat.back() != ' ') {
      flat += ' ';
    }
  }
  for (const std::string& name : folder.FileNames()) {
    EXPECT_NE(flat.find(name + " in the current folder"), std::string::npos) << flat;
  }

  const RunResult named = RunBrimlow({"demo", "other.wav"}, folder.Path());
  ASSERT_EQ(named.exitCode, 0) << named.err;
  EXPECT_EQ(ReadAudio(folder.PathOf("other.wav")).size(), 2u);
  EXPECT_TRUE(std::filesystem::exists(folder.PathOf("other.png")));
}

struct NoDisplayCase {
  const char* display;  // null: DISPLAY unset
  const char* message;
};

class EditWithoutADisplay : public ::testing::TestWithParam<NoDisplayCase> {};

// A user who set DISPLAY is told which display failed, not to set it.
TEST_P(EditWithoutADisplay, FailsWithOneLineNamingWhatToMend) {
  const NoDisplayCase& c = GetParam();
  ScratchFolder folder;
  const char* display = std::getenv("DISPLAY");
  const std::string saved = display ? display : "";
  if (c.display) setenv("DISPLAY", c.display, 1);
  else unsetenv("DISPLAY");
  const RunResult r = RunBrimlow({"edit", "--state-out", "s.state"}, folder.Path());
  if (display) setenv("DISPLAY", saved.c_str(), 1);
  else unsetenv("DISPLAY");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, std::string("brimlow: ") + c.message + "\n");
  EXPECT_EQ(folder.FileCount(), 0u);
}

// No server listens on display 7391: its socket is not there.
INSTANTIATE_TEST_SUITE_P(
    Table, EditWithoutADisplay,
    ::testing::Values(NoDisplayCase{nullptr, "cannot open the editor: no X display (set DISPLAY)"},
                      NoDisplayCase{"", "cannot open the editor: no X display (set DISPLAY)"},
                      NoDisplayCase{":7391", "cannot open the editor on X display :7391"},
                      NoDisplayCase{":7391.0", "cannot open the editor on X display :7391.0"}));

// The largest magnitude in a file, and how many samples pass full scale.
struct FloatPeak {
  double peak = 0.0;
  uint64_t beyondFullScale = 0;
};

FloatPeak PeakOf(const Channels& s) {
  FloatPeak p;
  for (const auto& ch : s) {
    for (const float v : ch) {
      p.peak = std::max(p.peak, static_cast<double>(std::fabs(v)));
      if (std::fabs(v) > 1.0f) ++p.beyondFullScale;
    }
  }
  return p;
}

// An integer file clips what passes full scale; the run says how much, in
// one line, and still succeeds. The float file of the same run holds the
// samples unclipped, so it tells how many there should be.
TEST(BrimlowProgram, IntegerOutputSaysHowManySamplesClipped) {
  ScratchFolder folder;
  ASSERT_TRUE(WriteFloatWav(folder.PathOf("in.wav"), MakeNoise(2, 9000), 48000));
  const RunResult flt = RunBrimlow({"process", "in.wav", "f.wav", "--set", "Output Gain=6"}, folder.Path());
  ASSERT_EQ(flt.exitCode, 0) << flt.err;
  EXPECT_EQ(flt.err, "");  // a float file clips nothing
  const FloatPeak expected = PeakOf(ReadAudio(folder.PathOf("f.wav")));
  ASSERT_GT(expected.beyondFullScale, 0u);
  ASSERT_LT(expected.beyondFullScale, 2u * 9000u);

  for (const char* bits : {"16", "24"}) {
    const RunResult r =
        RunBrimlow({"process", "in.wav", "i.wav", "--set", "Output Gain=6", "--bits", bits}, folder.Path());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, flt.out);
    unsigned long long count = 0;
    int printedBits = 0;
    double peakDb = 0.0;
    char tail[8] = {};
    ASSERT_EQ(std::sscanf(r.err.c_str(), "brimlow: warning: %llu samples clipped at %d bits (peak %lf dBFS%7s",
                          &count, &printedBits, &peakDb, tail),
              4)
        << r.err;
    EXPECT_EQ(std::string(tail), ")");
    EXPECT_EQ(Lines(r.err).size(), 1u) << r.err;
    EXPECT_EQ(count, expected.beyondFullScale) << bits;
    EXPECT_EQ(printedBits, std::stoi(bits));
    EXPECT_NEAR(peakDb, 20.0 * std::log10(expected.peak), 0.051);
    EXPECT_NE(r.err.find("(peak +"), std::string::npos) << r.err;
  }

  // The same file 12 dB lower passes full scale nowhere.
  const RunResult quiet =
      RunBrimlow({"process", "in.wav", "q.wav", "--set", "Output Gain=-6", "--bits", "16"}, folder.Path());
  ASSERT_EQ(quiet.exitCode, 0) << quiet.err;
  EXPECT_EQ(quiet.err, "");
}

struct MeterModeCase {
  const char* mode;  // "Main Meter Mode"
  const char* unit;
};

class MeterUnits : public ::testing::TestWithParam<MeterModeCase> {};

// The number stays where it was, right after the prefix; the unit of the
// meter mode follows it, in process and screenshot alike.
TEST_P(MeterUnits, FollowTheReadoutInEveryCommand) {
  const MeterModeCase& c = GetParam();
  ScratchFolder folder;
  const Channels input = MakeNoise(2, 30000);
  ASSERT_TRUE(WriteFloatWav(folder.PathOf("in.wav"), input, 48000));
  const std::string mode = std::string("Main Meter Mode=") + c.mode;
  const RunResult process = RunBrimlow({"process", "in.wav", "out.wav", "--set", mode}, folder.Path());
  const RunResult screenshot =
      RunBrimlow({"screenshot", "e.png", "--input", "in.wav", "--set", mode}, folder.Path());
  for (const RunResult* r : {&process, &screenshot}) {
    ASSERT_EQ(r->exitCode, 0) << r->err;
    for (const char* prefix : {"input meter: ", "output meter: "}) {
      const std::string rest = AfterPrefix(Lines(r->out), prefix);
      const size_t blank = rest.find(' ');
      ASSERT_NE(blank, std::string::npos) << rest;
      EXPECT_EQ(rest.substr(blank + 1), c.unit) << rest;
      const std::string number = rest.substr(0, blank);
      char* end = nullptr;
      std::strtod(number.c_str(), &end);
      EXPECT_TRUE(number == "-inf" || (end && *end == '\0' && number.find('.') == number.size() - 2)) << number;
    }
  }
  if (std::string(c.mode) == "Peak") {
    // The peak of a flat run is the input's own.
    const double peak = PeakOf(input).peak;
    char text[32];
    std::snprintf(text, sizeof text, "%.1f dBFS peak", std::floor(20.0 * std::log10(peak) * 10.0 + 0.5) / 10.0);
    EXPECT_EQ(AfterPrefix(Lines(process.out), "input meter: "), text);
    EXPECT_EQ(AfterPrefix(Lines(process.out), "output meter: "), text);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryMode, MeterUnits,
                         ::testing::Values(MeterModeCase{"Peak", "dBFS peak"}, MeterModeCase{"RMS", "dBFS RMS"},
                                           MeterModeCase{"EBU ML", "LUFS (EBU M)"},
                                           MeterModeCase{"EBU SL", "LUFS (EBU S)"}, MeterModeCase{"VU", "VU"}),
                         [](const ::testing::TestParamInfo<MeterModeCase>& info) {
                           std::string name;
                           for (const char* p = info.param.mode; *p; ++p) {
                             if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                           }
                           return name;
                         });

TEST(BrimlowProgram, ListsHelpAndCapture) {
  ScratchFolder folder;
  const RunResult help = RunBrimlow({"--help"}, folder.Path());
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("brimlow process IN OUT.wav [options]"), std::string::npos);

  const RunResult params = RunBrimlow({"params"}, folder.Path());
  ASSERT_EQ(params.exitCode, 0) << params.err;
  const std::vector<std::string> lines = Lines(params.out);
  ASSERT_EQ(lines.size(), 138u);
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].rfind(std::to_string(i) + ": ", 0), 0u) << lines[i];

  const RunResult presets = RunBrimlow({"presets"}, folder.Path());
  ASSERT_EQ(presets.exitCode, 0) << presets.err;
  const std::vector<std::string> names = Lines(presets.out);
  for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(names[i].rfind(std::to_string(i) + ": ", 0), 0u) << names[i];

  ASSERT_TRUE(WriteFloatWav(folder.PathOf("in.wav"), MakeNoise(2, 20000), 44100));
  const RunResult capture = RunBrimlow({"capture", "in.wav", "in.ref"}, folder.Path());
  ASSERT_EQ(capture.exitCode, 0) << capture.err;
  EXPECT_EQ(ReadText(folder.PathOf("in.ref")).size(), 12u + 16u * 134u);
}

// capture reads its input as process does: a file one takes the other
// takes, and one it refuses the other refuses in the same words.
TEST(BrimlowProgram, CaptureReadsItsInputAsProcessDoes) {
  ScratchFolder folder;
  // A NaN and an infinity are silence to the plug-in, which clears them:
  // the capture is that of the file with zeros in their place.
  Channels nonFinite = MakeNoise(2, 20000);
  Channels zeroed = nonFinite;
  nonFinite[1][5000] = std::numeric_limits<float>::quiet_NaN();
  nonFinite[0][7000] = std::numeric_limits<float>::infinity();
  zeroed[1][5000] = zeroed[0][7000] = 0.0f;
  ASSERT_TRUE(WriteFloatWav(folder.PathOf("nonfinite.wav"), nonFinite, 44100));
  ASSERT_TRUE(WriteFloatWav(folder.PathOf("zeroed.wav"), zeroed, 44100));
  const RunResult processed = RunBrimlow({"process", "nonfinite.wav", "out.wav"}, folder.Path());
  EXPECT_EQ(processed.exitCode, 0) << processed.err;
  const RunResult captured = RunBrimlow({"capture", "nonfinite.wav", "nonfinite.ref"}, folder.Path());
  ASSERT_EQ(captured.exitCode, 0) << captured.err;
  ASSERT_EQ(RunBrimlow({"capture", "zeroed.wav", "zeroed.ref"}, folder.Path()).exitCode, 0);
  EXPECT_TRUE(ReadText(folder.PathOf("nonfinite.ref")) == ReadText(folder.PathOf("zeroed.ref")));

  const std::map<std::string, std::string> refused = {
      {"zeros.wav", std::string(4096, '\0')},
      {"empty.wav", ""},
      {"cut.wav", ReadText(folder.PathOf("zeroed.wav")).substr(0, 30)},
      {"form.aif", "FORM\x10\0\0\0AIFFjunk"},
  };
  for (const auto& [name, bytes] : refused) {
    ASSERT_FALSE(folder.Write(name, std::vector<unsigned char>(bytes.begin(), bytes.end())).empty());
    const RunResult process = RunBrimlow({"process", name, "out-" + name + ".wav"}, folder.Path());
    const RunResult capture = RunBrimlow({"capture", name, "out-" + name + ".ref"}, folder.Path());
    EXPECT_EQ(process.exitCode, 1) << name;
    EXPECT_EQ(capture.exitCode, 1) << name;
    EXPECT_EQ(process.err.rfind("brimlow: " + name + ": ", 0), 0u) << process.err;
    EXPECT_EQ(capture.err, process.err) << name;
  }
}

}  // namespace

namespace {

// Width and height from a PNG's header chunk, which follows the 8-byte
// signature: length, "IHDR", then both as big-endian 32-bit numbers.
bool PngSize(const std::string& bytes, int* width, int* height) {
  if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || bytes.compare(12, 4, "IHDR") != 0) {
    return false;
  }
  auto word = [&](size_t at) {
    return (static_cast<unsigned char>(bytes[at]) << 24) | (static_cast<unsigned char>(bytes[at + 1]) << 16) |
           (static_cast<unsigned char>(bytes[at + 2]) << 8) | static_cast<unsigned char>(bytes[at + 3]);
  };
  *width = static_cast<int>(word(16));
  *height = static_cast<int>(word(20));
  // Bit depth 8, colour type 2 (RGB).
  return bytes[24] == 8 && bytes[25] == 2;
}

class ScreenshotScales : public ::testing::TestWithParam<int> {};

TEST_P(ScreenshotScales, WriteAPictureOfTheEditorsSizeForTheScale) {
  const int percent = GetParam();
  ScratchFolder folder;
  ASSERT_TRUE(WriteFloatWav(folder.PathOf("in.wav"), MakeNoise(2, 4800), 48000));
  const RunResult r =
      RunBrimlow({"screenshot", "editor.png", "--scale", std::to_string(percent), "--input", "in.wav"}, folder.Path());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The editor is 872 x 632 at 100 %.
  const int width = 872 * percent / 100, height = 632 * percent / 100;
  EXPECT_EQ(Lines(r.out).at(0), "editor: " + std::to_string(width) + " x " + std::to_string(height));
  int pngWidth = 0, pngHeight = 0;
  ASSERT_TRUE(PngSize(ReadText(folder.PathOf("editor.png")), &pngWidth, &pngHeight));
  EXPECT_EQ(pngWidth, width);
  EXPECT_EQ(pngHeight, height);
  std::vector<std::string> files = folder.FileNames();
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"editor.png", "in.wav"}));
}

INSTANTIATE_TEST_SUITE_P(EveryScale, ScreenshotScales, ::testing::Values(50, 75, 100, 125, 150, 175, 200));

TEST(BrimlowProgram, ScreenshotRunsTheDemoSignalByDefaultAndSavesTheState) {
  ScratchFolder folder;
  const RunResult r =
      RunBrimlow({"screenshot", "e.png", "--state-out", "s.state", "--set", "Output Gain=-6"}, folder.Path());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::vector<std::string> lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 3u) << r.out;
  EXPECT_EQ(lines[0], "editor: 872 x 632");
  EXPECT_EQ(lines[1].rfind("input meter: ", 0), 0u);
  EXPECT_EQ(lines[2].rfind("output meter: ", 0), 0u);
  // The state carries the setting: audio run from it is audio run with it.
  ASSERT_TRUE(WriteFloatWav(folder.PathOf("in.wav"), MakeNoise(2, 4800), 48000));
  const RunResult a = RunBrimlow({"process", "in.wav", "a.wav", "--state-in", "s.state"}, folder.Path());
  const RunResult b = RunBrimlow({"process", "in.wav", "b.wav", "--set", "Output Gain=-6"}, folder.Path());
  const RunResult c = RunBrimlow({"process", "in.wav", "c.wav"}, folder.Path());
  ASSERT_EQ(a.exitCode, 0) << a.err;
  EXPECT_EQ(ReadText(folder.PathOf("a.wav")), ReadText(folder.PathOf("b.wav")));
  EXPECT_NE(ReadText(folder.PathOf("a.wav")), ReadText(folder.PathOf("c.wav")));
}

}  // namespace
