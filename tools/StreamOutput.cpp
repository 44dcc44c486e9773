#include "tools/StreamOutput.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>

#include "tools/Interruption.h"

namespace {

// How often a FIFO with no reader yet is tried again: opening it without
// blocking is the only way to wait for a reader and still hear a signal.
constexpr int kReaderRetryMilliseconds = 50;

constexpr size_t kCopyBytes = 1 << 16;

// A reader that goes raises SIGPIPE, which would end the program without
// its one line: the write reports EPIPE instead while this lives.
class NoBrokenPipeSignal {
 public:
  NoBrokenPipeSignal() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    mSaved = ::sigaction(SIGPIPE, &ignore, &mOld) == 0;
  }
  ~NoBrokenPipeSignal() {
    if (mSaved) ::sigaction(SIGPIPE, &mOld, nullptr);
  }
  NoBrokenPipeSignal(const NoBrokenPipeSignal&) = delete;
  NoBrokenPipeSignal& operator=(const NoBrokenPipeSignal&) = delete;

 private:
  struct sigaction mOld {};
  bool mSaved = false;
};

int OpenForWriting(const std::string& path) {
  for (;;) {
    // Non-blocking: a FIFO with no reader fails with ENXIO at once instead
    // of holding the program in open().
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) return fd;
    if (errno == EINTR) continue;
    if (errno != ENXIO) return -1;
    if (!PauseUnlessInterrupted(kReaderRetryMilliseconds)) {
      errno = EINTR;
      return -1;
    }
  }
}

// How a descriptor is written. A blocking write to a pipe or terminal
// whose reader stalls waits where no signal ends it (the handlers restart
// calls), so such a descriptor, which is shared and keeps its mode, is
// written after poll says it has room, never more than the PIPE_BUF bytes
// that room guarantees.
struct WriteWay {
  size_t pieceBytes = kCopyBytes;
  bool waitFirst = false;
};

bool WriteAll(int fd, const char* bytes, size_t count, const WriteWay& way) {
  while (count > 0) {
    if (way.waitFirst && !WaitUntilReady(fd, POLLOUT)) {
      errno = EINTR;
      return false;
    }
    const ssize_t n = ::write(fd, bytes, std::min(count, way.pieceBytes));
    if (n > 0) {
      bytes += n;
      count -= static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return false;
    if (n == 0) {
      errno = EIO;
      return false;
    }
    if (!way.waitFirst && !WaitUntilReady(fd, POLLOUT)) {
      errno = EINTR;
      return false;
    }
  }
  return true;
}

// Copies `from` from its start; a failed read of it says so in *fromUnread.
bool CopyAll(int from, int to, const WriteWay& way, bool* fromUnread) {
  char buffer[kCopyBytes];
  for (off_t at = 0;;) {
    const ssize_t n = ::pread(from, buffer, sizeof buffer, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && fromUnread) *fromUnread = true;
    if (n <= 0) return n == 0;
    if (!WriteAll(to, buffer, static_cast<size_t>(n), way)) return false;
    at += n;
  }
}

}  // namespace

bool CopyToStream(int from, const std::string& path, bool* fromUnread) {
  if (fromUnread) *fromUnread = false;
  NoBrokenPipeSignal noSignal;
  const int to = OpenForWriting(path);
  if (to < 0) return false;
  // Opened without blocking: a full pipe says EAGAIN and is waited on.
  const bool ok = CopyAll(from, to, WriteWay{}, fromUnread);
  const int error = errno;
  // The close can report a failed write of the device's own.
  const bool closed = ::close(to) == 0;
  errno = ok ? errno : error;
  return ok && closed;
}

bool CopyToDescriptor(int from, int to, bool* fromUnread) {
  if (fromUnread) *fromUnread = false;
  NoBrokenPipeSignal noSignal;
  struct stat info {};
  const int flags = ::fcntl(to, F_GETFL);
  if (flags == -1 || ::fstat(to, &info) != 0) return false;
  WriteWay way;
  // A file's write never waits on a reader.
  if (!S_ISREG(info.st_mode) && !S_ISBLK(info.st_mode) && (flags & O_NONBLOCK) == 0) {
    way.pieceBytes = PIPE_BUF;
    way.waitFirst = true;
  }
  return CopyAll(from, to, way, fromUnread);
}
