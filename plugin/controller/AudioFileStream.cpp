/*
 * Reads a regular file with pread at a tracked position, so a seek only moves mPosition and the
 * descriptor's own offset is never used. Open and OpenDescriptor both go through Start, which
 * records ownership and takes the size from fstat. Read serves small requests from a one-block
 * buffer and reads large ones directly, and the integer helpers build their values from its bytes.
 * The last system errno stays in mError until Close.
 */
#include "plugin/controller/AudioFileStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// One read at `position`, retried when a signal interrupts it; 0 at the
// end of the file, -1 on an error.
ssize_t ReadAt(int fd, void* into, size_t bytes, int64_t position) {
  for (;;) {
    const ssize_t n = ::pread(fd, into, bytes, static_cast<off_t>(position));
    if (n >= 0 || errno != EINTR) return n;
  }
}

}  // namespace

AudioFileStream::~AudioFileStream() { Close(); }

bool AudioFileStream::Open(const char* path, AudioFileOrigin origin) {
  Close();
  // Without blocking: a FIFO would hold open() until a writer came.
  const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    mError = errno;
    return false;
  }
  return Start(fd, true, origin);
}

bool AudioFileStream::OpenDescriptor(int fd, AudioFileOrigin origin) {
  Close();
  // A descriptor passed in is not owned, so Close leaves it open for the caller.
  return fd >= 0 && Start(fd, false, origin);
}

bool AudioFileStream::Start(int fd, bool owned, AudioFileOrigin origin) {
  mFd = fd;
  mOwned = owned;
  mOrigin = origin;
  // A folder opens too; only plain files have the size the header checks
  // rely on.
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    const int error = errno;
    // errno is saved first because Close resets mError to 0 and its close call may change errno.
    Close();
    mError = error;
    return false;
  }
  // A file that is not regular is refused with mError left at 0, since no system call failed.
  if (!S_ISREG(info.st_mode) || info.st_size < 0) {
    Close();
    return false;
  }
  mSize = static_cast<int64_t>(info.st_size);
  return true;
}

void AudioFileStream::Close() {
  // Read-only: nothing can be lost at close, so its result does not matter.
  if (mFd >= 0 && mOwned) ::close(mFd);
  mFd = -1;
  mOwned = false;
  mSize = mPosition = mBufferStart = 0;
  mBufferBytes = 0;
  mError = 0;
}

bool AudioFileStream::Read(void* dst, size_t bytes) {
  if (mFd < 0) return false;
  unsigned char* out = static_cast<unsigned char*>(dst);
  while (bytes > 0) {
    const int64_t buffered = mPosition - mBufferStart;
    // The position lies inside the buffered block: copy what the block holds and loop for the
    // rest.
    if (buffered >= 0 && buffered < static_cast<int64_t>(mBufferBytes)) {
      const size_t n = std::min(bytes, mBufferBytes - static_cast<size_t>(buffered));
      std::memcpy(out, mBuffer + buffered, n);
      out += n;
      bytes -= n;
      mPosition += static_cast<int64_t>(n);
      continue;
    }
    // A request at least the buffer's size goes straight into the caller's memory, which skips a
    // copy.
    if (bytes >= sizeof mBuffer) {
      const ssize_t n = ReadAt(mFd, out, bytes, mPosition);
      if (n <= 0) return Failed(n);
      out += n;
      bytes -= static_cast<size_t>(n);
      mPosition += n;
      continue;
    }
    // A short read near the end of the file leaves mBufferBytes below the buffer size. A result of
    // 0 is end of file and returns false with mError unchanged.
    const ssize_t n = ReadAt(mFd, mBuffer, sizeof mBuffer, mPosition);
    if (n <= 0) return Failed(n);
    mBufferStart = mPosition;
    mBufferBytes = static_cast<size_t>(n);
  }
  return true;
}

bool AudioFileStream::Failed(ssize_t readResult) {
  if (readResult < 0) mError = errno;
  return false;
}

bool AudioFileStream::ReadU16LE(uint16_t* value) {
  unsigned char b[2];
  if (!Read(b, 2)) return false;
  *value = static_cast<uint16_t>(b[0] | (b[1] << 8));
  return true;
}

bool AudioFileStream::ReadU32LE(uint32_t* value) {
  unsigned char b[4];
  if (!Read(b, 4)) return false;
  *value = uint32_t{b[0]} | (uint32_t{b[1]} << 8) | (uint32_t{b[2]} << 16) | (uint32_t{b[3]} << 24);
  return true;
}

bool AudioFileStream::ReadU16BE(uint16_t* value) {
  unsigned char b[2];
  if (!Read(b, 2)) return false;
  *value = static_cast<uint16_t>((b[0] << 8) | b[1]);
  return true;
}

bool AudioFileStream::ReadU32BE(uint32_t* value) {
  unsigned char b[4];
  if (!Read(b, 4)) return false;
  *value = (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | uint32_t{b[3]};
  return true;
}

bool AudioFileStream::SeekTo(int64_t position) {
  // A seek to exactly mSize is allowed, and the next read then fails as end of file. The buffer is
  // kept, so a seek back inside it needs no new read.
  if (mFd < 0 || position < 0 || position > mSize) return false;
  mPosition = position;
  return true;
}
