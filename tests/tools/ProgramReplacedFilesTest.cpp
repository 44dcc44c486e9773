// What both programs do to the files they replace and the folders they
// replace them in: names of every length a folder takes, and a folder
// renamed while the program runs.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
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

ProgramEnd RunCommandIn(const std::string& cwd, const std::string& program, const std::vector<std::string>& args) {
  ScratchFolder capture;
  const pid_t pid = SpawnProgram(program, args, cwd, capture.PathOf("stdout"), capture.PathOf("stderr"));
  if (pid <= 0) return {};
  return WaitForProgram(pid, capture.PathOf("stdout"), capture.PathOf("stderr"), kDeadlineSeconds);
}

ProgramEnd RunProgramIn(const std::string& cwd, const std::string& program, const std::vector<std::string>& args) {
  return RunCommandIn(cwd, ProgramPath(program), args);
}

// The inputs and what a fresh output of each command holds.
class ReplacedFiles : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    sInputs = new ScratchFolder;
    ASSERT_TRUE(WriteFloatWav(sInputs->PathOf("in.wav"), MakeNoise(2, 9000), 44100));
    const ProgramEnd process = RunProgramIn(
        sInputs->Path(), "brimlow", {"process", "in.wav", "ref.wav", "--set", "Gain 3=4", "--state-out", "ref.state"});
    ASSERT_TRUE(process.Exited(0)) << process.err;
    const ProgramEnd chunk = RunProgramIn(sInputs->Path(), "brimlow-host",
                                          {"--input", "in.wav", "--output", "href.wav", "--chunk-out", "href.chunk"});
    ASSERT_TRUE(chunk.Exited(0)) << chunk.err;
    // With the state applied: what a run given it as --state-in writes.
    const ProgramEnd stated =
        RunProgramIn(sInputs->Path(), "brimlow", {"process", "in.wav", "stated.wav", "--state-in", "ref.state"});
    ASSERT_TRUE(stated.Exited(0)) << stated.err;
    const ProgramEnd chunked = RunProgramIn(
        sInputs->Path(), "brimlow-host", {"--input", "in.wav", "--output", "hchunked.wav", "--chunk-in", "href.chunk"});
    ASSERT_TRUE(chunked.Exited(0)) << chunked.err;
  }
  static void TearDownTestSuite() {
    delete sInputs;
    sInputs = nullptr;
  }
  void SetUp() override { std::filesystem::copy_file(sInputs->PathOf("in.wav"), mFolder.PathOf("in.wav")); }
  static std::string Reference(const std::string& name) { return ReadText(sInputs->PathOf(name)); }

  ScratchFolder mFolder;
  static ScratchFolder* sInputs;
};

ScratchFolder* ReplacedFiles::sInputs = nullptr;

// ---------------------------------------------------------------------------
// Names of every length.

// Names of the 255 bytes a folder takes, new and replaced, several in one
// command: each gets its bytes and nothing else stays in the folder.
TEST_F(ReplacedFiles, NamesOfTheLongestLengthAreTaken) {
  std::string twoByte;
  while (twoByte.size() < 250) twoByte += "\xc3\xa9";  // é
  const std::string out = std::string(251, 'o') + ".wav";
  const std::string state = "s" + twoByte + "tate";
  const std::string chunk = std::string(249, 'c') + ".chunk";
  ASSERT_EQ(out.size(), 255u);
  ASSERT_EQ(state.size(), 255u);
  ASSERT_EQ(chunk.size(), 255u);
  for (const bool existing : {false, true}) {
    if (existing) {
      for (const std::string& name : {out, state, chunk}) ASSERT_FALSE(mFolder.Write(name, {'o'}).empty());
    }
    ProgramEnd r =
        RunProgramIn(mFolder.Path(), "brimlow", {"process", "in.wav", out, "--set", "Gain 3=4", "--state-out", state});
    ASSERT_TRUE(r.Exited(0)) << r.err;
    EXPECT_TRUE(ReadText(mFolder.PathOf(out)) == Reference("ref.wav"));
    EXPECT_TRUE(ReadText(mFolder.PathOf(state)) == Reference("ref.state"));
    r = RunProgramIn(mFolder.Path(), "brimlow-host", {"--input", "in.wav", "--output", out, "--chunk-out", chunk});
    ASSERT_TRUE(r.Exited(0)) << r.err;
    EXPECT_TRUE(ReadText(mFolder.PathOf(out)) == Reference("href.wav"));
    EXPECT_TRUE(ReadText(mFolder.PathOf(chunk)) == Reference("href.chunk"));
    std::vector<std::string> names = mFolder.FileNames();
    std::sort(names.begin(), names.end());
    std::vector<std::string> expected = {chunk, "in.wav", out, state};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
  }
}

// ---------------------------------------------------------------------------
// A folder renamed during the run.

