#pragma once

// Runs one of the build's programs as a user would, for the tests that
// check what it prints, its exit code and the files it leaves.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/ScratchFolder.h"

extern char** environ;

struct RunResult {
  int exitCode = -1;  // -1 when the program did not exit normally
  std::string out, err;
};

inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// This process's environment for the program. Under the leak checker the
// program would add its tally of suppressed library leaks (fontconfig's,
// once a font is made) to standard error, which is the program's to fill.
inline std::vector<std::string> ProgramEnvironment() {
  std::vector<std::string> env;
  std::string lsan = "LSAN_OPTIONS=print_suppressions=0";
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    if (entry.rfind("LSAN_OPTIONS=", 0) == 0) lsan = entry + ":print_suppressions=0";
    else env.push_back(entry);
  }
  env.push_back(lsan);
  return env;
}

// The standard descriptors a program is started with, and any more: each
// of the test's descriptors given to the program under a number, or that
// number left closed.
struct ProgramDescriptors {
  int in = -1;   // -1: /dev/null
  int out = -1;  // -1: the file outPath
  int err = -1;  // -1: the file errPath
  std::vector<std::pair<int, int>> given;  // {the test's descriptor, the program's number}
  std::vector<int> closed;                 // the program's numbers left closed (0 to 2 included)
  // Signals the program starts with ignored, as nohup leaves the hang-up
  // and a shell without job control leaves INT and QUIT to a background job.
  std::vector<int> ignored;
};

// Starts `program` in `cwd` as a shell would: descriptors as described, and
// every signal's action the default (the test may ignore SIGPIPE; a shell
// would not pass that on) but those fds.ignored. The process id, or -1 when
// it could not start.
inline pid_t SpawnProgramWith(const std::string& program, const std::vector<std::string>& args, const std::string& cwd,
                              const std::string& outPath, const std::string& errPath, const ProgramDescriptors& fds) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (fds.in >= 0) {
    posix_spawn_file_actions_adddup2(&actions, fds.in, STDIN_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  }
  if (fds.out >= 0) {
    posix_spawn_file_actions_adddup2(&actions, fds.out, STDOUT_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  }
  if (fds.err >= 0) {
    posix_spawn_file_actions_adddup2(&actions, fds.err, STDERR_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  }
  for (const auto& [from, to] : fds.given) posix_spawn_file_actions_adddup2(&actions, from, to);
  for (const int fd : fds.closed) posix_spawn_file_actions_addclose(&actions, fd);
  posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  std::vector<std::string> argvStrings = {program};
  argvStrings.insert(argvStrings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argvStrings) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> envStrings = ProgramEnvironment();
  std::vector<char*> env;
  for (std::string& e : envStrings) env.push_back(e.data());
  env.push_back(nullptr);
  // The program starts with no signal blocked and every signal's action the
  // default, as a shell starts it, whatever an earlier case of the same test
  // process ignored or blocked.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, defaults;
  sigemptyset(&none);
  sigfillset(&defaults);
  // An ignored signal passes to the program only from this process, which
  // ignores it while the program starts.
  std::vector<std::pair<int, struct sigaction>> saved;
  for (const int signal : fds.ignored) {
    sigdelset(&defaults, signal);
    struct sigaction ignore {}, old {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    if (sigaction(signal, &ignore, &old) == 0) saved.emplace_back(signal, old);
  }
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), env.data());
  for (const auto& [signal, old] : saved) sigaction(signal, &old, nullptr);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return spawned == 0 ? pid : -1;
}

// Starts `program` in `cwd` with no input (or standard input from inFd),
// its standard output and error in the files named; the process id, or -1
// when it could not start.
inline pid_t SpawnProgram(const std::string& program, const std::vector<std::string>& args, const std::string& cwd,
                          const std::string& outPath, const std::string& errPath, int inFd = -1) {
  ProgramDescriptors fds;
  fds.in = inFd;
  return SpawnProgramWith(program, args, cwd, outPath, errPath, fds);
}

// How a started program ended, and what it left in its capture files.
struct ProgramEnd {
  bool ended = false;  // false: still running at the deadline, then killed
  int status = 0;
  std::string out, err;
  bool Exited(int code) const { return ended && WIFEXITED(status) && WEXITSTATUS(status) == code; }
  bool KilledBy(int signal) const { return ended && WIFSIGNALED(status) && WTERMSIG(status) == signal; }
  // -1 when it did not exit normally
  int ExitCode() const { return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1; }
};

// Waits up to `seconds` for the process (a deadline for a program that
// would hang, not a measurement); one still running then is killed.
inline ProgramEnd WaitForProgram(pid_t pid, const std::string& outPath, const std::string& errPath, double seconds) {
  ProgramEnd e;
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!e.ended) {
    if (waitpid(pid, &e.status, WNOHANG) == pid) {
      e.ended = true;
    } else if (std::chrono::steady_clock::now() > until) {
      kill(pid, SIGKILL);
      waitpid(pid, &e.status, 0);
      break;
    } else {
      usleep(2000);
    }
  }
  e.out = ReadText(outPath);
  e.err = ReadText(errPath);
  return e;
}

// The same, for a program whose output went to the files "stdout" and
// "stderr" of `capture`.
inline ProgramEnd WaitForProgram(pid_t pid, const ScratchFolder& capture, double seconds) {
  return WaitForProgram(pid, capture.PathOf("stdout"), capture.PathOf("stderr"), seconds);
}

// Runs `program` in `cwd`, descriptors as described, with its output in
// files of a folder of its own, and waits for it up to `seconds`.
inline ProgramEnd RunProgramFor(const std::string& program, const std::vector<std::string>& args,
                                const std::string& cwd, double seconds, const ProgramDescriptors& fds = {}) {
  ScratchFolder capture;
  const pid_t pid = SpawnProgramWith(program, args, cwd, capture.PathOf("stdout"), capture.PathOf("stderr"), fds);
  if (pid <= 0) return {};
  return WaitForProgram(pid, capture, seconds);
}

// Whether `signal` is in one of the signal sets the kernel lists for the
// process in its status ("SigCgt:" caught, "SigIgn:" ignored, "ShdPnd:"
// pending), as bit signal - 1.
inline bool StatusSignalSetHas(pid_t pid, const std::string& field, int signal) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(field, 0) == 0) {
      return ((std::stoull(line.substr(field.size()), nullptr, 16) >> (signal - 1)) & 1) != 0;
    }
  }
  return false;
}

// Whether the process has a handler of its own for `signal`.
inline bool CatchesSignal(pid_t pid, int signal) { return StatusSignalSetHas(pid, "SigCgt:", signal); }

// Runs `program` in `cwd` with no input and its output in files of a
// folder of its own.
inline RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                            const std::string& cwd) {
  ScratchFolder capture;
  const std::string outPath = capture.PathOf("stdout"), errPath = capture.PathOf("stderr");
  RunResult result;
  const pid_t pid = SpawnProgram(program, args, cwd, outPath, errPath);
  int status = 0;
  if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  result.out = ReadText(outPath);
  result.err = ReadText(errPath);
  return result;
}
