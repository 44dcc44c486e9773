#include "tools/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "tools/OutputTarget.h"
#include "tools/StartingDescriptors.h"
#include "tools/StreamOutput.h"
#include "tools/TemporaryFolders.h"

namespace {

// As many fresh names as are tried before giving up on a folder.
constexpr int kNameAttempts = 100;

std::atomic<bool> gUnnamedFiles{true};

bool IsOpenForWriting(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  return flags != -1 && (flags & O_ACCMODE) != O_RDONLY;
}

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

AtomicFile::~AtomicFile() { Abandon(); }

bool AtomicFile::Open(const char* path) {
  Abandon();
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
  OutputTarget target;
  if (!FindOutputTarget(path, &target)) return false;
  bool opened = false;
  switch (target.kind) {
    case OutputTarget::Kind::kFolder: errno = EISDIR; return false;
    case OutputTarget::Kind::kOther: errno = EINVAL; return false;
    case OutputTarget::Kind::kStream:
      opened = OpenUnnamed();
      if (opened) mStreamPath = target.path;
      break;
    case OutputTarget::Kind::kDescriptor:
      if (!WasGivenDescriptor(target.descriptor) || !IsOpenForWriting(target.descriptor)) {
        errno = EBADF;
        return false;
      }
      opened = OpenUnnamed();
      if (opened) mDescriptor = target.descriptor;
      break;
    case OutputTarget::Kind::kNewFile:
    case OutputTarget::Kind::kRegularFile:
      opened = OpenBeside(target.path, target.kind == OutputTarget::Kind::kRegularFile);
      break;
  }
  if (!opened) return false;
  mFinished = false;
  mFailed = false;
  return true;
}

bool AtomicFile::OpenBeside(const std::string& target, bool replacing) {
  if (!mTarget.Open(target)) return false;
  // A new file gets 0666 less the umask, as any new file does; a
  // replacement stays private until Finish gives it the replaced file's mode.
  mMode = replacing ? 0600 : 0666;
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

bool AtomicFile::OpenUnnamedBeside() {
  if (!gUnnamedFiles.load(std::memory_order_relaxed) || !HaveProcDescriptors()) return false;
  // Fails where the file system has no unnamed files (EOPNOTSUPP, or
  // EISDIR from a kernel without them): the named way then.
  const int fd = ::openat(mTarget.Folder(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mMode);
  if (fd < 0) return false;
  // The writer's stream has a descriptor of its own, whose close Finish
  // checks; this one keeps the file until it is linked in.
  const int writing = ::dup(fd);
  mFile = writing >= 0 ? fdopen(writing, "wb") : nullptr;
  if (!mFile) {
    if (writing >= 0) ::close(writing);
    ::close(fd);
    return false;
  }
  mUnnamed = fd;
  return true;
}

bool AtomicFile::MakeNamedBeside() {
  mNamedPending = false;
  // O_EXCL on a fresh name: never write through a file or link someone else
  // put there.
  int fd = -1;
  for (int attempt = 0; attempt < kNameAttempts && fd < 0; ++attempt) {
    mTempName = mTarget.FreshName("tmp");
    fd = ::openat(mTarget.Folder(), mTempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mMode);
    if (fd < 0 && errno != EEXIST) break;
  }
  // The last name tried is someone else's, or none, unless it was made here.
  if (fd < 0) mTempName.clear();
  if (fd >= 0) mFile = fdopen(fd, "wb");
  if (!mFile) {
    const int error = errno;
    if (fd >= 0) ::close(fd);
    errno = error;
    return Fail();
  }
  return true;
}

FILE* AtomicFile::File() {
  if (mNamedPending && !MakeNamedBeside()) return nullptr;
  return mFile;
}

bool AtomicFile::OpenUnnamed() {
  int fd = -1;
  for (const std::string& folder : TemporaryFolders()) {
    fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) break;
    // A file system without unnamed files: a named one, removed at once.
    std::string name = folder + "/brimlow-XXXXXX";
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) continue;
    ::unlink(name.c_str());
    break;
  }
  if (fd < 0) return false;
  // The writer's stream has a descriptor of its own; both share one offset.
  const int writing = ::dup(fd);
  mFile = writing >= 0 ? fdopen(writing, "wb") : nullptr;
  if (!mFile) {
    const int error = errno;
    if (writing >= 0) ::close(writing);
    ::close(fd);
    errno = error;
    return false;
  }
  mStreamCopy = fd;
  return true;
}

bool AtomicFile::Write(const void* bytes, size_t count) {
  if (!File() || mFailed) return false;
  if (count == 0) return true;
  if (std::fwrite(bytes, 1, count, mFile) != count) mFailed = true;
  return !mFailed;
}

void AtomicFile::KeepReplacedOwnerAndMode() {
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

bool AtomicFile::Finish() {
  if (!File()) return false;
  if (!IsStream()) KeepReplacedOwnerAndMode();
  // A stream's copy is read back at once: it need not reach the disk.
  bool ok = !mFailed && std::fflush(mFile) == 0 && (IsStream() || fsync(fileno(mFile)) == 0);
  const bool closed = std::fclose(mFile) == 0;
  mFile = nullptr;
  ok = ok && closed;
  if (!ok) return Fail();
  mFinished = true;
  return true;
}

bool AtomicFile::Fail() {
  const int error = errno;
  Abandon();
  errno = error;
  return false;
}

bool AtomicFile::LinkUnnamedBeside() {
  // Linked under a fresh name, then renamed over the target: a link cannot
  // replace a file, and the rename is the one step that shows the new file.
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    mTempName = mTarget.FreshName("tmp");
    if (LinkDescriptor(mUnnamed, mTarget.Folder(), mTempName.c_str())) return true;
    if (errno != EEXIST) break;
  }
  mTempName.clear();
  return false;
}

bool AtomicFile::Commit() {
  if (!mFinished) return false;
  if (IsStream()) {
    const bool written =
        mDescriptor >= 0 ? CopyToDescriptor(mStreamCopy, mDescriptor) : CopyToStream(mStreamCopy, mStreamPath);
    const int error = errno;
    Abandon();
    errno = error;
    return written;
  }
  if (mUnnamed >= 0 && !LinkUnnamedBeside()) return Fail();
  if (mTempName.empty()) return false;
  if (::renameat(mTarget.Folder(), mTempName.c_str(), mTarget.Folder(), mTarget.Name().c_str()) != 0) return Fail();
  mTempName.clear();
  Abandon();
  return true;
}

void AtomicFile::Abandon() {
  if (mFile) std::fclose(mFile);
  mFile = nullptr;
  mNamedPending = false;
  // An unnamed file goes with its last descriptor.
  if (mUnnamed >= 0) ::close(mUnnamed);
  mUnnamed = -1;
  if (!mTempName.empty()) ::unlinkat(mTarget.Folder(), mTempName.c_str(), 0);
  mTempName.clear();
  mTarget.Close();
  if (mStreamCopy >= 0) ::close(mStreamCopy);
  mStreamCopy = -1;
  mStreamPath.clear();
  mDescriptor = -1;
  mFinished = false;
}

bool AtomicFile::WriteWhole(const char* path, const void* bytes, size_t count) {
  AtomicFile file;
  return file.Open(path) && file.Write(bytes, count) && file.Finish() && file.Commit();
}

void AtomicFile::UseUnnamedFiles(bool use) { gUnnamedFiles.store(use, std::memory_order_relaxed); }
