#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <vector>

#include "framework/files/FileIdentity.h"

// Whether "-" names standard input, as for the audio input of process and
// capture, or a file called "-".
enum class DashInput { kStandardInput, kFileName };

// How much of a stream the constructor reads: all of it, or nothing yet
// (the caller then holds what it needs and reads the rest as it goes).
enum class StreamReading { kWhole, kOnDemand };

// An input named on the command line, held by the descriptor it was opened
// with: a regular file is read through it from its start wherever its
// path leads later (renamed over, removed), so every read is of the one
// file the command began with. Anything else (a pipe, a FIFO, a terminal,
// a device) is a stream: the bytes of it that must be held are held in an
// unnamed temporary file (TemporaryFolders.h), never more than
// maxStreamBytes, and the readers read those through its descriptor, so
// they see exactly what a regular file of the same bytes would give them,
// and need no /proc to reach an unnamed file. With kWhole the stream is
// held to its end at once. Every wait for the input ends when a signal
// interrupts the run (Interruption.h).
class InputFile {
 public:
  // Throws CommandError: "NAME: cannot open (REASON)", "NAME: is a
  // directory", "NAME: read failed (REASON)", "NAME: too large (more than
  // N bytes)", "NAME: cannot be held in a temporary file ...", or
  // "interrupted". Hold, Take and Drain throw the same.
  InputFile(const std::string& name, uint64_t maxStreamBytes, DashInput dash = DashInput::kFileName,
            StreamReading reading = StreamReading::kWhole);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // The input as messages name it: as typed, "standard input" for "-".
  const std::string& Name() const { return mName; }
  // What the readers read, with pread (its offset is not theirs to move),
  // while this lives: the file, or the bytes of a stream held so far.
  int Descriptor() const { return IsStream() ? mHeldFile : mFile; }
  // Anything but a regular file.
  bool IsStream() const { return mHeldFile >= 0; }
  // Whether a regular file has been written to since it was opened: its
  // size or modification time, seen through the descriptor, moved. Such a
  // file may give the old bytes in one place and the new in another. A
  // stream's bytes, once held, stay as they came. A file that can no longer
  // be looked at (a share whose server went away) has not been seen to
  // change: that throws CommandError "NAME: read failed (REASON)".
  bool Changed() const;
  // A read through Descriptor() that failed with errno error, as the line
  // that tells it: "NAME: read failed (REASON)" for a file; for a stream,
  // whose bytes came whole and are held in a temporary file, that file's
  // failure, naming its folder as a failure to hold them does.
  std::string ReadFailure(int error) const;

  // A stream read on demand (nothing happens for a file, or once a stream
  // has ended). Hold adds up to `bytes` more of it to the bytes held and
  // returns how many came: fewer only at its end; `copy`, when given,
  // receives them too (it must have room for `bytes`). Take reads up to `bytes`
  // of it into `into` without holding them, fewer only at its end. Drain
  // reads it to its end and drops what comes.
  uint64_t Hold(uint64_t bytes, unsigned char* copy = nullptr);
  size_t Take(void* into, size_t bytes);
  void Drain();

 private:
  // One read of the stream as soon as it has bytes; 0 at its end.
  size_t ReadSome(char* into, size_t bytes);
  // "NAME: cannot be held in a temporary file (in FOLDER) (REASON)".
  std::string HoldFailure(int error) const;

  std::string mName;
  int mFile = -1;      // a regular file
  struct timespec mModified {};
  int64_t mSize = 0;
  int mHeldFile = -1;  // the bytes held from a stream
  std::string mHeldIn;  // the temporary folder it is in
  int mStream = -1;  // the stream, open until its end
  uint64_t mHeld = 0;
  uint64_t mMaxHeld = 0;
};

// The input as messages name it: as typed, "standard input" for "-" where
// "-" is standard input.
std::string InputName(const std::string& name, DashInput dash);

// "NAME: read failed (REASON)": an input the system refused to read, as
// every reader of one says it (name as InputName gives it).
std::string ReadFailure(const std::string& name, int error);

// What an input's name reaches ("-" as for InputFile), for refusing an
// output that is the input before any work; nothing for a missing file.
FileIdentity InputIdentity(const std::string& name, DashInput dash = DashInput::kFileName);

// The whole input, at most maxBytes of it, read as InputFile reads it.
// Throws CommandError as InputFile does.
std::vector<uint8_t> ReadInputBytes(const std::string& name, uint64_t maxBytes);
