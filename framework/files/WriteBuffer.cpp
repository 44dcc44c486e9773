/*
 * Finds the file's preferred block size with fstat, turns it into a buffer size and installs a
 * heap buffer of that size on a stdio stream with setvbuf.
 */
#include "framework/files/WriteBuffer.h"

#include <sys/stat.h>

#include <new>

bool WriteBuffer::Attach(FILE* file) {
  if (!file) return false;
  const size_t bytes = BytesFor(fileno(file));
  mBytes.reset(new (std::nothrow) char[bytes]);
  return mBytes && std::setvbuf(file, mBytes.get(), _IOFBF, bytes) == 0;
}

size_t WriteBuffer::BytesFor(int fd) {
  struct stat info {};
  return BytesForBlock(::fstat(fd, &info) == 0 && info.st_blksize > 0 ? static_cast<size_t>(info.st_blksize) : 0);
}

size_t WriteBuffer::BytesForBlock(size_t block) {
  if (block == 0) block = 4096;
  if (block >= kMostBytes) return kMostBytes;
  // Rounds 128 KiB up to a whole number of blocks: a 48 KiB block (49152) gives 3 blocks, 147456
  // bytes.
  return (kLeastBytes + block - 1) / block * block;
}
