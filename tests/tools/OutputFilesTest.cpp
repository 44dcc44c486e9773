#include "tools/OutputFiles.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "tests/ScratchFolder.h"
#include "tools/AtomicFile.h"
#include "tools/CommandError.h"

namespace {

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> SortedNames(const ScratchFolder& folder) {
  std::vector<std::string> names = folder.FileNames();
  std::sort(names.begin(), names.end());
  return names;
}

std::string ErrorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const CommandError& e) {
    return e.what();
  }
  return "(no error)";
}

// Outputs written to temporary files and finished, ready to commit.
struct Prepared {
  OutputFiles outputs;
  std::vector<std::unique_ptr<AtomicFile>> files;

  void Add(const std::string& label, const std::string& path, const std::string& text) {
    files.push_back(std::make_unique<AtomicFile>());
    AtomicFile* file = files.back().get();
    outputs.Add(label, path, [file] { return file->Commit(); });
    ASSERT_TRUE(file->Open(path.c_str()));
    ASSERT_TRUE(file->Write(text.data(), text.size()));
    ASSERT_TRUE(file->Finish());
  }
};

TEST(OutputFiles, AllTargetsChangeTogether) {
  ScratchFolder folder;
  ASSERT_TRUE(AtomicFile::WriteWhole(folder.PathOf("a").c_str(), "old a", 5));
  Prepared p;
  p.Add("A", folder.PathOf("a"), "new a");
  p.Add("B", folder.PathOf("b"), "new b");
  p.Add("C", folder.PathOf("c"), "new c");
  EXPECT_EQ(ReadText(folder.PathOf("a")), "old a");
  EXPECT_FALSE(std::filesystem::exists(folder.PathOf("b")));
  p.outputs.CommitAll();
  EXPECT_EQ(ReadText(folder.PathOf("a")), "new a");
  EXPECT_EQ(ReadText(folder.PathOf("b")), "new b");
  EXPECT_EQ(ReadText(folder.PathOf("c")), "new c");
  EXPECT_EQ(SortedNames(folder), (std::vector<std::string>{"a", "b", "c"}));
}

// The last rename fails (its target turned into a folder after the check):
// the targets already replaced get their files back, new ones go again,
// and nothing else is left in the folder.
TEST(OutputFiles, AFailedRenamePutsEveryTargetBack) {
  ScratchFolder folder;
  ASSERT_TRUE(AtomicFile::WriteWhole(folder.PathOf("a").c_str(), "old a", 5));
  Prepared p;
  p.Add("A", folder.PathOf("a"), "new a");
  p.Add("B", folder.PathOf("b"), "new b");
  p.Add("C", folder.PathOf("c"), "new c");
  ASSERT_TRUE(std::filesystem::create_directory(folder.PathOf("c")));
  std::ofstream(folder.PathOf("c/inside")) << "x";
  EXPECT_EQ(ErrorOf([&] { p.outputs.CommitAll(); }), folder.PathOf("c") + ": is a directory");
  EXPECT_EQ(ReadText(folder.PathOf("a")), "old a");
  EXPECT_FALSE(std::filesystem::exists(folder.PathOf("b")));
  EXPECT_TRUE(std::filesystem::is_directory(folder.PathOf("c")));
  p.files.clear();  // the writers remove their uncommitted temporary files
  EXPECT_EQ(SortedNames(folder), (std::vector<std::string>{"a", "c"}));
}

TEST(OutputFiles, AFailedFirstRenameChangesNothing) {
  ScratchFolder folder;
  ASSERT_TRUE(AtomicFile::WriteWhole(folder.PathOf("b").c_str(), "old b", 5));
  Prepared p;
  p.Add("A", folder.PathOf("a"), "new a");
  p.Add("B", folder.PathOf("b"), "new b");
  ASSERT_TRUE(std::filesystem::create_directory(folder.PathOf("a")));
  std::ofstream(folder.PathOf("a/inside")) << "x";
  EXPECT_EQ(ErrorOf([&] { p.outputs.CommitAll(); }), folder.PathOf("a") + ": is a directory");
  EXPECT_EQ(ReadText(folder.PathOf("b")), "old b");
  p.files.clear();
  EXPECT_EQ(SortedNames(folder), (std::vector<std::string>{"a", "b"}));
}

