/*
 * Lists the folders to try for temporary files, $TMPDIR and then /tmp, and opens an unnamed file
 * in the first folder that takes one.
 */
#include "tools/TemporaryFolders.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

std::vector<std::string> TemporaryFolders() {
  const std::string fallback = "/tmp";
  std::vector<std::string> folders;
  const char* set = std::getenv("TMPDIR");
  std::string chosen = set ? set : "";
  while (chosen.size() > 1 && chosen.back() == '/') chosen.pop_back();
  if (!chosen.empty() && chosen != fallback) folders.push_back(chosen);
  folders.push_back(fallback);
  return folders;
}

int OpenUnnamedTemporary(std::string* folder) {
  for (const std::string& tried : TemporaryFolders()) {
    int fd = ::open(tried.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0) {
      std::string name = tried + "/brimlow-XXXXXX";
      fd = ::mkostemp(name.data(), O_CLOEXEC);
      // mkostemp fills in the X's in place; a folder that refuses both ways is skipped.
      if (fd < 0) continue;
      ::unlink(name.c_str());
    }
    if (folder) *folder = tried;
    return fd;
  }
  return -1;
}
