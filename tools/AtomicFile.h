#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdio>
#include <string>

#include "tools/FolderEntry.h"

// A file that appears at its path whole or not at all. The bytes go to a
// temporary file in the target's folder (so the final rename cannot cross
// file systems); Finish flushes and closes it, Commit puts it in place.
// Where the file system has unnamed files (O_TMPFILE) and /proc can name
// them, the temporary file has no name until Commit links it in beside the
// target and renames it over the target, so a run ended by any signal,
// SIGKILL included, while the file is written leaves nothing behind (a
// kill in the moment between that link and the rename leaves the linked
// file, and a command that keeps the replaced file until its report is out
// (OutputFiles) can leave that one). Elsewhere it is a named file beside
// the target, made only once the first byte is written, which SIGKILL
// leaves. Anything short of a successful
// Commit, the destructor included, drops the temporary file and leaves the
// target as it was. The folder is held by a descriptor from Open on, so a
// folder renamed meanwhile gets the commit or the clean-up all the same. A
// replaced file's mode (and, for root, its owner and group) passes to the
// new one.
//
// A symbolic link is never replaced: the file it leads to is. A target
// that is a character device or a FIFO (/dev/null, a pipe's name) is never
// replaced either: the bytes go to an unnamed temporary file, and Commit
// opens the target only then and writes them through. One of the
// program's own descriptors (/dev/stdout, /dev/fd/N) is written the same
// way through the descriptor itself, at its offset. A stream cannot be
// taken back, so a failure part of the way through leaves what was written.
//
// Finish and Commit are separate so that a command writing several files
// can finish all of them before it puts any in place.
class AtomicFile {
 public:
  AtomicFile() = default;
  ~AtomicFile();  // abandons an uncommitted file
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // Creates the temporary file. False (with errno set by the failing call)
  // when the folder is missing or not writable; EISDIR when the path names
  // a folder or ends in "/"; EINVAL for a block device or a socket; EBADF
  // for a descriptor the program was not given open for writing.
  bool Open(const char* path);
  // The open temporary file, for writers that seek (a header written last);
  // null when it cannot be made.
  FILE* File();
  bool Write(const void* bytes, size_t count);
  // Gives a replaced file's mode and owner to the new one, flushes it to
  // disk and closes it; the close is checked, since it can report the last
  // failed write. The temporary file stays until Commit or Abandon.
  bool Finish();
  // Puts the finished file in place, or writes it through to the stream
  // (EINTR when a signal interrupted the wait for the stream).
  bool Commit();
  void Abandon();

  bool IsOpen() const { return mFile != nullptr || mNamedPending; }
  // Whether the target is written through (a device, a FIFO, a descriptor).
  bool IsStream() const { return mStreamCopy >= 0; }

  // Open, Write, Finish and Commit in one.
  static bool WriteWhole(const char* path, const void* bytes, size_t count);

  // False makes every file take the named way, as on a file system without
  // unnamed files, so that way can be tested anywhere.
  static void UseUnnamedFiles(bool use);

 private:
  bool OpenBeside(const std::string& target, bool replacing);
  bool OpenUnnamedBeside();
  bool MakeNamedBeside();
  bool LinkUnnamedBeside();
  bool OpenUnnamed();
  bool Fail();  // drops everything, keeping errno
  void KeepReplacedOwnerAndMode();

  FILE* mFile = nullptr;
  FolderEntry mTarget;    // the folder and the name the file goes to
  mode_t mMode = 0600;    // of the temporary file while it is written
  int mUnnamed = -1;      // the unnamed temporary file, linked in at Commit
  bool mNamedPending = false;  // the named temporary file is made at the first write
  std::string mTempName;  // the temporary file's name in that folder
  std::string mStreamPath;  // a device or FIFO, opened at Commit
  int mDescriptor = -1;     // or one of the program's descriptors
  int mStreamCopy = -1;     // the unnamed temporary file of a stream, read at Commit
  bool mFinished = false;
  bool mFailed = false;
};
