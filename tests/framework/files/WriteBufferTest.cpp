#include "framework/files/WriteBuffer.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace {

// A file system's favoured block taken as many times as make 128 KiB, so
// that writing a long file is not a system call every few kilobytes; but
// never more than 4 MiB: XFS mounted with allocsize=1g favours blocks of
// 1 GiB, and a buffer of that size filled with as much of the output
// (ten minutes of stereo floats through `process` peaked at 249 MiB).
TEST(WriteBuffer, IsWholeBlocksOfAtLeast128KiBUpTo4MiB) {
  constexpr size_t KiB = 1024, MiB = 1024 * KiB;
  const struct {
    size_t block, bytes;
  } cases[] = {
      {0, 128 * KiB},            // no block said: 4 KiB ones
      {512, 128 * KiB},          {4 * KiB, 128 * KiB},     {64 * KiB, 128 * KiB},
      {96 * KiB, 192 * KiB},     // two blocks
      {128 * KiB, 128 * KiB},    {1 * MiB, 1 * MiB},       {3 * MiB + 4 * KiB, 3 * MiB + 4 * KiB},
      {4 * MiB, 4 * MiB},        {8 * MiB, 4 * MiB},       {1024 * MiB, 4 * MiB},
  };
  for (const auto& c : cases) EXPECT_EQ(WriteBuffer::BytesForBlock(c.block), c.bytes) << c.block;
}

}  // namespace
