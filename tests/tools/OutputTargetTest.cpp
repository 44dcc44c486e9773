#include "tools/OutputTarget.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "tests/ScratchFolder.h"

namespace {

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
