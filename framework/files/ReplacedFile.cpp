#include "framework/files/ReplacedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "framework/files/NamedTemporaries.h"
#include "framework/files/OutputTarget.h"

namespace {

// As many fresh names as are tried before giving up on a folder.
constexpr int kNameAttempts = 100;

std::atomic<bool> gUnnamedFiles{true};

// An unnamed file gets its name only through /proc: linking its descriptor
// itself (AT_EMPTY_PATH) takes a privilege that even root often lacks (in a
// container), and would fail only at Commit, after all the work.
bool HaveProcDescriptors() {
  static const bool have = ::access("/proc/self/fd", X_OK) == 0;
  return have;
}

bool LinkDescriptor(int fd, int folder, const char* name) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  return ::linkat(AT_FDCWD, self.c_str(), folder, name, AT_SYMLINK_FOLLOW) == 0;
}

}  // namespace

ReplacedFile::~ReplacedFile() { Abandon(); }

bool ReplacedFile::Open(const char* path) {
  Abandon();
  OutputTarget target;
  return FindFileTarget(path, &target) && Open(target);
}

bool ReplacedFile::Open(const OutputTarget& target) {
  Abandon();
  switch (target.kind) {
    case OutputTarget::Kind::kNewFile:
    case OutputTarget::Kind::kRegularFile: break;
    case OutputTarget::Kind::kFolder: errno = EISDIR; return false;
    default: errno = EINVAL; return false;
  }
  if (!mTarget.Open(target.path)) return false;
  mFinished = false;
  mFailed = false;
  // A new file gets 0666 less the umask, as any new file does; a
  // replacement stays private until Finish gives it the replaced file's mode.
  mMode = target.kind == OutputTarget::Kind::kRegularFile ? 0600 : 0666;
  if (OpenUnnamedBeside()) return true;
  // A named file is made only when there is something to write, so a run
  // that waits long first (edit's session) leaves no empty file about;
  // whether it could be made is asked now.
  if (::faccessat(mTarget.Folder(), ".", W_OK | X_OK, AT_EACCESS) != 0) {
    const int error = errno;
    mTarget.Close();
    errno = error;
    return false;
  }
  mNamedPending = true;
  return true;
}

bool ReplacedFile::OpenWriter(int fd) {
  mFile = fdopen(fd, "wb");
  if (!mFile) return false;
  mBuffer.Attach(mFile);
  return true;
}

