/*
 * Tests ReadPresetFileBytes, which gives a Result code, the bytes read and a Problem text. Regular
 * files up to kMaxPresetFileBytes are read whole, and larger ones are refused. Missing paths give
 * kMissing with no problem, while FIFOs, devices, folders and unreadable files are refused with a
 * reason. Reads that could block or never end run through ReadInChild in a forked process under a
 * deadline.
 */
#include "framework/PresetFileBytes.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/ScratchFolder.h"

namespace {

using Result = PresetFileBytes::Result;

// The read runs in a child process, so one that blocks or reads without
// end (the faults this reader exists to prevent) fails the test at the
// deadline instead of hanging or exhausting it. The child's exit code is
// the result.
struct Outcome {
  // Stays false when the child is killed at the deadline or ends by a signal instead of an exit.
  bool ended = false;
  Result result = Result::kMissing;
};

Outcome ReadInChild(const std::string& path, double seconds = 10.0) {
  const pid_t pid = fork();
  if (pid == 0) {
    alarm(static_cast<unsigned>(seconds) + 5);  // a child left behind still goes
    // The Result value becomes the exit code, and the parent reads it back from the exit status,
    // which carries only its low 8 bits.
    _exit(static_cast<int>(ReadPresetFileBytes(path.c_str()).result));
  }
  Outcome outcome;
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  int status = 0;
  // Polls every 2 ms without blocking; past the deadline the child is killed and reaped, and the
  // default outcome with ended false is returned.
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > until) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return outcome;
    }
    usleep(2000);
  }
  outcome.ended = WIFEXITED(status);
  outcome.result = static_cast<Result>(WEXITSTATUS(status));
  return outcome;
}

class PresetFileBytesTest : public ::testing::Test {
 protected:
  ScratchFolder mFolder;
};

TEST_F(PresetFileBytesTest, RegularFileUpToTheCapIsReadWhole) {
  // The pattern i*7+1 makes a dropped or misplaced byte show up, and the size is exactly the cap.
  std::vector<unsigned char> bytes(kMaxPresetFileBytes);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(i * 7 + 1);
  const std::string path = mFolder.Write("full.tps", bytes);
  const PresetFileBytes read = ReadPresetFileBytes(path.c_str());
  ASSERT_EQ(read.result, Result::kRead);
  EXPECT_TRUE(read.bytes == std::string(bytes.begin(), bytes.end()));
  EXPECT_EQ(read.Problem(), "");

  // An empty file still counts as kRead, with no bytes.
  const PresetFileBytes empty = ReadPresetFileBytes(mFolder.Write("empty.tps", {}).c_str());
  EXPECT_EQ(empty.result, Result::kRead);
  EXPECT_EQ(empty.bytes, "");
}

TEST_F(PresetFileBytesTest, OneByteOverTheCapIsRefused) {
  const std::string path = mFolder.Write("big.tps", std::vector<unsigned char>(kMaxPresetFileBytes + 1, 'x'));
  const PresetFileBytes read = ReadPresetFileBytes(path.c_str());
  EXPECT_EQ(read.result, Result::kTooLarge);
  EXPECT_EQ(read.bytes, "");
  EXPECT_EQ(read.Problem(), "larger than 1 MiB");
}

TEST_F(PresetFileBytesTest, MissingFileOrFolderIsMissingAndNoProblem) {
  // A missing file, a missing folder along the path and an empty path all count as kMissing.
  for (const std::string& path : {mFolder.PathOf("none.tps"), mFolder.PathOf("none/default.tps"), std::string()}) {
    const PresetFileBytes read = ReadPresetFileBytes(path.c_str());
    EXPECT_EQ(read.result, Result::kMissing) << path;
    EXPECT_EQ(read.Problem(), "") << path;
  }
  const std::string file = mFolder.Write("file", {'a'});
  // A path that treats a regular file as a folder also gives kMissing.
  EXPECT_EQ(ReadPresetFileBytes((file + "/default.tps").c_str()).result, Result::kMissing);
}

// A FIFO with no writer would hold a blocking open() for ever; a link to
// /dev/zero would be read without end. Both end at once, unread.
TEST_F(PresetFileBytesTest, FifoDeviceAndFolderAreRefusedAtOnce) {
  ASSERT_EQ(mkfifo(mFolder.PathOf("fifo.tps").c_str(), 0600), 0);
  ASSERT_EQ(symlink("/dev/zero", mFolder.PathOf("zero.tps").c_str()), 0);
  // A relative link to the FIFO checks that links are judged by the kind of file they lead to.
  ASSERT_EQ(symlink("fifo.tps", mFolder.PathOf("tofifo.tps").c_str()), 0);
  struct Case {
    const char* name;
    const char* problem;
  };
  for (const Case& c : {Case{"fifo.tps", "a FIFO, not a regular file"}, Case{"tofifo.tps", "a FIFO, not a regular file"},
                        Case{"zero.tps", "a character device, not a regular file"}}) {
    // Reads in a child first, so a blocking open or an endless read fails here at the deadline;
    // the parent's own call below comes only after the child ended.
    const Outcome outcome = ReadInChild(mFolder.PathOf(c.name));
    ASSERT_TRUE(outcome.ended) << c.name << ": still reading at the deadline";
    EXPECT_EQ(outcome.result, Result::kNotRegularFile) << c.name;
    EXPECT_EQ(ReadPresetFileBytes(mFolder.PathOf(c.name).c_str()).Problem(), c.problem);
  }
  EXPECT_EQ(ReadPresetFileBytes(mFolder.Path().c_str()).Problem(), "a folder, not a regular file");
}

TEST_F(PresetFileBytesTest, UnreadableFileSaysWhy) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads any file";
  const std::string path = mFolder.Write("locked.tps", {'a'});
  // Mode 0 removes all permissions, and the problem text carries the system's error message.
  ASSERT_EQ(chmod(path.c_str(), 0), 0);
  const PresetFileBytes read = ReadPresetFileBytes(path.c_str());
  EXPECT_EQ(read.result, Result::kUnreadable);
  EXPECT_EQ(read.Problem(), "cannot be read (Permission denied)");
}

}  // namespace
