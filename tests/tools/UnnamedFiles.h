#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <string>

// Whether files written into folder take the unnamed way until they are put
// in place: the file system must have unnamed files, and /proc must be there
// to name them. Elsewhere a temporary file shows in the folder while it is
// written, and one that a SIGKILL cut short stays.
inline bool HasUnnamedFiles(const std::string& folder) {
  if (::access("/proc/self/fd", X_OK) != 0) return false;
  const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}
