#include "tools/InputFile.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>

#include "tools/ChoiceText.h"
#include "tools/CommandError.h"
#include "tools/Interruption.h"
#include "tools/TemporaryFolders.h"

namespace {

bool IsStandardInput(const std::string& name, DashInput dash) {
  return dash == DashInput::kStandardInput && name == "-";
}

std::string Reason(int error) { return std::string(" (") + std::strerror(error) + ")"; }

// Closes a descriptor when it goes.
class OwnedDescriptor {
 public:
  explicit OwnedDescriptor(int fd) : mFd(fd) {}
  ~OwnedDescriptor() {
    if (mFd >= 0) ::close(mFd);
  }
  OwnedDescriptor(const OwnedDescriptor&) = delete;
  OwnedDescriptor& operator=(const OwnedDescriptor&) = delete;
  int Get() const { return mFd; }
  int Release() {
    const int fd = mFd;
    mFd = -1;
    return fd;
  }

 private:
  int mFd;
};

// Opened without blocking: a FIFO with no writer yet would hold open()
// where no signal can end it.
int OpenInput(const std::string& name, const std::string& shown, DashInput dash) {
  const int fd = IsStandardInput(name, dash)
                     ? ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0)
                     : ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) throw CommandError(shown + ": cannot open" + Reason(errno));
  return fd;
}

// Reads a stream to its end, handing each piece to `take`. One read per
// wake-up: standard input may be in blocking mode, and a second read
// could wait where no signal ends it.
void ReadStream(int fd, const std::string& shown, uint64_t maxBytes,
                const std::function<void(const char*, size_t)>& take) {
  uint64_t total = 0;
  char buffer[1 << 16];
  for (;;) {
    if (!WaitUntilReady(fd, POLLIN)) throw CommandError("interrupted");
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) return;
    if (n < 0) {
      if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
      throw CommandError(ReadFailure(shown, errno));
    }
    total += static_cast<uint64_t>(n);
    if (total > maxBytes) {
      throw CommandError(shown + ": too large (more than " + std::to_string(maxBytes) + " bytes)");
    }
    take(buffer, static_cast<size_t>(n));
  }
}

}  // namespace

std::string InputName(const std::string& name, DashInput dash) {
  return IsStandardInput(name, dash) ? "standard input" : name;
}

std::string ReadFailure(const std::string& name, int error) { return name + ": read failed" + Reason(error); }

InputFile::InputFile(const std::string& name, uint64_t maxStreamBytes, DashInput dash, StreamReading reading)
    : mName(InputName(name, dash)), mMaxHeld(maxStreamBytes) {
  OwnedDescriptor input(OpenInput(name, mName, dash));
  struct stat info {};
  if (::fstat(input.Get(), &info) != 0) throw CommandError(mName + ": cannot open" + Reason(errno));
  if (S_ISDIR(info.st_mode)) throw CommandError(mName + ": is a directory");
  if (S_ISREG(info.st_mode)) {
    // Standard input redirected from a file too: read from the file's
    // start, whatever was read of it before.
    mSize = static_cast<int64_t>(info.st_size);
    mModified = info.st_mtim;
    mFile = input.Release();
    return;
  }
  // The bytes go into an unnamed file among the temporary files (not into
  // memory: a stream may run to gigabytes).
  mHeldFile = OpenUnnamedTemporary(&mHeldIn);
  if (mHeldFile < 0) {
    throw CommandError(mName + ": cannot be held in a temporary file (in " + Listed(TemporaryFolders()) + ")" +
                       Reason(errno));
  }
  mStream = input.Release();
  if (reading == StreamReading::kWhole) Hold(UINT64_MAX);
}

InputFile::~InputFile() {
  if (mFile >= 0) ::close(mFile);
  if (mHeldFile >= 0) ::close(mHeldFile);
  if (mStream >= 0) ::close(mStream);
}

bool InputFile::Changed() const {
  if (mFile < 0) return false;
  struct stat info {};
  if (::fstat(mFile, &info) != 0) throw CommandError(::ReadFailure(mName, errno));
  return static_cast<int64_t>(info.st_size) != mSize || info.st_mtim.tv_sec != mModified.tv_sec ||
         info.st_mtim.tv_nsec != mModified.tv_nsec;
}

std::string InputFile::ReadFailure(int error) const {
  return IsStream() ? HoldFailure(error) : ::ReadFailure(mName, error);
}

std::string InputFile::HoldFailure(int error) const {
  return mName + ": cannot be held in a temporary file (in " + mHeldIn + ")" + Reason(error);
}

size_t InputFile::ReadSome(char* into, size_t bytes) {
  while (mStream >= 0 && bytes > 0) {
    // One read per wake-up: standard input may be in blocking mode, and a
    // second read could wait where no signal ends it.
    if (!WaitUntilReady(mStream, POLLIN)) throw CommandError("interrupted");
    const ssize_t n = ::read(mStream, into, bytes);
    if (n > 0) return static_cast<size_t>(n);
    if (n == 0) {
      ::close(mStream);
      mStream = -1;
      return 0;
    }
    if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
      throw CommandError(::ReadFailure(mName, errno));
    }
  }
  return 0;
}

uint64_t InputFile::Hold(uint64_t bytes, unsigned char* copy) {
  uint64_t held = 0;
  char buffer[1 << 16];
  while (held < bytes) {
    const size_t n = ReadSome(buffer, static_cast<size_t>(std::min<uint64_t>(sizeof buffer, bytes - held)));
    if (n == 0) break;
    if (mHeld + n > mMaxHeld) {
      throw CommandError(mName + ": too large (more than " + std::to_string(mMaxHeld) + " bytes)");
    }
    for (const char* piece = buffer; piece < buffer + n;) {
      const ssize_t w = ::write(mHeldFile, piece, static_cast<size_t>(buffer + n - piece));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) throw CommandError(HoldFailure(w < 0 ? errno : ENOSPC));
      piece += w;
    }
    if (copy) std::memcpy(copy + held, buffer, n);
    mHeld += n;
    held += n;
  }
  return held;
}

size_t InputFile::Take(void* into, size_t bytes) {
  size_t taken = 0;
  while (taken < bytes) {
    const size_t n = ReadSome(static_cast<char*>(into) + taken, bytes - taken);
    if (n == 0) break;
    taken += n;
  }
  return taken;
}

void InputFile::Drain() {
  char buffer[1 << 16];
  while (ReadSome(buffer, sizeof buffer) > 0) {
  }
}

FileIdentity InputIdentity(const std::string& name, DashInput dash) {
  if (!IsStandardInput(name, dash)) return FileIdentity::OfPath(name.c_str());
  struct stat info {};
  return ::fstat(STDIN_FILENO, &info) == 0 ? FileIdentity::Of(info) : FileIdentity{};
}

std::vector<uint8_t> ReadInputBytes(const std::string& name, uint64_t maxBytes) {
  const OwnedDescriptor input(OpenInput(name, name, DashInput::kFileName));
  struct stat info {};
  if (::fstat(input.Get(), &info) != 0) throw CommandError(name + ": cannot open" + Reason(errno));
  if (S_ISDIR(info.st_mode)) throw CommandError(name + ": is a directory");
  std::vector<uint8_t> bytes;
  const auto take = [&bytes](const char* piece, size_t count) { bytes.insert(bytes.end(), piece, piece + count); };
  // A regular file is always ready; the same loop reads it.
  ReadStream(input.Get(), name, maxBytes, take);
  return bytes;
}
