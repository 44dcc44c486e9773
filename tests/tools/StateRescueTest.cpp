/*
 * Tests the rescue of saved state: how a rescue file name is built from the wanted path, a time
 * stamp and an attempt number, which folders are tried and in what order, and that the state lands
 * whole in the first folder that takes it without replacing any file already there. The helpers
 * read files back as bytes and sort folder listings so that comparisons do not depend on directory
 * order.
 */
#include "tools/StateRescue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/ScratchFolder.h"

namespace {

// Binary mode keeps every byte as written, including the 0 and 255 in the test state.
std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<std::string> Sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

struct NameCase {
  const char* wanted;
  int attempt;
  const char* expected;
};

// Attempt 1 adds no number and attempt 3 adds "-3"; only the last path component gives the name
// and extension, and when it gives none ("/x/", "..") the name falls back to "edit".
TEST(StateRescue, TheNameSaysWhatItIsAndKeepsTheWantedOnes) {
  const NameCase cases[] = {
      {"/home/u/mix.state", 1, "mix-rescued-20250113-151405.state"},
      {"mix.state", 3, "mix-rescued-20250113-151405-3.state"},
      {"a.b/mix", 1, "mix-rescued-20250113-151405.state"},  // a dot in a folder is no extension
      {"/dev/full", 1, "full-rescued-20250113-151405.state"},
      {"/x/.hidden", 1, ".hidden-rescued-20250113-151405.state"},
      {"/x/", 1, "edit-rescued-20250113-151405.state"},
      {"..", 1, "edit-rescued-20250113-151405.state"},
  };
  for (const NameCase& c : cases) {
    EXPECT_EQ(RescueName(c.wanted, "20250113-151405", c.attempt), c.expected) << c.wanted;
  }
}

TEST(StateRescue, WritesWholeIntoTheFirstFolderThatTakesIt) {
  ScratchFolder scratch;
  const std::vector<uint8_t> state = {1, 2, 3, 0, 255, 7};
  // A folder that does not exist, then one under a regular file: neither
  // takes it; the third does, and nothing else is left anywhere.
  scratch.Write("file", {9});
  // The second folder lies under a regular file, so nothing can be created there even though its
  // parent exists.
  const std::string written = RescueState(
      state, "/gone/mix.state",
      {scratch.PathOf("missing"), scratch.PathOf("file") + "/x", scratch.Path()}, "20250113-151405");
  EXPECT_EQ(written, scratch.PathOf("mix-rescued-20250113-151405.state"));
  EXPECT_EQ(ReadAll(written), state);
  EXPECT_EQ(Sorted(scratch.FileNames()), (std::vector<std::string>{"file", "mix-rescued-20250113-151405.state"}));
}

TEST(StateRescue, NeverReplacesAFileAlreadyThere) {
  ScratchFolder scratch;
  scratch.Write("mix-rescued-20250113-151405.state", {42});
  scratch.Write("mix-rescued-20250113-151405-2.state", {43});
  // Attempts 1 and 2 are already taken, so the third name is used and both older files keep their
  // bytes.
  const std::string written = RescueState({5, 6}, "mix.state", {scratch.Path()}, "20250113-151405");
  EXPECT_EQ(written, scratch.PathOf("mix-rescued-20250113-151405-3.state"));
  EXPECT_EQ(ReadAll(written), (std::vector<uint8_t>{5, 6}));
  EXPECT_EQ(ReadAll(scratch.PathOf("mix-rescued-20250113-151405.state")), std::vector<uint8_t>{42});
  EXPECT_EQ(ReadAll(scratch.PathOf("mix-rescued-20250113-151405-2.state")), std::vector<uint8_t>{43});
}

// A $TMPDIR that cannot take the state is no reason to lose it: /tmp is
// tried after it, and only once when it is /tmp.
TEST(StateRescue, TriesTheTemporaryFoldersAfterTheDataFolder) {
  // TMPDIR is saved first so that the cases below leave the environment as they found it.
  const char* saved = std::getenv("TMPDIR");
  const std::string before = saved ? saved : "";
  struct Case {
    const char* tmpdir;  // null: unset
    std::vector<std::string> folders;
  };
  // A trailing slash is dropped from TMPDIR but not from the data folder, and an empty or unset
  // TMPDIR leaves only /tmp.
  const Case cases[] = {
      {"/no/such/folder", {"/data/", "/no/such/folder", "/tmp"}},
      {"/var/tmp/", {"/data/", "/var/tmp", "/tmp"}},
      {"/tmp/", {"/data/", "/tmp"}},
      {"", {"/data/", "/tmp"}},
      {nullptr, {"/data/", "/tmp"}},
  };
  for (const Case& c : cases) {
    if (c.tmpdir) setenv("TMPDIR", c.tmpdir, 1);
    else unsetenv("TMPDIR");
    EXPECT_EQ(RescueFolders("/data/"), c.folders) << (c.tmpdir ? c.tmpdir : "(unset)");
  }
  if (saved) setenv("TMPDIR", before.c_str(), 1);
  else unsetenv("TMPDIR");
}

TEST(StateRescue, NoFolderTakesItSaysSo) {
  ScratchFolder scratch;
  // An empty folder name takes nothing, and failure shows as an empty path.
  EXPECT_EQ(RescueState({1}, "mix.state", {scratch.PathOf("missing"), ""}), "");
  EXPECT_EQ(scratch.FileCount(), 0u);
}

}  // namespace
