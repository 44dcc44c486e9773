#include "tools/Interruption.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/ScratchFolder.h"
#include "tools/AtomicFile.h"

namespace {

// The program's stand-in, forked: two outputs are being written, each to
// a named temporary file, when the signal comes twice. 0 when it ended by
// the signal and left nothing in the folder.
int RunInterruptedTwice(int signal) {
  ScratchFolder folder;
  const pid_t pid = fork();
  if (pid == 0) {
    CatchInterruptions();
    AtomicFile::UseUnnamedFiles(false);
    AtomicFile out, state;
    const bool written = out.Open(folder.PathOf("out.wav").c_str()) && out.Write("RIFF", 4) &&
                         state.Open(folder.PathOf("s.state").c_str()) && state.Write("state", 5);
    if (!written || folder.FileCount() != 2) std::_Exit(3);
    raise(signal);  // marks the run interrupted
    raise(signal);  // ends it
    std::_Exit(4);
  }
  int status = 0;
  const bool ended = pid > 0 && waitpid(pid, &status, 0) == pid;
  const bool bySignal = ended && WIFSIGNALED(status) && WTERMSIG(status) == signal;
  std::fprintf(stderr, "status %d; files left: %zu\n", status, folder.FileCount());
  return bySignal && folder.FileCount() == 0 ? 0 : 1;
}

// Where the folder has no unnamed files, an output's temporary file stands
// beside it under a name while it is written. A second Ctrl-C (or TERM)
// soon after the first ends the program at once; it must take that file
// with it. In a process of its own: the handlers and the signal's mark
// stay there.
TEST(InterruptionDeathTest, ASecondSignalRemovesTheNamedTemporaryFiles) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const int signal : {SIGINT, SIGTERM}) {
    EXPECT_EXIT(std::_Exit(RunInterruptedTwice(signal)), ::testing::ExitedWithCode(0), "files left: 0")
        << strsignal(signal);
  }
}

}  // namespace
