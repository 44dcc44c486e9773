/*
 * Reads a preset file whole into memory, refusing anything but a regular file of at most
 * kMaxPresetFileBytes. The path is checked with stat before the open and the descriptor with fstat
 * after it, both through Refuses, and the bytes are then read in 4096-byte blocks. Every outcome
 * comes back as a PresetFileBytes value whose Result tells read, missing, refused kind, too large
 * or a system error, and Problem turns that into message text.
 */
#include "framework/PresetFileBytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

const char* KindOf(mode_t mode) {
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a file";
}

PresetFileBytes Failed(PresetFileBytes::Result result, int error = 0, const char* kind = "") {
  PresetFileBytes read;
  read.result = result;
  read.error = error;
  read.kind = kind;
  return read;
}

PresetFileBytes FromErrno(int error) {
  // A missing file or a path through a non-folder counts as missing with no error code kept; any
  // other errno makes the file unreadable.
  return error == ENOENT || error == ENOTDIR ? Failed(PresetFileBytes::Result::kMissing)
                                             : Failed(PresetFileBytes::Result::kUnreadable, error);
}

// What the path or the descriptor shows refuses it, or nothing does.
bool Refuses(const struct stat& info, PresetFileBytes* refusal) {
  if (!S_ISREG(info.st_mode)) {
    *refusal = Failed(PresetFileBytes::Result::kNotRegularFile, 0, KindOf(info.st_mode));
    return true;
  }
  if (info.st_size > static_cast<off_t>(kMaxPresetFileBytes)) {
    *refusal = Failed(PresetFileBytes::Result::kTooLarge);
    return true;
  }
  return false;
}

}  // namespace

std::string PresetFileBytes::Problem() const {
  switch (result) {
    case Result::kRead:
    case Result::kMissing: return "";
    case Result::kNotRegularFile: return kind + ", not a regular file";
    // The cap in whole MiB: 1 << 20 bytes shifted right by 20 gives "larger than 1 MiB".
    case Result::kTooLarge: return "larger than " + std::to_string(kMaxPresetFileBytes >> 20) + " MiB";
    case Result::kUnreadable: return std::string("cannot be read (") + std::strerror(error) + ")";
  }
  return "";
}

PresetFileBytes ReadPresetFileBytes(const char* path) {
  if (!path || !*path) return Failed(PresetFileBytes::Result::kMissing);
  // Looked at before the open, so a FIFO or a device is never opened at all
  // (opening some devices does something); checked again by the descriptor.
  struct stat info {};
  if (::stat(path, &info) != 0) return FromErrno(errno);
  PresetFileBytes refusal;
  if (Refuses(info, &refusal)) return refusal;
  const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return FromErrno(errno);
  if (::fstat(fd, &info) != 0 || Refuses(info, &refusal)) {
    // errno is taken before close can change it; when fstat itself failed, refusal is still
    // kMissing, so the errno result is returned instead of the refusal.
    const int error = errno;
    ::close(fd);
    return refusal.result != PresetFileBytes::Result::kMissing ? refusal : FromErrno(error);
  }
  PresetFileBytes read;
  read.result = PresetFileBytes::Result::kRead;
  // One byte past the cap tells a file that grew since the look.
  char block[4096];
  for (;;) {
    const ssize_t n = ::read(fd, block, sizeof block);
    // A read cut short by a signal is retried; any other failure replaces the bytes gathered so
    // far with an unreadable result.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      read = Failed(PresetFileBytes::Result::kUnreadable, errno);
      break;
    }
    if (n == 0) break;
    // Checked before appending, so the bytes never exceed the cap, and a file of exactly
    // kMaxPresetFileBytes is still read.
    if (read.bytes.size() + static_cast<size_t>(n) > kMaxPresetFileBytes) {
      read = Failed(PresetFileBytes::Result::kTooLarge);
      break;
    }
    read.bytes.append(block, static_cast<size_t>(n));
  }
  ::close(fd);
  return read;
}
