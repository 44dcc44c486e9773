// What both programs do to the files they replace and the folders they
// replace them in: the mode and owner a file had, another user's link in a
// folder everyone shares, names of every length a folder takes, and a
// folder renamed while the program runs.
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

// The second user, for files and links that are not the caller's.
constexpr uid_t kOtherUser = 65534;
constexpr gid_t kOtherGroup = 65534;
constexpr const char* kSetpriv = "/usr/bin/setpriv";

std::string ProgramPath(const std::string& program) {
  return program == "brimlow-host" ? BRIMLOW_HOST_PROGRAM : BRIMLOW_PROGRAM;
}

ProgramEnd RunCommandIn(const std::string& cwd, const std::string& program, const std::vector<std::string>& args) {
  return RunProgramFor(program, args, cwd, kDeadlineSeconds);
}

ProgramEnd RunProgramIn(const std::string& cwd, const std::string& program, const std::vector<std::string>& args) {
  return RunCommandIn(cwd, ProgramPath(program), args);
}

// The command run as the second user, as `setpriv` runs it; its home the
// folder given, since root's is closed to it.
ProgramEnd RunAsOtherUser(const std::string& cwd, const std::vector<std::string>& command) {
  std::vector<std::string> args = {"--reuid=" + std::to_string(kOtherUser),
                                   "--regid=" + std::to_string(kOtherGroup),
                                   "--clear-groups",
                                   "--",
                                   "/usr/bin/env",
                                   "HOME=" + cwd,
                                   "XDG_DATA_HOME=" + cwd + "/data"};
  args.insert(args.end(), command.begin(), command.end());
  return RunCommandIn(cwd, kSetpriv, args);
}

bool CanActAsOtherUser() { return geteuid() == 0 && access(kSetpriv, X_OK) == 0; }

struct stat StatOf(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) info.st_ino = 0;
  return info;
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
  void SetUp() override {
    // Open to the second user, who reads the input and writes here.
    ASSERT_EQ(chmod(mFolder.Path().c_str(), 0777), 0);
    std::filesystem::copy_file(sInputs->PathOf("in.wav"), mFolder.PathOf("in.wav"));
    ASSERT_EQ(chmod(mFolder.PathOf("in.wav").c_str(), 0644), 0);
  }
  static std::string Reference(const std::string& name) { return ReadText(sInputs->PathOf(name)); }

  ScratchFolder mFolder;
  static ScratchFolder* sInputs;
};

ScratchFolder* ReplacedFiles::sInputs = nullptr;

// ---------------------------------------------------------------------------
// Modes and owners.

struct ModeCase {
  const char* name;
  const char* program;
  std::vector<std::string> args;  // "T" is the file replaced
  const char* reference;
  mode_t mode;
  bool fileOfOther;  // the file replaced is the second user's
  bool runAsOther;   // the program runs as the second user
};

void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }

class KeptModes : public ReplacedFiles, public ::testing::WithParamInterface<ModeCase> {};

// A private file stays private and a read-only one read-only; root keeps
// the owner and group of a file it replaces for another user.
TEST_P(KeptModes, PassFromTheReplacedFile) {
  const ModeCase& c = GetParam();
  if ((c.fileOfOther || c.runAsOther) && !CanActAsOtherUser()) {
    GTEST_SKIP() << "a second user needs root and setpriv";
  }
  const std::string path = mFolder.PathOf("kept");
  if (c.fileOfOther) {
    // Made by the second user itself.
    const ProgramEnd made = RunAsOtherUser(mFolder.Path(), {"/bin/sh", "-c", "echo old > kept"});
    ASSERT_TRUE(made.Exited(0)) << made.err;
  } else {
    ASSERT_FALSE(mFolder.Write("kept", {'o', 'l', 'd'}).empty());
  }
  ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
  const struct stat before = StatOf(path);

  std::vector<std::string> args;
  for (const std::string& a : c.args) args.push_back(a == "T" ? "kept" : a);
  std::vector<std::string> command = {ProgramPath(c.program)};
  command.insert(command.end(), args.begin(), args.end());
  const ProgramEnd r =
      c.runAsOther ? RunAsOtherUser(mFolder.Path(), command) : RunProgramIn(mFolder.Path(), c.program, args);
  ASSERT_TRUE(r.Exited(0)) << r.err;

  const struct stat after = StatOf(path);
  EXPECT_NE(after.st_ino, before.st_ino) << "replaced, not written into";
  EXPECT_EQ(after.st_mode & 07777, c.mode);
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_gid, before.st_gid);
  EXPECT_TRUE(ReadText(path) == Reference(c.reference));
}