// Whether the process has the file open.
bool HasOpen(pid_t pid, const std::string& path) {
  std::error_code error;
  for (const auto& fd : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    std::error_code ignored;
    if (std::filesystem::read_symlink(fd.path(), ignored).string() == path) return true;
  }
  return false;
}

struct RenamedCase {
  const char* name;
  const char* program;
  std::vector<std::string> args;            // "F" is a FIFO the program reads after its outputs are set up
  const char* fed;                          // the bytes fed through F
  std::map<std::string, std::string> made;  // output in the folder: its reference
  bool interrupted;
};

void PrintTo(const RenamedCase& c, std::ostream* os) { *os << c.name; }

class RenamedFolders : public ReplacedFiles, public ::testing::WithParamInterface<RenamedCase> {};

// While the program waits for an input, its outputs' folder is renamed and
// another made at the old path: the outputs appear in the folder the run
// began in, and an interrupted run leaves nothing in either.
TEST_P(RenamedFolders, GetTheOutputsWhereTheRunBegan) {
  const RenamedCase& c = GetParam();
  const std::string fifo = mFolder.PathOf("feed.fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(mkdir(mFolder.PathOf("takes").c_str(), 0755), 0);
  ASSERT_FALSE(mFolder.Write("takes/kept", {'k'}).empty());
  std::vector<std::string> args;
  for (const std::string& a : c.args) args.push_back(a == "F" ? "feed.fifo" : a);
  ScratchFolder capture;
  const pid_t pid =
      SpawnProgram(ProgramPath(c.program), args, mFolder.Path(), capture.PathOf("stdout"), capture.PathOf("stderr"));
  ASSERT_GT(pid, 0);
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(kDeadlineSeconds);
  int status = 0;
  while (!HasOpen(pid, fifo) && std::chrono::steady_clock::now() < until && waitpid(pid, &status, WNOHANG) == 0) {
    usleep(2000);
  }
  ASSERT_TRUE(HasOpen(pid, fifo)) << ReadText(capture.PathOf("stderr"));
  ASSERT_EQ(rename(mFolder.PathOf("takes").c_str(), mFolder.PathOf("moved").c_str()), 0);
  ASSERT_EQ(mkdir(mFolder.PathOf("takes").c_str(), 0755), 0);

  if (c.interrupted) {
    while (!CatchesSignal(pid, SIGINT) && std::chrono::steady_clock::now() < until) usleep(2000);
    kill(pid, SIGINT);
  } else {
    const int writing = open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(writing, 0);
    const std::string bytes = Reference(c.fed);
    ASSERT_EQ(write(writing, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    close(writing);
  }
  const ProgramEnd r = WaitForProgram(pid, capture.PathOf("stdout"), capture.PathOf("stderr"), kDeadlineSeconds);
  EXPECT_TRUE(std::filesystem::is_empty(mFolder.PathOf("takes")));
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(mFolder.PathOf("moved"))) {
    names.push_back(entry.path().filename());
  }
  std::sort(names.begin(), names.end());
  std::vector<std::string> expected = {"kept"};
  if (c.interrupted) {
    EXPECT_TRUE(r.KilledBy(SIGINT)) << r.status << " " << r.err;
  } else {
    ASSERT_TRUE(r.Exited(0)) << r.err;
    for (const auto& [name, reference] : c.made) {
      expected.push_back(name);
      EXPECT_TRUE(ReadText(mFolder.PathOf("moved/" + name)) == Reference(reference)) << name;
    }
    std::sort(expected.begin(), expected.end());
  }
  EXPECT_EQ(names, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RenamedFolders,
    ::testing::Values(
        RenamedCase{"Process",
                    "brimlow",
                    {"process", "in.wav", "takes/out.wav", "--state-in", "F", "--state-out", "takes/s.state"},
                    "ref.state",
                    {{"out.wav", "stated.wav"}, {"s.state", "ref.state"}},
                    false},
        RenamedCase{"ProcessInterrupted",
                    "brimlow",
                    {"process", "in.wav", "takes/out.wav", "--state-in", "F", "--state-out", "takes/s.state"},
                    "ref.state",
                    {},
                    true},
        RenamedCase{
            "Host",
            "brimlow-host",
            {"--input", "in.wav", "--output", "takes/out.wav", "--chunk-in", "F", "--chunk-out", "takes/c.chunk"},
            "href.chunk",
            {{"out.wav", "hchunked.wav"}, {"c.chunk", "href.chunk"}},
            false},
        RenamedCase{
            "HostInterrupted",
            "brimlow-host",
            {"--input", "in.wav", "--output", "takes/out.wav", "--chunk-in", "F", "--chunk-out", "takes/c.chunk"},
            "href.chunk",
            {},
            true}),
    [](const ::testing::TestParamInfo<RenamedCase>& info) { return std::string(info.param.name); });

}  // namespace
