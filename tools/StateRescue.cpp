/*
 * Keeps state bytes that could not reach their wanted path, under a fresh name in a fallback
 * folder. RescueName builds the name from the wanted path's last component, the time and an
 * attempt number. RescueState walks the folders in order, trying up to 50 names in each, and skips
 * any name already present. When a write fails it moves on to the next folder. RescueFolders lists
 * the data folder first, then the temporary folders.
 */
#include "tools/StateRescue.h"

#include <sys/stat.h>

#include <cerrno>
#include <ctime>

#include "tools/AtomicFile.h"
#include "tools/TemporaryFolders.h"

namespace {

std::string LocalTimeText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32] = {};
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

bool Exists(const std::string& path) {
  struct stat info {};
  // Any lstat error other than ENOENT counts as present, and a dangling symlink is found by lstat,
  // so neither is written over.
  return ::lstat(path.c_str(), &info) == 0 || errno != ENOENT;
}

}  // namespace

std::string RescueName(const std::string& wantedPath, const std::string& localTime, int attempt) {
  const size_t slash = wantedPath.find_last_of('/');
  std::string name = slash == std::string::npos ? wantedPath : wantedPath.substr(slash + 1);
  // A path ending in '/' or naming "." or ".." has no usable name, e.g. "/tmp/" becomes "edit".
  if (name.empty() || name == "." || name == "..") name = "edit";
  // A leading dot is a hidden file's, not an extension.
  const size_t dot = name.find_last_of('.');
  // ".state" alone has its dot at 0 and so no extension, giving ".state-rescued-T.state".
  const bool hasExtension = dot != std::string::npos && dot > 0;
  const std::string stem = hasExtension ? name.substr(0, dot) : name;
  const std::string extension = hasExtension ? name.substr(dot) : ".state";
  std::string rescued = stem + "-rescued-" + localTime;
  // Attempt 1 has no suffix; attempt 3 gives "mix-rescued-T-3.state".
  if (attempt > 1) rescued += "-" + std::to_string(attempt);
  return rescued + extension;
}

std::string RescueState(const std::vector<uint8_t>& bytes, const std::string& wantedPath,
                        const std::vector<std::string>& folders, const std::string& localTime) {
  // One time serves every attempt and folder, so the names differ only by their number.
  const std::string time = localTime.empty() ? LocalTimeText() : localTime;
  for (std::string folder : folders) {
    if (folder.empty()) continue;
    // Without the slash, "/tmp" and the name would run together.
    if (folder.back() != '/') folder += '/';
    for (int attempt = 1; attempt <= 50; ++attempt) {
      const std::string path = folder + RescueName(wantedPath, time, attempt);
      // Never over a file (or anything else) already there.
      if (Exists(path)) continue;
      if (AtomicFile::WriteWhole(path.c_str(), bytes.data(), bytes.size())) return path;
      // A failed write moves on to the next folder; trying another name in the same folder would
      // not help.
      break;  // this folder does not take it: the next one
    }
  }
  return "";
}

std::vector<std::string> RescueFolders(const std::string& dataFolder) {
  std::vector<std::string> folders = {dataFolder};
  for (const std::string& folder : TemporaryFolders()) folders.push_back(folder);
  return folders;
}
