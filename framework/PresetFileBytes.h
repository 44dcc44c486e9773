#pragma once

#include <cstddef>
#include <string>

// The bytes of a preset file, taken only from a regular file and only up
// to kMaxPresetFileBytes. A FIFO at the path would hold open() until a
// writer came, and a link to /dev/zero would be read without end; the
// plug-in reads its user default while it is being made, where neither
// may happen. The file is opened without blocking and checked by its
// descriptor, so nothing swapped in between the look and the open is read.
constexpr size_t kMaxPresetFileBytes = size_t{1} << 20;

struct PresetFileBytes {
  enum class Result {
    kRead,
    kMissing,         // no file there (or no folder on the way)
    kNotRegularFile,  // a FIFO, a device, a folder, a socket
    kTooLarge,        // more than kMaxPresetFileBytes
    kUnreadable,      // refused by the system: `error` says why
  };
  Result result = Result::kMissing;
  int error = 0;
  std::string kind;  // kNotRegularFile: "a FIFO", "a character device", ...
  std::string bytes;

  // Why the file was not read, for a message ("a FIFO, not a regular
  // file"); "" when it was read or is missing.
  std::string Problem() const;
};

PresetFileBytes ReadPresetFileBytes(const char* path);
