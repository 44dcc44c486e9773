#include "tools/TemporaryFolders.h"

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
