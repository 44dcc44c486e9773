#include "tools/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "tools/OutputTarget.h"
#include "tools/StartingDescriptors.h"
#include "tools/StreamOutput.h"

namespace {

// As many fresh names as are tried before giving up on a folder.
constexpr int kNameAttempts = 100;

// The folder for a stream's bytes until they are written through.
std::string TemporaryFolder() {
  const char* folder = std::getenv("TMPDIR");
  return folder && *folder ? folder : "/tmp";
}

bool IsOpenForWriting(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  return flags != -1 && (flags & O_ACCMODE) != O_RDONLY;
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
  // O_EXCL on a fresh name: never write through a file or link someone else
  // put there. A new file gets 0666 less the umask, as any new file does; a
  // replacement stays private until Finish gives it the replaced file's mode.
  const mode_t mode = replacing ? 0600 : 0666;
  int fd = -1;
  for (int attempt = 0; attempt < kNameAttempts && fd < 0; ++attempt) {
    mTempName = mTarget.FreshName("tmp");
    fd = ::openat(mTarget.Folder(), mTempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd >= 0) mFile = fdopen(fd, "wb");
  if (!mFile) {
    const int error = errno;
    if (fd >= 0) {
      ::close(fd);
      ::unlinkat(mTarget.Folder(), mTempName.c_str(), 0);
    }
    mTempName.clear();
    mTarget.Close();
    errno = error;
    return false;
  }
  return true;
}

bool AtomicFile::OpenUnnamed() {
  const std::string folder = TemporaryFolder();
  int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0) {
    // A file system without unnamed files: a named one, removed at once.
    std::string name = folder + "/brimlow-XXXXXX";
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return false;
    ::unlink(name.c_str());
  }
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
  if (!mFile || mFailed) return false;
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
  if (!mFile) return false;
  if (!IsStream()) KeepReplacedOwnerAndMode();
  // A stream's copy is read back at once: it need not reach the disk.
  bool ok = !mFailed && std::fflush(mFile) == 0 && (IsStream() || fsync(fileno(mFile)) == 0);
  const bool closed = std::fclose(mFile) == 0;
  mFile = nullptr;
  ok = ok && closed;
  if (!ok) {
    const int error = errno;
    Abandon();
    errno = error;
    return false;
  }
  mFinished = true;
  return true;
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
  if (mTempName.empty()) return false;
  if (::renameat(mTarget.Folder(), mTempName.c_str(), mTarget.Folder(), mTarget.Name().c_str()) != 0) {
    const int error = errno;
    Abandon();
    errno = error;
    return false;
  }
  mTempName.clear();
  mTarget.Close();
  mFinished = false;
  return true;
}

void AtomicFile::Abandon() {
  if (mFile) std::fclose(mFile);
  mFile = nullptr;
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