// The last step (the command's report) runs with every file in place: one
// that throws takes them all back, an old file included, and passes the
// exception on; one that returns lets the kept old files go. Either way no
// kept old file stays beside the targets.
TEST(OutputFiles, TheLastStepDecidesWhetherTheFilesStay) {
  for (const bool throws : {true, false}) {
    SCOPED_TRACE(throws ? "throws" : "returns");
    ScratchFolder folder;
    ASSERT_TRUE(AtomicFile::WriteWhole(folder.PathOf("a").c_str(), "old a", 5));
    Prepared p;
    p.Add("A", folder.PathOf("a"), "new a");
    p.Add("B", folder.PathOf("b"), "new b");
    std::string seenA, seenB;
    const auto lastStep = [&] {
      seenA = ReadText(folder.PathOf("a"));
      seenB = ReadText(folder.PathOf("b"));
      if (throws) throw CommandError("cannot write to standard output (Broken pipe)");
    };
    if (throws) {
      EXPECT_EQ(ErrorOf([&] { p.outputs.CommitAll(lastStep); }), "cannot write to standard output (Broken pipe)");
    } else {
      p.outputs.CommitAll(lastStep);
    }
    EXPECT_EQ(seenA, "new a");
    EXPECT_EQ(seenB, "new b");
    p.files.clear();
    if (throws) {
      EXPECT_EQ(ReadText(folder.PathOf("a")), "old a");
      EXPECT_EQ(SortedNames(folder), std::vector<std::string>{"a"});
    } else {
      EXPECT_EQ(ReadText(folder.PathOf("a")), "new a");
      EXPECT_EQ(SortedNames(folder), (std::vector<std::string>{"a", "b"}));
    }
  }
}

// The report's form: what print writes goes to out before the files are let
// go, and a print that throws takes them back; no print is no step.
TEST(OutputFiles, TheReportIsTheLastStep) {
  ScratchFolder folder;
  ASSERT_TRUE(AtomicFile::WriteWhole(folder.PathOf("a").c_str(), "old a", 5));
  {
    Prepared p;
    p.Add("A", folder.PathOf("a"), "new a");
    EXPECT_EQ(ErrorOf([&] { p.outputs.CommitAll(stderr, [] { throw CommandError("no report"); }); }), "no report");
  }
  EXPECT_EQ(ReadText(folder.PathOf("a")), "old a");
  {
    Prepared p;
    p.Add("A", folder.PathOf("a"), "new a");
    p.outputs.CommitAll(stderr, {});
  }
  EXPECT_EQ(ReadText(folder.PathOf("a")), "new a");
  EXPECT_EQ(SortedNames(folder), std::vector<std::string>{"a"});
}

TEST(OutputFiles, TwoSpellingsOfOneFileAreRefused) {
  ScratchFolder folder;
  ASSERT_TRUE(std::filesystem::create_directory(folder.PathOf("sub")));
  OutputFiles outputs;
  outputs.Add("OUT", folder.PathOf("out.wav"), [] { return true; });
  outputs.Add("--state-out", folder.PathOf("sub/out.wav"), [] { return true; });
  try {
    outputs.Add("--state-out", folder.PathOf("sub/../out.wav"), [] { return true; });
    ADD_FAILURE() << "no error";
  } catch (const CommandError& e) {
    EXPECT_STREQ(e.what(), "OUT and --state-out name the same file");
    EXPECT_EQ(e.ExitCode(), CommandError::kUsage);
  }
}

struct TargetCase {
  const char* name;
  std::string path;     // in the scratch folder
  std::string problem;  // after the path, {scratch} standing for the folder; "" for none
};

void PrintTo(const TargetCase& c, std::ostream* os) { *os << c.name; }

class OutputTargets : public ::testing::TestWithParam<TargetCase> {};

