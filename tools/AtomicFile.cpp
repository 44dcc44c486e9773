/*
 * Opens an output target named by a path and keeps what is written away from it until Commit. New
 * and regular files go to the ReplacedFile member. Stream and descriptor targets are written into
 * an unnamed temporary file, which Commit copies to the stream path or to the descriptor. The
 * order of calls is Open, Write, Finish, Commit; Abandon, which the destructor also calls, drops
 * the work at any step.
 */
#include "tools/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "framework/files/OutputTarget.h"
#include "tools/StartingDescriptors.h"
#include "tools/StreamOutput.h"
#include "tools/TemporaryFolders.h"

namespace {

bool IsOpenForWriting(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  // The descriptor passes if it is open write-only or read-write.
  return flags != -1 && (flags & O_ACCMODE) != O_RDONLY;
}

}  // namespace

AtomicFile::~AtomicFile() { Abandon(); }

bool AtomicFile::Open(const char* path) {
  // A new Open first drops whatever an earlier one left open.
  Abandon();
  mHeldIn.clear();
  mHeldCopyUnread = false;
  OutputTarget target;
  if (!FindFileTarget(path, &target)) return false;
  bool opened = false;
  switch (target.kind) {
    case OutputTarget::Kind::kFolder: errno = EISDIR; return false;
    case OutputTarget::Kind::kOther: errno = EINVAL; return false;
    case OutputTarget::Kind::kStream:
      opened = OpenUnnamed();
      if (opened) mStreamPath = target.path;
      break;
    case OutputTarget::Kind::kDescriptor:
      // A descriptor target is refused with EBADF unless WasGivenDescriptor accepts it and it is
      // open for writing.
      if (!WasGivenDescriptor(target.descriptor) || !IsOpenForWriting(target.descriptor)) {
        errno = EBADF;
        return false;
      }
      opened = OpenUnnamed();
      if (opened) mDescriptor = target.descriptor;
      break;
    case OutputTarget::Kind::kNewFile:
    case OutputTarget::Kind::kRegularFile: opened = mReplaced.Open(target); break;
  }
  if (!opened) return false;
  mFinished = false;
  mFailed = false;
  return true;
}

bool AtomicFile::OpenUnnamed() {
  const int fd = OpenUnnamedTemporary(&mHeldIn);
  if (fd < 0) return false;
  // The writer's stream has a descriptor of its own; both share one offset.
  const int writing = ::dup(fd);
  mFile = writing >= 0 ? fdopen(writing, "wb") : nullptr;
  if (!mFile) {
    // errno is kept across the closes, so the caller sees the error from dup or fdopen.
    const int error = errno;
    if (writing >= 0) ::close(writing);
    ::close(fd);
    errno = error;
    return false;
  }
  mBuffer.Attach(mFile);
  // The first descriptor stays open apart from the writer's stream, so it can still be read at
  // Commit after Finish has closed that stream.
  mStreamCopy = fd;
  return true;
}

FILE* AtomicFile::File() { return IsStream() ? mFile : mReplaced.File(); }

bool AtomicFile::Write(const void* bytes, size_t count) {
  if (!IsStream()) return mReplaced.Write(bytes, count);
  if (!mFile || mFailed) return false;
  if (count == 0) return true;
  if (std::fwrite(bytes, 1, count, mFile) != count) mFailed = true;
  return !mFailed;
}

bool AtomicFile::Finish() {
  if (!IsStream()) return mReplaced.Finish();
  if (!mFile) return false;
  // A stream's copy is read back at once: it need not reach the disk.
  bool ok = !mFailed && std::fflush(mFile) == 0;
  // The stream is closed even when the flush failed, so mFile never outlives Finish.
  const bool closed = std::fclose(mFile) == 0;
  mFile = nullptr;
  if (!(ok && closed)) {
    const int error = errno;
    Abandon();
    errno = error;
    return false;
  }
  mFinished = true;
  return true;
}

bool AtomicFile::Commit() {
  // The flag is reset first, so a failed Commit or a non-stream target never reports a value left
  // over from an earlier Commit.
  mHeldCopyUnread = false;
  if (!IsStream()) return mReplaced.Commit();
  if (!mFinished) return false;
  const bool written = mDescriptor >= 0 ? CopyToDescriptor(mStreamCopy, mDescriptor, &mHeldCopyUnread)
                                        : CopyToStream(mStreamCopy, mStreamPath, &mHeldCopyUnread);
  const int error = errno;
  // Abandon clears mFinished, so for streams a second Commit returns false.
  Abandon();
  errno = error;
  return written;
}

void AtomicFile::Abandon() {
  mReplaced.Abandon();
  if (mFile) std::fclose(mFile);
  mFile = nullptr;
  if (mStreamCopy >= 0) ::close(mStreamCopy);
  mStreamCopy = -1;
  mStreamPath.clear();
  mDescriptor = -1;
  mFinished = false;
}

bool AtomicFile::WriteWhole(const char* path, const void* bytes, size_t count) {
  AtomicFile file;
  // Each step runs only if the one before succeeded; on failure the destructor abandons the file.
  return file.Open(path) && file.Write(bytes, count) && file.Finish() && file.Commit();
}

void AtomicFile::UseUnnamedFiles(bool use) { ReplacedFile::UseUnnamedFiles(use); }
