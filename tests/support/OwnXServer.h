#pragma once

// An Xvfb of a test's own, on a display number it picks, for a test that
// needs a display of its own (one to kill, one of another depth).
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

class OwnXServer {
 public:
  // screen: Xvfb's "WxHxDEPTH". Servers starting together can race for one
  // number and the loser exits, so a few are tried.
  explicit OwnXServer(const std::string& screen = "1280x1024x24") {
    for (int attempt = 0; attempt < 5 && mName.empty(); ++attempt) Start(screen);
  }
  ~OwnXServer() { Kill(); }
  OwnXServer(const OwnXServer&) = delete;
  OwnXServer& operator=(const OwnXServer&) = delete;

  // ":N", or empty when no server started (no Xvfb here).
  const std::string& Name() const { return mName; }
  pid_t Pid() const { return mPid; }
  void Kill() {
    if (mPid <= 0) return;
    kill(mPid, SIGKILL);
    waitpid(mPid, nullptr, 0);
    mPid = 0;
  }

 private:
  void Start(const std::string& screen) {
    int fds[2];
    if (pipe(fds) != 0) return;
    const std::string fd = std::to_string(fds[1]);
    std::vector<std::string> args = {"Xvfb", "-displayfd", fd, "-screen", "0", screen, "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const bool spawned = posix_spawnp(&mPid, "Xvfb", &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (!spawned) {
      close(fds[0]);
      mPid = 0;
      return;
    }
    // The number comes as one line once the server listens; end of file
    // means it gave up.
    std::string number;
    char c = 0;
    ssize_t got = 0;
    while ((got = read(fds[0], &c, 1)) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (!number.empty() && got == 1) {
      mName = ":" + number;
      return;
    }
    Kill();
  }

  std::string mName;
  pid_t mPid = 0;
};
