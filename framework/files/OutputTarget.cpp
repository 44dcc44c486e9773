#include "framework/files/OutputTarget.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <cstdlib>
#include <vector>

namespace {

// As many links as the system follows in one path.
constexpr int kMaxLinks = 40;

bool ReadLink(const std::string& path, std::string* target) {
  std::vector<char> buffer(PATH_MAX + 1);
  const ssize_t n = ::readlink(path.c_str(), buffer.data(), buffer.size());
  if (n < 0) return false;
  if (static_cast<size_t>(n) >= buffer.size()) {
    errno = ENAMETOOLONG;
    return false;
  }
  target->assign(buffer.data(), static_cast<size_t>(n));
  return true;
}

std::string NextInChain(const std::string& name, const std::string& link) {
  return !link.empty() && link[0] == '/' ? link : FolderPart(name) + "/" + link;
}

// Whether folder is this process's table of descriptors, however spelled
// (/dev/fd, /proc/self/fd, /proc/PID/fd, /proc/thread-self/fd): a name in
// it is a descriptor, not a file to replace.
bool IsOwnDescriptorFolder(const std::string& folder) {
  char* real = ::realpath(folder.c_str(), nullptr);
  if (!real) return false;
  const std::string resolved = real;
  std::free(real);
  const std::string process = "/proc/" + std::to_string(::getpid());
  if (resolved == process + "/fd") return true;
  // A thread's table is the process's: /proc/PID/task/TID/fd.
  const std::string task = process + "/task/";
  if (resolved.compare(0, task.size(), task) != 0 || resolved.size() < task.size() + 4) return false;
  const std::string tail = resolved.substr(task.size());
  const size_t slash = tail.find('/');
  return slash != std::string::npos && slash > 0 && tail.substr(slash) == "/fd" &&
         tail.find_first_not_of("0123456789") == slash;
}

// The descriptor a path names, directly or through links of its last part
// (/dev/stdout is a link to /proc/self/fd/1), or -1.
int OwnDescriptorOf(const std::string& path) {
  std::string name = path;
  for (int links = 0; links <= kMaxLinks; ++links) {
    const std::string last = NamePart(name);
    if (!last.empty() && last.size() <= 9 && last.find_first_not_of("0123456789") == std::string::npos &&
        IsOwnDescriptorFolder(FolderPart(name))) {
      return std::atoi(last.c_str());
    }
    struct stat entry {};
    std::string link;
    if (::lstat(name.c_str(), &entry) != 0 || !S_ISLNK(entry.st_mode) || !ReadLink(name, &link)) return -1;
    name = NextInChain(name, link);
  }
  return -1;
}

// The kernel's protected_symlinks rule for the link at name (entry its
// lstat): false when it lies in a sticky, world-writable folder and belongs
// neither to the caller nor to the folder's owner.
bool MayFollowLink(const std::string& name, const struct stat& entry) {
  if (entry.st_uid == ::geteuid()) return true;
  struct stat folder {};
  if (::stat(FolderPart(name).c_str(), &folder) != 0) return false;
  const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
  return !shared || entry.st_uid == folder.st_uid;
}

}  // namespace

std::string FolderPart(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NamePart(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool FindFileTarget(const char* path, OutputTarget* target) {
  if (!path || !*path) {
    errno = ENOENT;
    return false;
  }
  // The temporary file would go beside a folder, or into one, and only the
  // final rename would fail.
  if (path[std::strlen(path) - 1] == '/') {
    errno = EISDIR;
    return false;
  }
  return FindOutputTarget(path, target);
}

bool FindOutputTarget(const std::string& path, OutputTarget* target) {
  *target = OutputTarget{};
  target->path = path;
  const int descriptor = OwnDescriptorOf(path);
  if (descriptor >= 0) {
    target->kind = OutputTarget::Kind::kDescriptor;
    target->descriptor = descriptor;
    struct stat info {};
    if (::fstat(descriptor, &info) == 0) target->identity = FileIdentity::Of(info);
    return true;
  }
  struct stat info {};
  const bool exists = ::stat(path.c_str(), &info) == 0;
  if (!exists && errno != ENOENT) return false;
  if (exists) {
    target->identity = FileIdentity::Of(info);
    if (S_ISDIR(info.st_mode)) {
      target->kind = OutputTarget::Kind::kFolder;
      return true;
    }
    if (S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode)) {
      // Opened by the path as given, which reaches it through any link.
      target->kind = OutputTarget::Kind::kStream;
      return true;
    }
    if (!S_ISREG(info.st_mode)) {
      target->kind = OutputTarget::Kind::kOther;
      return true;
    }
  }
  // A regular file, or none yet (perhaps behind a link to nothing): follow
  // the links of the last part to the name the file has, or is to have.
  std::string name = path;
  for (int links = 0;; ++links) {
    struct stat entry {};
    if (::lstat(name.c_str(), &entry) != 0) {
      if (errno != ENOENT) return false;
      if (exists) {
        // A link the kernel follows but that names no file here (a file
        // open under a name since removed): no place for a new file.
        errno = ESTALE;
        return false;
      }
      target->kind = OutputTarget::Kind::kNewFile;
      target->path = name;
      return true;
    }
    if (!S_ISLNK(entry.st_mode)) {
      if (!exists || entry.st_dev != info.st_dev || entry.st_ino != info.st_ino) {
        // Changed while looked at, or reached by another way than its name.
        errno = ESTALE;
        return false;
      }
      target->kind = OutputTarget::Kind::kRegularFile;
      target->path = name;
      return true;
    }
    if (links == kMaxLinks) {
      errno = ELOOP;
      return false;
    }
    if (!MayFollowLink(name, entry)) {
      target->refusedLink = name;
      errno = EACCES;
      return false;
    }
    std::string link;
    if (!ReadLink(name, &link)) return false;
    name = NextInChain(name, link);
  }
}
