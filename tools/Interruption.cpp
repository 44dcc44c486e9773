#include "tools/Interruption.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>

#include "framework/files/NamedTemporaries.h"
#include "tools/CommandError.h"

namespace {

// Set from a signal handler, which may run on any of the plug-in's threads:
// a lock-free atomic is safe there and seen by the main thread.
std::atomic<int> gSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler may not take a lock");

// The handler writes a byte into this pipe, which wakes a poll on any
// thread; the byte stays, so every later wait ends at once too.
std::atomic<int> gWakeRead{-1}, gWakeWrite{-1};

// Every signal whose default would end the program midway, leaving no
// line and, on a file system without unnamed files, a temporary file.
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM};

void OnSignal(int signal) {
  const int saved = errno;
  int none = 0;
  if (!gSignal.compare_exchange_strong(none, signal, std::memory_order_relaxed)) {
    // A second signal: the program ends at once, by it, but first removes
    // the named temporary files that would stay beside the outputs.
    RemoveNamedTemporaries();
    // No core file either (a plain system call, as the rest here).
    const struct rlimit noCore = {0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signal, &fallback, nullptr);
    // Blocked while this runs: it arrives the moment the handler returns.
    ::raise(signal);
    errno = saved;
    return;
  }
  const int wake = gWakeWrite.load(std::memory_order_relaxed);
  if (wake >= 0) {
    const ssize_t ignored = ::write(wake, "!", 1);
    (void)ignored;
  }
  errno = saved;
}

// poll on fd (when >= 0) and the wake-up pipe: the number of ready files,
// or -1 when interrupted.
int PollOrInterrupted(int fd, short events, int timeout) {
  struct pollfd fds[2] = {};
  nfds_t count = 0;
  if (fd >= 0) fds[count++] = {fd, events, 0};
  const int wake = gWakeRead.load(std::memory_order_relaxed);
  if (wake >= 0) fds[count++] = {wake, POLLIN, 0};
  for (;;) {
    if (InterruptingSignal() != 0) return -1;
    const int ready = ::poll(fds, count, timeout);
    if (InterruptingSignal() != 0) return -1;
    // Any other failure is left to the read or write that follows.
    if (ready >= 0 || errno != EINTR) return ready < 0 ? 0 : ready;
  }
}

}  // namespace

void CatchInterruptions() {
  if (gWakeRead.load() < 0) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
      // Never on a closed 0, 1 or 2: standard input read, or an output
      // written, would be this pipe instead.
      for (int& fd : fds) {
        if (fd > STDERR_FILENO) continue;
        const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
        ::close(fd);
        fd = moved;
      }
      if (fds[0] >= 0 && fds[1] >= 0) {
        gWakeRead.store(fds[0]);
        gWakeWrite.store(fds[1]);
      } else {
        for (const int fd : fds) {
          if (fd >= 0) ::close(fd);
        }
      }
    }
  }
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  // Reads and writes carry on.
  action.sa_flags = SA_RESTART;
  for (const int signal : kSignals) {
    // A signal the caller set to be ignored stays ignored: nohup's hang-up,
    // the INT and QUIT a shell without job control keeps from its
    // background jobs.
    struct sigaction current {};
    if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) continue;
    sigaction(signal, &action, nullptr);
  }
  std::signal(SIGXFSZ, SIG_IGN);
}

int InterruptingSignal() { return gSignal.load(std::memory_order_relaxed); }

void StopIfInterrupted() {
  if (InterruptingSignal() != 0) throw CommandError("interrupted");
}

void EndByInterruptingSignal() {
  const int signal = InterruptingSignal();
  if (signal == 0) return;
  const struct rlimit noCore = {0, 0};
  ::setrlimit(RLIMIT_CORE, &noCore);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

bool WaitUntilReady(int fd, short events) { return PollOrInterrupted(fd, events, -1) >= 0; }

bool PauseUnlessInterrupted(int milliseconds) { return PollOrInterrupted(-1, 0, milliseconds) >= 0; }
