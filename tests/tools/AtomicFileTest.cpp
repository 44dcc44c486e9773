#include "tools/AtomicFile.h"

#include <fcntl.h>
#include <stdio_ext.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/ScratchFolder.h"
#include "tests/tools/UnnamedFiles.h"

namespace {

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Both ways of keeping the file until Commit: unnamed where the file
// system has unnamed files (true), else named beside the target.
class TemporaryWays : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (GetParam() && !HasUnnamedFiles(mProbe.Path())) GTEST_SKIP() << "no unnamed files here";
    AtomicFile::UseUnnamedFiles(GetParam());
  }
  void TearDown() override { AtomicFile::UseUnnamedFiles(true); }
  bool Unnamed() const { return GetParam(); }

 private:
  ScratchFolder mProbe;
};

// An unnamed temporary file never shows in the folder, so a run killed
// before Commit leaves nothing; a named one shows only once there is
// something to write, so a long wait first (edit's session) leaves no empty
// file about.
TEST_P(TemporaryWays, TheTargetChangesOnlyAtCommit) {
  ScratchFolder folder;
  const std::string path = folder.PathOf("state.bin");
  ASSERT_TRUE(AtomicFile::WriteWhole(path.c_str(), "old", 3));

  AtomicFile file;
  ASSERT_TRUE(file.Open(path.c_str()));
  EXPECT_EQ(folder.FileCount(), 1u);
  ASSERT_TRUE(file.Write("new bytes", 9));
  EXPECT_EQ(ReadText(path), "old");
  EXPECT_EQ(folder.FileCount(), Unnamed() ? 1u : 2u);
  ASSERT_TRUE(file.Finish());
  EXPECT_EQ(ReadText(path), "old");
  EXPECT_EQ(folder.FileCount(), Unnamed() ? 1u : 2u);
  ASSERT_TRUE(file.Commit());
  EXPECT_EQ(ReadText(path), "new bytes");
  EXPECT_EQ(folder.FileCount(), 1u);
}

TEST_P(TemporaryWays, AnythingShortOfCommitLeavesTheTargetAsItWas) {
  ScratchFolder folder;
  const std::string path = folder.PathOf("keep.bin");
  ASSERT_TRUE(AtomicFile::WriteWhole(path.c_str(), "kept", 4));
  {
    AtomicFile open;
    ASSERT_TRUE(open.Open(path.c_str()));
    ASSERT_TRUE(open.Write("lost", 4));
  }
  {
    AtomicFile finished;
    ASSERT_TRUE(finished.Open(path.c_str()));
    ASSERT_TRUE(finished.Write("lost", 4));
    ASSERT_TRUE(finished.Finish());
  }
  AtomicFile abandoned;
  ASSERT_TRUE(abandoned.Open(path.c_str()));
  abandoned.Abandon();
  EXPECT_FALSE(abandoned.Write("x", 1));
  EXPECT_FALSE(abandoned.Finish());
  EXPECT_FALSE(abandoned.Commit());
  EXPECT_EQ(ReadText(path), "kept");
  EXPECT_EQ(folder.FileCount(), 1u);
}

// A folder the file cannot go into is refused at Open, though a named
// temporary file is made only later.
TEST_P(TemporaryWays, RefusesAFolderItCannotWriteAtOpen) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into any folder";
  ScratchFolder folder;
  ASSERT_EQ(mkdir(folder.PathOf("ro").c_str(), 0555), 0);
  AtomicFile file;
  errno = 0;
  EXPECT_FALSE(file.Open(folder.PathOf("ro/x.bin").c_str()));
  EXPECT_EQ(errno, EACCES);
  chmod(folder.PathOf("ro").c_str(), 0755);
}

TEST(AtomicFile, RefusesPathsItCannotCreate) {
  ScratchFolder folder;
  AtomicFile file;
  EXPECT_FALSE(file.Open(""));
  EXPECT_FALSE(file.Open(nullptr));
  EXPECT_FALSE(file.Open(folder.PathOf("missing/x.bin").c_str()));
  EXPECT_FALSE(AtomicFile::WriteWhole(folder.PathOf("missing/x.bin").c_str(), "x", 1));
  // A target that is a folder, or a path that can only name one: refused
  // before a temporary file goes beside the folder or into it.
  const std::string dir = folder.PathOf("dir");
  ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
  for (const std::string& target : {dir, dir + "/", folder.PathOf("new/")}) {
    errno = 0;
    EXPECT_FALSE(file.Open(target.c_str())) << target;
    EXPECT_EQ(errno, EISDIR) << target;
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir));
  EXPECT_EQ(folder.FileCount(), 1u);
}

// A user no file here belongs to, for files of another owner.
constexpr uid_t kOtherUser = 65534;
constexpr gid_t kOtherGroup = 65534;

struct ModeCase {
  mode_t mode;
  bool otherOwner;  // the file belongs to another user and group (needs root)
};