// Checked before any work, with the message a user can act on; the same
// targets refuse a temporary file, and nothing is left in the folder.
TEST_P(OutputTargets, AreCheckedBeforeAnyWork) {
  const TargetCase& c = GetParam();
  ScratchFolder folder;
  ASSERT_TRUE(std::filesystem::create_directory(folder.PathOf("adir")));
  ASSERT_TRUE(std::filesystem::create_directory(folder.PathOf("ro")));
  ASSERT_EQ(chmod(folder.PathOf("ro").c_str(), 0555), 0);
  ASSERT_TRUE(AtomicFile::WriteWhole(folder.PathOf("file").c_str(), "x", 1));
  if (c.path.rfind("ro/", 0) == 0 && access(folder.PathOf("ro").c_str(), W_OK) == 0) {
    chmod(folder.PathOf("ro").c_str(), 0755);
    GTEST_SKIP() << "a read-only folder is writable here (running as root)";
  }
  const std::string path = folder.PathOf(c.path);
  std::string expected = c.problem.empty() ? "" : path + c.problem;
  const size_t scratch = expected.find("{scratch}");
  if (scratch != std::string::npos) expected.replace(scratch, 9, folder.Path());
  EXPECT_EQ(OutputPathProblem(path), expected);
  AtomicFile file;
  EXPECT_EQ(file.Open(path.c_str()), c.problem.empty());
  file.Abandon();
  chmod(folder.PathOf("ro").c_str(), 0755);
  std::vector<std::string> names = SortedNames(folder);
  EXPECT_EQ(names, (std::vector<std::string>{"adir", "file", "ro"}));
  EXPECT_TRUE(std::filesystem::is_empty(folder.PathOf("adir")));
  EXPECT_TRUE(std::filesystem::is_empty(folder.PathOf("ro")));
}

INSTANTIATE_TEST_SUITE_P(
    Table, OutputTargets,
    ::testing::Values(TargetCase{"Folder", "adir", ": is a directory"},
                      TargetCase{"FolderWithSlash", "adir/", ": is a directory"},
                      TargetCase{"MissingFolder", "nodir/out.wav", ": cannot write (no such folder)"},
                      TargetCase{"SlashAfterAMissingName", "nodir/", ": cannot write (a file name cannot end in /)"},
                      TargetCase{"FileAsFolder", "file/out.wav", ": cannot write ({scratch}/file is not a folder)"},
                      TargetCase{"ReadOnlyFolder", "ro/out.wav", ": cannot write (Permission denied)"},
                      TargetCase{"NewFile", "adir/out.wav", ""}, TargetCase{"ExistingFile", "file", ""}),
    [](const ::testing::TestParamInfo<TargetCase>& info) { return std::string(info.param.name); });

// Names of the most bytes a folder takes, replaced together: the file kept
// for putting back gets a name the folder takes too, and goes after.
TEST(OutputFiles, NamesOfTheLongestLengthAreCommittedAndPutBack) {
  ScratchFolder folder;
  const std::string a = folder.PathOf(std::string(251, 'a') + ".wav");
  const std::string b = folder.PathOf(std::string(255, 'b'));
  ASSERT_TRUE(AtomicFile::WriteWhole(a.c_str(), "old a", 5));
  ASSERT_TRUE(AtomicFile::WriteWhole(b.c_str(), "old b", 5));
  {
    Prepared p;
    p.Add("A", a, "new a");
    p.Add("B", b, "new b");
    p.outputs.CommitAll();
  }
  EXPECT_EQ(ReadText(a), "new a");
  EXPECT_EQ(ReadText(b), "new b");
  EXPECT_EQ(folder.FileCount(), 2u);

  // The last rename fails: the first file, put aside under a fresh name, comes back.
  const std::string c = folder.PathOf(std::string(254, 'c'));
  Prepared p;
  p.Add("A", a, "newer a");
  p.Add("C", c, "new c");
  ASSERT_EQ(mkdir(c.c_str(), 0700), 0);
  std::ofstream(c + "/inside") << "x";
  EXPECT_EQ(ErrorOf([&] { p.outputs.CommitAll(); }), c + ": is a directory");
  EXPECT_EQ(ReadText(a), "new a");
  p.files.clear();
  EXPECT_EQ(folder.FileCount(), 3u);
}

