#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>

// What the bytes at a path are. A writer into a pipe cannot go back to fill
// in the sizes, so a stream's header may carry a placeholder where the
// data size belongs; the header readers take such a size as "to the end"
// for a stream only.
enum class AudioFileOrigin {
  kFile,         // a file: its header's sizes are the sizes
  kWholeStream,  // a stream's bytes, all of them, held as a file
  kStreamHead,   // a stream's bytes up to its first sample; the samples
                 // are still in the stream and are not checked here
};

// A read-only file with checked reads of fixed-width fields in either byte
// order. Every read reports whether all its bytes arrived, so a header cut
// short is seen at the field where it ends; a read the system refused (a
// disk or share answering with an error) is told apart from the end of
// the file by Error. A file opened by its path
// closes with the object; one read through a descriptor its owner keeps
// open is read at its own position (the descriptor's offset is neither
// used nor moved) and left open.
class AudioFileStream {
 public:
  AudioFileStream() = default;
  ~AudioFileStream();
  AudioFileStream(const AudioFileStream&) = delete;
  AudioFileStream& operator=(const AudioFileStream&) = delete;

  // Only a regular file opens: a FIFO at the path is refused, never waited on.
  bool Open(const char* path, AudioFileOrigin origin = AudioFileOrigin::kFile);
  // The file open at fd, from its start: the file it was when the owner
  // opened it, even after it has been renamed over or removed.
  bool OpenDescriptor(int fd, AudioFileOrigin origin = AudioFileOrigin::kFile);
  void Close();
  AudioFileOrigin Origin() const { return mOrigin; }
  // The errno of the open, fstat or read the system refused, 0 while none
  // was: a read that stops at the end of the file sets none, and a refused
  // one says nothing of the file's bytes.
  int Error() const { return mError; }

  bool Read(void* dst, size_t bytes);
  bool ReadId(char id[4]) { return Read(id, 4); }
  bool ReadU16LE(uint16_t* value);
  bool ReadU32LE(uint32_t* value);
  bool ReadU16BE(uint16_t* value);
  bool ReadU32BE(uint32_t* value);

  // Positions are absolute byte offsets; a position past the end of the
  // file is refused, so a walk over bogus chunk sizes ends here.
  bool SeekTo(int64_t position);
  bool Skip(int64_t bytes) { return bytes >= 0 && SeekTo(Tell() + bytes); }
  int64_t Tell() const { return mFd >= 0 ? mPosition : -1; }
  int64_t Size() const { return mSize; }

 private:
  bool Start(int fd, bool owned, AudioFileOrigin origin);
  // False, keeping errno when the read failed rather than found the end.
  bool Failed(ssize_t readResult);

  int mFd = -1;
  bool mOwned = false;
  int64_t mSize = 0;
  int64_t mPosition = 0;
  // The header's many small fields come from one read of this buffer; the
  // samples' large pieces bypass it.
  unsigned char mBuffer[4096];
  int64_t mBufferStart = 0;
  size_t mBufferBytes = 0;
  AudioFileOrigin mOrigin = AudioFileOrigin::kFile;
  int mError = 0;
};