class ReplacedModes : public ::testing::TestWithParam<ModeCase> {};

// The new file takes the replaced file's mode, and as root its owner and
// group (set-ID bits with them); while it is written it is private.
TEST_P(ReplacedModes, PassToTheNewFile) {
  const ModeCase c = GetParam();
  if (c.otherOwner && geteuid() != 0) {
    GTEST_SKIP() << "giving a file to another user needs root";
  }
  ScratchFolder folder;
  const std::string path = folder.PathOf("mix.state");
  ASSERT_TRUE(AtomicFile::WriteWhole(path.c_str(), "old", 3));
  if (c.otherOwner) {
    ASSERT_EQ(chown(path.c_str(), kOtherUser, kOtherGroup), 0);
  }
  ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
  struct stat old {};
  ASSERT_EQ(stat(path.c_str(), &old), 0);

  AtomicFile file;
  ASSERT_TRUE(file.Open(path.c_str()));
  ASSERT_TRUE(file.Write("new", 3));
  struct stat temporary {};
  ASSERT_EQ(fstat(fileno(file.File()), &temporary), 0);
  EXPECT_EQ(temporary.st_mode & 077, 0u) << "readable by others while written";
  ASSERT_TRUE(file.Finish());
  ASSERT_TRUE(file.Commit());
  struct stat now {};
  ASSERT_EQ(stat(path.c_str(), &now), 0);
  EXPECT_NE(now.st_ino, old.st_ino);
  EXPECT_EQ(now.st_mode & 07777, old.st_mode & 07777);
  EXPECT_EQ(now.st_uid, old.st_uid);
  EXPECT_EQ(now.st_gid, old.st_gid);
  EXPECT_EQ(ReadText(path), "new");
}

INSTANTIATE_TEST_SUITE_P(Table, ReplacedModes,
                         ::testing::Values(ModeCase{0600, false}, ModeCase{0444, false}, ModeCase{0640, false},
                                           ModeCase{0755, false}, ModeCase{0600, true}, ModeCase{0664, true},
                                           ModeCase{02755, true}));

// A file that was not there gets what any new file gets: 0666 less the umask.
// A long output (ten minutes of stereo float are 230 MB) is written in
// pieces of the size its file system favours, at least 128 KiB, not in the
// 4 KiB of a stream's own buffer, each a system call: the file, named or
// not, and a device's copy alike.
TEST_P(TemporaryWays, WritesInPiecesOfTheSizeTheFileSystemFavours) {
  ScratchFolder folder;
  for (const std::string& path : {folder.PathOf("out.wav"), std::string("/dev/null")}) {
    AtomicFile file;
    ASSERT_TRUE(file.Open(path.c_str())) << path;
    ASSERT_TRUE(file.Write("RIFF", 4));
    FILE* stream = file.File();
    ASSERT_NE(stream, nullptr);
    struct stat info {};
    ASSERT_EQ(fstat(fileno(stream), &info), 0);
    const size_t piece = __fbufsize(stream);
    EXPECT_GE(piece, size_t{128} << 10) << path;
    EXPECT_EQ(piece % static_cast<size_t>(info.st_blksize), 0u) << path;
  }
}

