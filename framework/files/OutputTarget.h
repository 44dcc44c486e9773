#pragma once

#include <sys/types.h>

#include <string>

#include "framework/files/FileIdentity.h"

// What an output's path leads to, found before anything is written.
struct OutputTarget {
  enum class Kind {
    kNewFile,      // nothing there yet: a regular file is made
    kRegularFile,  // replaced whole by a new file through a rename
    kStream,       // a character device or a FIFO: written through, never replaced
    // One of the program's own descriptors (/dev/stdout, /dev/fd/N,
    // /proc/self/fd/N): written through that descriptor at its offset,
    // whatever it leads to, and never renamed over or opened again.
    kDescriptor,
    kFolder,
    kOther,  // a block device, a socket: neither replaced nor written
  };
  Kind kind = Kind::kNewFile;
  // Where a new or regular file goes: the path with the symbolic links of
  // its last part followed, so that a link keeps pointing at its file and
  // the file is what gets replaced. Other kinds: the path as given.
  std::string path;
  // What is there now.
  FileIdentity identity;
  // kDescriptor: its number, which may be closed (OutputPathProblem says so).
  int descriptor = -1;
  // When a link was not followed (see FindOutputTarget): the link.
  std::string refusedLink;

  // Written through once everything else is complete, never replaced.
  bool IsWrittenThrough() const { return kind == Kind::kStream || kind == Kind::kDescriptor; }
};

// False (errno set) when the path cannot be looked at: a folder on the way
// that cannot be searched, a loop of links. Refuses (EACCES, refusedLink
// set), as the kernel's protected_symlinks rule does, to follow a link in
// a sticky folder anyone may write to (/tmp) that belongs neither to the
// caller nor to the folder's owner: the links are followed here, in user
// space, where the kernel's rule never applies, and another user could
// plant one to have the caller replace a file of the link's choosing.
bool FindOutputTarget(const std::string& path, OutputTarget* target);

// The same for a file about to be written: ENOENT for an empty path, EISDIR
// for one that ends in "/".
bool FindFileTarget(const char* path, OutputTarget* target);

// A path's folder ("." when it names none) and its last part.
std::string FolderPart(const std::string& path);
std::string NamePart(const std::string& path);
