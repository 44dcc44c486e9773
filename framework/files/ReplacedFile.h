#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdio>
#include <string>

#include "framework/files/FolderEntry.h"
#include "framework/files/WriteBuffer.h"

struct OutputTarget;

// A regular file that appears at its path whole or not at all. The bytes go
// to a temporary file in the target's folder (so the final rename cannot
// cross file systems); Finish flushes and closes it, Commit puts it in
// place. Where the file system has unnamed files (O_TMPFILE) and /proc can
// name them, the temporary file has no name until Commit links it in beside
// the target and renames it over the target, so a run ended by any signal,
// SIGKILL included, while the file is written leaves nothing behind (a kill
// in the moment between that link and the rename leaves the linked file).
// Elsewhere it is a named file beside the target, made only once the first
// byte is written, which SIGKILL leaves (a program that ends itself at a
// signal removes it first: NamedTemporaries.h). Anything short of a
// successful Commit, the destructor included, drops the temporary file and
// leaves the target as it was. The folder is held by a descriptor from Open
// on, so a folder renamed meanwhile gets the commit or the clean-up all the
// same. A replaced file's mode (and, for root, its owner and group) passes
// to the new one; a new file gets 0666 less the umask.
//
// A symbolic link is never replaced: the file it leads to is (but see
// FindOutputTarget for the links of sticky folders).
class ReplacedFile {
 public:
  ReplacedFile() = default;
  ~ReplacedFile();  // abandons an uncommitted file
  ReplacedFile(const ReplacedFile&) = delete;
  ReplacedFile& operator=(const ReplacedFile&) = delete;

  // Creates the temporary file for what path leads to. False (with errno
  // set by the failing call) when the folder is missing or not writable;
  // EISDIR when the path names a folder or ends in "/"; EINVAL for anything
  // that is neither a regular file nor nothing yet (a device, a FIFO).
  bool Open(const char* path);
  // The same for a target found already (a new or a regular file).
  bool Open(const OutputTarget& target);
  // The open temporary file, for writers that seek (a header written last);
  // null when it cannot be made.
  FILE* File();
  bool Write(const void* bytes, size_t count);
  // Gives a replaced file's mode and owner to the new one, flushes it to
  // disk and closes it; the close is checked, since it can report the last
  // failed write. The temporary file stays until Commit or Abandon.
  bool Finish();
  // Puts the finished file in place.
  bool Commit();
  void Abandon();

  bool IsOpen() const { return mFile != nullptr || mNamedPending; }

  // Open, Write, Finish and Commit in one.
  static bool WriteWhole(const char* path, const void* bytes, size_t count);

  // False makes every file take the named way, as on a file system without
  // unnamed files, so that way can be tested anywhere.
  static void UseUnnamedFiles(bool use);

 private:
  bool OpenUnnamedBeside();
  bool MakeNamedBeside();
  bool LinkUnnamedBeside();
  bool OpenWriter(int fd);
  bool Fail();  // drops everything, keeping errno
  void KeepReplacedOwnerAndMode();
  void NameTemporary(const std::string& name);
  void ForgetTemporaryName();

  FILE* mFile = nullptr;
  WriteBuffer mBuffer;
  FolderEntry mTarget;    // the folder and the name the file goes to
  mode_t mMode = 0600;    // of the temporary file while it is written
  int mUnnamed = -1;      // the unnamed temporary file, linked in at Commit
  bool mNamedPending = false;  // the named temporary file is made at the first write
  std::string mTempName;  // the temporary file's name in that folder
  int mTempSlot = -1;     // its place among the names a signal removes
  bool mFinished = false;
  bool mFailed = false;
};