TEST(AtomicFile, ANewFileTakesTheUmask) {
  ScratchFolder folder;
  const mode_t saved = umask(027);
  const bool written = AtomicFile::WriteWhole(folder.PathOf("new").c_str(), "x", 1);
  umask(saved);
  ASSERT_TRUE(written);
  struct stat info {};
  ASSERT_EQ(stat(folder.PathOf("new").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

// Every name a folder takes, up to the 255 bytes a name may have (in ASCII
// and in two-byte characters), gets its file, new or replaced, with a
// temporary file of a name the folder takes too.
TEST_P(TemporaryWays, TakesNamesOfEveryLength) {
  std::string twoByte;
  while (twoByte.size() < 250) twoByte += "\xc3\xa9";  // é
  const std::vector<std::string> names = {std::string(255, 'a'), std::string(251, 'b') + ".wav",
                                          twoByte + ".wave", "x" + twoByte + ".wav", "c"};
  for (const std::string& name : names) {
    ASSERT_LE(name.size(), 255u);
    ScratchFolder folder;
    const std::string path = folder.PathOf(name);
    EXPECT_TRUE(AtomicFile::WriteWhole(path.c_str(), "one", 3)) << name.size() << " bytes: " << strerror(errno);
    AtomicFile file;
    ASSERT_TRUE(file.Open(path.c_str())) << name.size() << " bytes: " << strerror(errno);
    ASSERT_TRUE(file.Write("two", 3));
    ASSERT_TRUE(file.Finish());
    // A named temporary file is beside the target from the first write; an
    // unnamed one gets a name of the same making as Commit links it in.
    for (const std::string& entry : folder.FileNames()) {
      EXPECT_LE(entry.size(), 255u);
      // A stem cut inside a character would leave a name no UTF-8 reader takes.
      if (entry != name) {
        EXPECT_NE(static_cast<unsigned char>(entry[entry.find(".tmp") - 1]) & 0xC0, 0xC0u) << entry;
      }
    }
    ASSERT_TRUE(file.Commit()) << name.size() << " bytes: " << strerror(errno);
    EXPECT_EQ(ReadText(path), "two");
    EXPECT_EQ(folder.FileNames(), std::vector<std::string>{name});
  }
}

// The folder is renamed (and another made at its old path) between Open
// and Commit: the file appears, or its temporary file goes, in the folder
// the run began in, and nothing lands in the new one.
TEST_P(TemporaryWays, ARenamedFolderGetsTheCommitOrTheCleanUp) {
  for (const bool commit : {true, false}) {
    ScratchFolder folder;
    const std::string path = folder.PathOf("takes/out.wav");
    ASSERT_EQ(mkdir(folder.PathOf("takes").c_str(), 0700), 0);
    AtomicFile file;
    ASSERT_TRUE(file.Open(path.c_str()));
    ASSERT_TRUE(file.Write("audio", 5));
    ASSERT_EQ(rename(folder.PathOf("takes").c_str(), folder.PathOf("moved").c_str()), 0);
    ASSERT_EQ(mkdir(folder.PathOf("takes").c_str(), 0700), 0);
    ASSERT_TRUE(file.Finish());
    if (commit) {
      ASSERT_TRUE(file.Commit()) << strerror(errno);
      EXPECT_EQ(ReadText(folder.PathOf("moved/out.wav")), "audio");
      EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.PathOf("moved")),
                              std::filesystem::directory_iterator()),
                1);
    } else {
      file.Abandon();
      EXPECT_TRUE(std::filesystem::is_empty(folder.PathOf("moved")));
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder.PathOf("takes")));
  }
}

INSTANTIATE_TEST_SUITE_P(Ways, TemporaryWays, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Unnamed" : "Named");
                         });

struct DescriptorCase {
  const char* name;
  std::string spelling;  // "N" stands for the descriptor's number
  bool append;
  bool linked;  // named through a symbolic link to the spelling
};

void PrintTo(const DescriptorCase& c, std::ostream* os) { *os << c.name; }

class DescriptorTargets : public ::testing::TestWithParam<DescriptorCase> {};

// One of the program's descriptors, however named, is written through
// itself at its offset: the bytes land between what was written before
// and after, and the file is never replaced.
TEST_P(DescriptorTargets, AreWrittenAtTheirOffset) {
  const DescriptorCase& c = GetParam();
  ScratchFolder folder;
  const std::string log = folder.PathOf("log");
  const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (c.append ? O_APPEND : 0), 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, "first ", 6), 6);
  struct stat before {};
  ASSERT_EQ(fstat(fd, &before), 0);
  std::string path = c.spelling;
  path.replace(path.find('N'), 1, std::to_string(fd));
  if (c.linked) {
    ASSERT_EQ(symlink(path.c_str(), folder.PathOf("link").c_str()), 0);
    path = folder.PathOf("link");
  }
  EXPECT_TRUE(AtomicFile::WriteWhole(path.c_str(), "bytes", 5)) << path << ": " << strerror(errno);
  ASSERT_EQ(write(fd, " last", 5), 5);
  close(fd);
  EXPECT_EQ(ReadText(log), "first bytes last");
  struct stat after {};
  ASSERT_EQ(stat(log.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DescriptorTargets,
    ::testing::Values(DescriptorCase{"DevFd", "/dev/fd/N", false, false},
                      DescriptorCase{"DevFdAppended", "/dev/fd/N", true, false},
                      DescriptorCase{"ProcSelf", "/proc/self/fd/N", false, false},
                      DescriptorCase{"ProcThreadSelf", "/proc/thread-self/fd/N", true, false},
                      DescriptorCase{"LinkToDevFd", "/dev/fd/N", false, true}),
    [](const ::testing::TestParamInfo<DescriptorCase>& info) { return std::string(info.param.name); });

// A descriptor that is closed, or open only for reading, gets no
// temporary file: nothing could be written through it.
TEST(AtomicFile, RefusesADescriptorItCannotWrite) {
  ScratchFolder folder;
  ASSERT_FALSE(folder.Write("in", {'x'}).empty());
  const int reading = open(folder.PathOf("in").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(reading, 0);
  const int closed = dup(reading);
  ASSERT_GE(closed, 0);
  close(closed);
  AtomicFile file;
  for (const int fd : {reading, closed}) {
    errno = 0;
    EXPECT_FALSE(file.Open(("/dev/fd/" + std::to_string(fd)).c_str())) << fd;
    EXPECT_EQ(errno, EBADF) << fd;
  }
  close(reading);
  EXPECT_EQ(ReadText(folder.PathOf("in")), "x");
}

}  // namespace