// The outputs' folder renamed, and another made in its place, after the
// outputs were added: the commit, and the putting back after a failure,
// happen in the folder the run began in; the new one gets nothing.
TEST(OutputFiles, ARenamedFolderGetsTheCommitAndThePuttingBack) {
  for (const bool failing : {false, true}) {
    ScratchFolder folder;
    ASSERT_EQ(mkdir(folder.PathOf("takes").c_str(), 0700), 0);
    ASSERT_TRUE(AtomicFile::WriteWhole(folder.PathOf("takes/a").c_str(), "old a", 5));
    Prepared p;
    p.Add("A", folder.PathOf("takes/a"), "new a");
    p.Add("B", folder.PathOf("takes/b"), "new b");
    ASSERT_EQ(rename(folder.PathOf("takes").c_str(), folder.PathOf("moved").c_str()), 0);
    ASSERT_EQ(mkdir(folder.PathOf("takes").c_str(), 0700), 0);
    if (failing) {
      ASSERT_EQ(mkdir(folder.PathOf("moved/b").c_str(), 0700), 0);
      std::ofstream(folder.PathOf("moved/b/inside")) << "x";
      EXPECT_NE(ErrorOf([&] { p.outputs.CommitAll(); }), "(no error)");
      EXPECT_EQ(ReadText(folder.PathOf("moved/a")), "old a");
      p.files.clear();
    } else {
      p.outputs.CommitAll();
      EXPECT_EQ(ReadText(folder.PathOf("moved/a")), "new a");
      EXPECT_EQ(ReadText(folder.PathOf("moved/b")), "new b");
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.PathOf("moved")),
                            std::filesystem::directory_iterator()),
              2);
    EXPECT_TRUE(std::filesystem::is_empty(folder.PathOf("takes")));
  }
}

// The program's descriptors as outputs: one named twice is one output, and
// one that cannot take the bytes is refused before any work.
TEST(OutputFiles, DescriptorsAreCheckedBeforeAnyWork) {
  ScratchFolder folder;
  const int writing = open(folder.PathOf("log").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  const int reading = open(folder.PathOf("log").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(writing, 0);
  ASSERT_GE(reading, 0);
  const int closed = dup(reading);
  close(closed);
  const std::string w = std::to_string(writing), r = std::to_string(reading), c = std::to_string(closed);
  EXPECT_EQ(OutputPathProblem("/dev/fd/" + w), "");
  EXPECT_EQ(OutputPathProblem("/dev/fd/" + r),
            "/dev/fd/" + r + ": cannot write (descriptor " + r + " is open only for reading)");
  EXPECT_EQ(OutputPathProblem("/proc/self/fd/" + c),
            "/proc/self/fd/" + c + ": cannot write (descriptor " + c + " is closed)");
  OutputFiles outputs;
  outputs.Add("OUT", "/dev/fd/" + w, [] { return true; });
  EXPECT_EQ(ErrorOf([&] { outputs.Add("--state-out", "/proc/self/fd/" + w, [] { return true; }); }),
            "OUT and --state-out name the same file");
  // Another descriptor of the same file is one file too.
  EXPECT_EQ(ErrorOf([&] { outputs.Add("--editor", folder.PathOf("log"), [] { return true; }); }),
            "OUT and --editor name the same file");
  close(writing);
  close(reading);
}

TEST(OutputFiles, StandardOutputIsKnownByItsNames) {
  EXPECT_TRUE(IsStandardOutput("/dev/stdout"));
  EXPECT_TRUE(IsStandardOutput("/proc/self/fd/1"));
  ScratchFolder folder;
  EXPECT_FALSE(IsStandardOutput(folder.PathOf("out.wav")));
}

// Another user's link in a sticky folder anyone may write to: one line
// that says why it is not followed.
TEST(OutputFiles, AnotherUsersLinkInASharedFolderIsRefusedInOneLine) {
  if (geteuid() != 0) {
    GTEST_SKIP() << "a link of another user needs root";
  }
  ScratchFolder folder;
  ASSERT_EQ(mkdir(folder.PathOf("shared").c_str(), 0700), 0);
  ASSERT_EQ(chmod(folder.PathOf("shared").c_str(), 01777), 0);
  ASSERT_EQ(symlink(folder.PathOf("private").c_str(), folder.PathOf("shared/mix.state").c_str()), 0);
  ASSERT_EQ(lchown(folder.PathOf("shared/mix.state").c_str(), 65534, 65534), 0);
  ASSERT_EQ(symlink(folder.PathOf("shared/mix.state").c_str(), folder.PathOf("mine").c_str()), 0);
  EXPECT_EQ(OutputPathProblem(folder.PathOf("shared/mix.state")),
            folder.PathOf("shared/mix.state") +
                ": cannot write (another user's link in a sticky folder anyone may write to is not followed)");
  EXPECT_EQ(OutputPathProblem(folder.PathOf("mine")),
            folder.PathOf("mine") + ": cannot write (" + folder.PathOf("shared/mix.state") +
                ": another user's link in a sticky folder anyone may write to is not followed)");
}

}  // namespace