bool ReplacedFile::OpenUnnamedBeside() {
  if (!gUnnamedFiles.load(std::memory_order_relaxed) || !HaveProcDescriptors()) return false;
  // Fails where the file system has no unnamed files (EOPNOTSUPP, or
  // EISDIR from a kernel without them): the named way then.
  const int fd = ::openat(mTarget.Folder(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mMode);
  if (fd < 0) return false;
  // The writer's stream has a descriptor of its own, whose close Finish
  // checks; this one keeps the file until it is linked in.
  const int writing = ::dup(fd);
  if (writing < 0 || !OpenWriter(writing)) {
    if (writing >= 0) ::close(writing);
    ::close(fd);
    return false;
  }
  mUnnamed = fd;
  return true;
}

void ReplacedFile::NameTemporary(const std::string& name) {
  mTempName = name;
  mTempSlot = RememberNamedTemporary(mTarget.Folder(), name);
}

void ReplacedFile::ForgetTemporaryName() {
  ForgetNamedTemporary(mTempSlot);
  mTempSlot = -1;
  mTempName.clear();
}

bool ReplacedFile::MakeNamedBeside() {
  mNamedPending = false;
  // O_EXCL on a fresh name: never write through a file or link someone else
  // put there.
  int fd = -1;
  std::string name;
  for (int attempt = 0; attempt < kNameAttempts && fd < 0; ++attempt) {
    name = mTarget.FreshName("tmp");
    fd = ::openat(mTarget.Folder(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mMode);
    if (fd < 0 && errno != EEXIST) break;
  }
  // The last name tried is someone else's, or none, unless it was made here.
  if (fd >= 0) NameTemporary(name);
  if (fd < 0 || !OpenWriter(fd)) {
    const int error = errno;
    if (fd >= 0) ::close(fd);
    errno = error;
    return Fail();
  }
  return true;
}

FILE* ReplacedFile::File() {
  if (mNamedPending && !MakeNamedBeside()) return nullptr;
  return mFile;
}

bool ReplacedFile::Write(const void* bytes, size_t count) {
  if (!File() || mFailed) return false;
  if (count == 0) return true;
  if (std::fwrite(bytes, 1, count, mFile) != count) mFailed = true;
  return !mFailed;
}

void ReplacedFile::KeepReplacedOwnerAndMode() {
  struct stat old {};
  if (::fstatat(mTarget.Folder(), mTarget.Name().c_str(), &old, AT_SYMLINK_NOFOLLOW) != 0 ||
      !S_ISREG(old.st_mode)) {
    return;
  }
  const int fd = fileno(mFile);
  // Only root may give a file away; others keep the group where they
  // belong to it. The owner first: a change of owner clears set-ID bits.
  const bool root = ::geteuid() == 0;
  const int owned = ::fchown(fd, root ? old.st_uid : static_cast<uid_t>(-1), old.st_gid);
  (void)owned;  // what was kept is read back below
  struct stat now {};
  const bool sameOwner = ::fstat(fd, &now) == 0 && now.st_uid == old.st_uid && now.st_gid == old.st_gid;
  // Set-ID bits never pass to a file of another owner or group. A file
  // system that keeps no modes leaves the temporary file's private 0600.
  const int moded = ::fchmod(fd, old.st_mode & (sameOwner ? 07777 : 01777));
  (void)moded;
}

bool ReplacedFile::Finish() {
  if (!File()) return false;
  KeepReplacedOwnerAndMode();
  bool ok = !mFailed && std::fflush(mFile) == 0 && fsync(fileno(mFile)) == 0;
  const bool closed = std::fclose(mFile) == 0;
  mFile = nullptr;
  ok = ok && closed;
  if (!ok) return Fail();
  mFinished = true;
  return true;
}

bool ReplacedFile::Fail() {
  const int error = errno;
  Abandon();
  errno = error;
  return false;
}

bool ReplacedFile::LinkUnnamedBeside() {
  // Linked under a fresh name, then renamed over the target: a link cannot
  // replace a file, and the rename is the one step that shows the new file.
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string name = mTarget.FreshName("tmp");
    if (LinkDescriptor(mUnnamed, mTarget.Folder(), name.c_str())) {
      NameTemporary(name);
      return true;
    }
    if (errno != EEXIST) break;
  }
  return false;
}

bool ReplacedFile::Commit() {
  if (!mFinished) return false;
  if (mUnnamed >= 0 && !LinkUnnamedBeside()) return Fail();
  if (mTempName.empty()) return false;
  if (::renameat(mTarget.Folder(), mTempName.c_str(), mTarget.Folder(), mTarget.Name().c_str()) != 0) return Fail();
  ForgetTemporaryName();
  Abandon();
  return true;
}

void ReplacedFile::Abandon() {
  if (mFile) std::fclose(mFile);
  mFile = nullptr;
  mNamedPending = false;
  // An unnamed file goes with its last descriptor.
  if (mUnnamed >= 0) ::close(mUnnamed);
  mUnnamed = -1;
  if (!mTempName.empty()) ::unlinkat(mTarget.Folder(), mTempName.c_str(), 0);
  ForgetTemporaryName();
  mTarget.Close();
  mFinished = false;
}

bool ReplacedFile::WriteWhole(const char* path, const void* bytes, size_t count) {
  ReplacedFile file;
  return file.Open(path) && file.Write(bytes, count) && file.Finish() && file.Commit();
}

void ReplacedFile::UseUnnamedFiles(bool use) { gUnnamedFiles.store(use, std::memory_order_relaxed); }
