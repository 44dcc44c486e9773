#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

#include "framework/files/ReplacedFile.h"
#include "framework/files/WriteBuffer.h"

// A file that appears at its path whole or not at all: a regular file (or
// none yet) is a ReplacedFile, written to a temporary file beside it and
// renamed over it at Commit (see ReplacedFile.h for how, and what is left
// when the program is killed).
//
// A target that is a character device or a FIFO (/dev/null, a pipe's name)
// is never replaced: the bytes go to an unnamed temporary file, and Commit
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
  // (EINTR when a signal interrupted the wait for the stream). A stream's
  // copy that could not be read back then sets HeldCopyUnread.
  bool Commit();
  void Abandon();

  bool IsOpen() const { return mFile != nullptr || mReplaced.IsOpen(); }
  // Whether the target is written through (a device, a FIFO, a descriptor).
  bool IsStream() const { return mStreamCopy >= 0; }
  // The temporary folder a stream's copy was made in, kept after a failure
  // for its message (WriteError); "" for a regular file, or when no folder
  // took the copy.
  const std::string& HeldIn() const { return mHeldIn; }
  // Whether the last Commit failed reading the stream's copy back from its
  // temporary file (a disk whose reads fail), not writing the stream.
  bool HeldCopyUnread() const { return mHeldCopyUnread; }

  // Open, Write, Finish and Commit in one.
  static bool WriteWhole(const char* path, const void* bytes, size_t count);

  // False makes every file take the named way, as on a file system without
  // unnamed files, so that way can be tested anywhere.
  static void UseUnnamedFiles(bool use);

 private:
  bool OpenUnnamed();

  ReplacedFile mReplaced;   // a regular file, or none yet
  // A stream's copy, written while the command runs.
  FILE* mFile = nullptr;
  WriteBuffer mBuffer;
  std::string mStreamPath;  // a device or FIFO, opened at Commit
  int mDescriptor = -1;     // or one of the program's descriptors
  int mStreamCopy = -1;     // the unnamed temporary file of a stream, read at Commit
  std::string mHeldIn;
  bool mFinished = false;
  bool mFailed = false;
  bool mHeldCopyUnread = false;
};