INSTANTIATE_TEST_SUITE_P(
    Table, KeptModes,
    ::testing::Values(
        ModeCase{"PrivateOut", "brimlow", {"process", "in.wav", "T"}, "ref.wav", 0600, false, false},
        ModeCase{"ReadOnlyOut", "brimlow", {"process", "in.wav", "T"}, "ref.wav", 0444, false, false},
        ModeCase{"PrivateState",
                 "brimlow",
                 {"process", "in.wav", "out.wav", "--set", "Gain 3=4", "--state-out", "T"},
                 "ref.state",
                 0600,
                 false,
                 false},
        ModeCase{"HostChunkOfGroup",
                 "brimlow-host",
                 {"--input", "in.wav", "--output", "out.wav", "--chunk-out", "T"},
                 "href.chunk",
                 0640,
                 false,
                 false},
        ModeCase{"OtherUsersFileByRoot", "brimlow", {"process", "in.wav", "T"}, "ref.wav", 0600, true, false},
        ModeCase{"OtherUsersChunkByRoot",
                 "brimlow-host",
                 {"--input", "in.wav", "--output", "out.wav", "--chunk-out", "T"},
                 "href.chunk",
                 0664,
                 true,
                 false},
        ModeCase{"OwnFileOfOtherUser", "brimlow", {"process", "in.wav", "T"}, "ref.wav", 0640, true, true}),
    [](const ::testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Links in a folder everyone shares.

struct LinkCase {
  const char* name;
  const char* program;
  std::vector<std::string> args;  // "L" is the link
  mode_t folderMode;
  bool folderOfOther;
  bool followed;
  const char* reference;  // followed: what the linked file then holds
};

void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

class PlantedLinks : public ReplacedFiles, public ::testing::WithParamInterface<LinkCase> {};

// Run as root, a link the second user planted in a sticky folder anyone may
// write to (/tmp) that leads to root's private file: refused in one line,
// the file and every other output untouched. A link of the folder's owner,
// or one in a folder not shared so, is followed and its file keeps its mode.
TEST_P(PlantedLinks, AreFollowedOnlyAsTheKernelWould) {
  const LinkCase& c = GetParam();
  if (!CanActAsOtherUser()) {
    GTEST_SKIP() << "a second user needs root and setpriv";
  }
  const std::string secret = mFolder.PathOf("secret");
  ASSERT_FALSE(mFolder.Write("secret", {'s', 'e', 'c', 'r', 'e', 't'}).empty());
  ASSERT_EQ(chmod(secret.c_str(), 0600), 0);
  const std::string shared = mFolder.PathOf("shared");
  ASSERT_EQ(mkdir(shared.c_str(), 0700), 0);
  ASSERT_EQ(chmod(shared.c_str(), c.folderMode), 0);
  if (c.folderOfOther) {
    ASSERT_EQ(chown(shared.c_str(), kOtherUser, kOtherGroup), 0);
  }
  const ProgramEnd planted = RunAsOtherUser(mFolder.Path(), {"/bin/ln", "-s", secret, "shared/link"});
  ASSERT_TRUE(planted.Exited(0)) << planted.err;
  const struct stat before = StatOf(secret);

  std::vector<std::string> args;
  for (const std::string& a : c.args) args.push_back(a == "L" ? "shared/link" : a);
  const ProgramEnd r = RunProgramIn(mFolder.Path(), c.program, args);
  const struct stat after = StatOf(secret);
  EXPECT_EQ(after.st_mode & 07777, 0600u);
  EXPECT_EQ(after.st_uid, 0u);
  EXPECT_TRUE(S_ISLNK(StatOf(mFolder.PathOf("shared/link")).st_mode));
  if (c.followed) {
    ASSERT_TRUE(r.Exited(0)) << r.err;
    EXPECT_NE(after.st_ino, before.st_ino);
    EXPECT_TRUE(ReadText(secret) == Reference(c.reference));
    return;
  }
  EXPECT_TRUE(r.Exited(1)) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, std::string(c.program) +
                       ": shared/link: cannot write (another user's link in a sticky folder anyone may write to is "
                       "not followed)\n");
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(ReadText(secret), "secret");
  std::vector<std::string> names = mFolder.FileNames();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"in.wav", "secret", "shared"}));
}

INSTANTIATE_TEST_SUITE_P(
    Table, PlantedLinks,
    ::testing::Values(LinkCase{"StateThroughOthersLink",
                               "brimlow",
                               {"process", "in.wav", "out.wav", "--set", "Gain 3=4", "--state-out", "L"},
                               01777,
                               false,
                               false,
                               nullptr},
                      LinkCase{
                          "OutThroughOthersLink", "brimlow", {"process", "in.wav", "L"}, 01777, false, false, nullptr},
                      LinkCase{"HostChunkThroughOthersLink",
                               "brimlow-host",
                               {"--input", "in.wav", "--output", "out.wav", "--chunk-out", "L"},
                               01777,
                               false,
                               false,
                               nullptr},
                      LinkCase{"FolderOwnersLink", "brimlow", {"process", "in.wav", "L"}, 01777, true, true, "ref.wav"},
                      LinkCase{"FolderNotSticky", "brimlow", {"process", "in.wav", "L"}, 0777, false, true, "ref.wav"}),
    [](const ::testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.name); });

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
