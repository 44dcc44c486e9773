#include "tools/StartingDescriptors.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

bool gTaken = false;
// Sorted; written once at start, before any other thread exists.
std::vector<int> gGiven;

bool IsOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

}  // namespace

void TakeStartingDescriptors() {
  gGiven.clear();
  // Listed before anything is opened but the listing itself. Without /proc
  // nothing can name a descriptor as a file anyway: only 0 to 2 matter.
  if (DIR* folder = ::opendir("/proc/self/fd")) {
    const int own = ::dirfd(folder);
    while (const dirent* entry = ::readdir(folder)) {
      char* end = nullptr;
      const long fd = std::strtol(entry->d_name, &end, 10);
      if (*entry->d_name != '.' && *end == '\0' && fd != own) gGiven.push_back(static_cast<int>(fd));
    }
    ::closedir(folder);
  } else {
    for (int fd = 0; fd <= 2; ++fd) {
      if (IsOpen(fd)) gGiven.push_back(fd);
    }
  }
  std::sort(gGiven.begin(), gGiven.end());
  gTaken = true;
  for (int fd = 0; fd <= 2; ++fd) {
    if (IsOpen(fd)) continue;
    // The lowest free number is fd itself, the lower ones being open.
    const int null = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (null >= 0 && null != fd) {
      ::dup2(null, fd);
      ::close(null);
    }
  }
}

bool WasGivenDescriptor(int fd) {
  if (!IsOpen(fd)) return false;
  return !gTaken || std::binary_search(gGiven.begin(), gGiven.end(), fd);
}

std::string DescriptorName(int fd) {
  switch (fd) {
    case 0: return "standard input";
    case 1: return "standard output";
    case 2: return "standard error";
    default: return "descriptor " + std::to_string(fd);
  }
}
