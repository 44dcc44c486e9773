#include "framework/files/OutputTarget.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "tests/ScratchFolder.h"

namespace {

struct SpellingCase {
  const char* name;
  std::string spelling;  // "N" stands for the descriptor's number, "PID" for the process's
};

void PrintTo(const SpellingCase& c, std::ostream* os) { *os << c.name; }

class DescriptorSpellings : public ::testing::TestWithParam<SpellingCase> {};

// Every name of one of the program's own descriptors, direct or through a
// link, is that descriptor: never the regular file it leads to, which a
// rename would replace under the shell that opened it.
TEST_P(DescriptorSpellings, NameTheDescriptor) {
  const SpellingCase& c = GetParam();
  ScratchFolder folder;
  const int fd = open(folder.PathOf("log").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  std::string path = c.spelling;
  path.replace(path.find('N'), 1, std::to_string(fd));
  const size_t pid = path.find("PID");
  if (pid != std::string::npos) path.replace(pid, 3, std::to_string(getpid()));
  OutputTarget target;
  ASSERT_TRUE(FindOutputTarget(path, &target)) << path;
  EXPECT_EQ(target.kind, OutputTarget::Kind::kDescriptor) << path;
  EXPECT_EQ(target.descriptor, fd);
  EXPECT_TRUE(target.IsWrittenThrough());
  struct stat info {};
  ASSERT_EQ(fstat(fd, &info), 0);
  EXPECT_TRUE(target.identity.exists);
  EXPECT_EQ(target.identity.inode, info.st_ino);

  // Through a link of the folder's own.
  ASSERT_EQ(symlink(path.c_str(), folder.PathOf("named").c_str()), 0);
  ASSERT_TRUE(FindOutputTarget(folder.PathOf("named"), &target));
  EXPECT_EQ(target.kind, OutputTarget::Kind::kDescriptor);
  EXPECT_EQ(target.descriptor, fd);
  close(fd);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DescriptorSpellings,
    ::testing::Values(SpellingCase{"DevFd", "/dev/fd/N"}, SpellingCase{"ProcSelf", "/proc/self/fd/N"},
                      SpellingCase{"ProcPid", "/proc/PID/fd/N"}, SpellingCase{"ThreadSelf", "/proc/thread-self/fd/N"},
                      SpellingCase{"DotsOnTheWay", "/dev/../proc/self/./fd/N"}),
    [](const ::testing::TestParamInfo<SpellingCase>& info) { return std::string(info.param.name); });

TEST(OutputTarget, StandardNamesAreTheirDescriptors) {
  OutputTarget target;
  ASSERT_TRUE(FindOutputTarget("/dev/stdout", &target));
  EXPECT_EQ(target.kind, OutputTarget::Kind::kDescriptor);
  EXPECT_EQ(target.descriptor, 1);
  ASSERT_TRUE(FindOutputTarget("/dev/stderr", &target));
  EXPECT_EQ(target.descriptor, 2);
  // A closed one is still named: the checks say it is closed.
  ASSERT_TRUE(FindOutputTarget("/dev/fd/987", &target));
  EXPECT_EQ(target.kind, OutputTarget::Kind::kDescriptor);
  EXPECT_EQ(target.descriptor, 987);
  EXPECT_FALSE(target.identity.exists);
}

// A name of digits in an ordinary folder is only a name.
TEST(OutputTarget, DigitsElsewhereAreAFile) {
  ScratchFolder folder;
  OutputTarget target;
  ASSERT_TRUE(FindOutputTarget(folder.PathOf("1"), &target));
  EXPECT_EQ(target.kind, OutputTarget::Kind::kNewFile);
  ASSERT_FALSE(folder.Write("2", {'x'}).empty());
  ASSERT_TRUE(FindOutputTarget(folder.PathOf("2"), &target));
  EXPECT_EQ(target.kind, OutputTarget::Kind::kRegularFile);
  EXPECT_EQ(target.path, folder.PathOf("2"));
}

// A user the test's files do not belong to.
constexpr uid_t kOtherUser = 65534;

struct LinkCase {
  const char* name;
  mode_t folderMode;
  bool folderOfOther;  // the folder belongs to the other user
  bool linkOfOther;    // the link belongs to the other user
  bool followed;
};

void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

class LinksInSharedFolders : public ::testing::TestWithParam<LinkCase> {};

// The kernel's protected_symlinks rule, kept by the walk in user space: a
// link in a sticky folder anyone may write to is followed only when it is
// the caller's or the folder owner's. Elsewhere any link is followed.
TEST_P(LinksInSharedFolders, AreFollowedOnlyAsTheKernelWould) {
  const LinkCase& c = GetParam();
  if (geteuid() != 0) {
    GTEST_SKIP() << "links of another user need root";
  }
  ScratchFolder folder;
  ASSERT_FALSE(folder.Write("private", {'p'}).empty());
  const std::string shared = folder.PathOf("shared");
  ASSERT_EQ(mkdir(shared.c_str(), 0700), 0);
  ASSERT_EQ(chmod(shared.c_str(), c.folderMode), 0);
  if (c.folderOfOther) {
    ASSERT_EQ(chown(shared.c_str(), kOtherUser, kOtherUser), 0);
  }
  const std::string link = shared + "/mix.state";
  ASSERT_EQ(symlink(folder.PathOf("private").c_str(), link.c_str()), 0);
  if (c.linkOfOther) {
    ASSERT_EQ(lchown(link.c_str(), kOtherUser, kOtherUser), 0);
  }
  // Reached through a link of the caller's in an ordinary folder too.
  ASSERT_EQ(symlink(link.c_str(), folder.PathOf("mine").c_str()), 0);

  for (const std::string& path : {link, folder.PathOf("mine")}) {
    OutputTarget target;
    errno = 0;
    EXPECT_EQ(FindOutputTarget(path, &target), c.followed) << path;
    if (c.followed) {
      EXPECT_EQ(target.kind, OutputTarget::Kind::kRegularFile) << path;
      EXPECT_EQ(target.path, folder.PathOf("private")) << path;
    } else {
      EXPECT_EQ(errno, EACCES) << path;
      EXPECT_EQ(target.refusedLink, link) << path;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Table, LinksInSharedFolders,
                         ::testing::Values(LinkCase{"OthersLinkInStickyWorldWritable", 01777, false, true, false},
                                           LinkCase{"FolderOwnersLink", 01777, true, true, true},
                                           LinkCase{"OwnLinkInOthersStickyFolder", 01777, true, false, true},
                                           LinkCase{"NotSticky", 0777, false, true, true},
                                           LinkCase{"StickyButNotWorldWritable", 01775, false, true, true},
                                           LinkCase{"OwnLink", 01777, false, false, true}),
                         [](const ::testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.name); });

}  // namespace
