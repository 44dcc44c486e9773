#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>

// The buffer of a stdio stream that writes a file, of the size the file's
// system favours: its preferred block (st_blksize) taken as many times as
// make at least 128 KiB, as cp does, but never more than 4 MiB. The
// stream's own buffer is one block (4 KiB on most file systems), so writing
// a long file took a system call every few kilobytes; and a file system may
// favour blocks of its allocation size (XFS mounted with allocsize=1g says
// 1 GiB), which as a buffer would fill with as much of the output.
class WriteBuffer {
 public:
  static constexpr size_t kLeastBytes = size_t{128} << 10;
  static constexpr size_t kMostBytes = size_t{4} << 20;

  // Gives the stream this buffer, before anything is written through it;
  // the buffer must outlive the stream's fclose. False (the stream keeps
  // its own) when it cannot.
  bool Attach(FILE* file);

  // The size for a file open at fd.
  static size_t BytesFor(int fd);
  // The size for a file system that favours blocks of `block` bytes (0:
  // it says nothing).
  static size_t BytesForBlock(size_t block);

 private:
  std::unique_ptr<char[]> mBytes;
};
