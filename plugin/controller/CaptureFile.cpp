/*
 * Turns a pair of frequency and magnitude arrays into the little-endian capture format and reads
 * that format back into a ReferenceCapture. Writing builds the whole byte image in memory with
 * CaptureFileBytes, then ReplaceFile lays it down in an exclusively created temporary file and
 * renames it over the target. Reading checks magic, version and the exact point count before
 * allocating anything, decodes both arrays into temporaries, and hands them to Set together.
 */
#include "plugin/controller/CaptureFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "plugin/controller/AudioFileStream.h"
#include "plugin/controller/ReferenceCapture.h"

namespace {

// Three u32 fields: magic, version and count, ahead of the values.
constexpr size_t kHeaderBytes = 12;

// Lowest byte first whatever the host's byte order: 0x01020304 goes out as 04 03 02 01.
void PutU32(std::vector<unsigned char>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

// The double's bit pattern is copied into an integer with memcpy, which avoids aliasing trouble,
// then written lowest byte first like PutU32.
void PutDouble(std::vector<unsigned char>& out, double d) {
  uint64_t u;
  std::memcpy(&u, &d, 8);
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<unsigned char>(u >> (8 * i)));
}

double GetDouble(const unsigned char* p) {
  uint64_t u = 0;
  // Starts from the last byte so that p[0] ends up in the lowest bits, which undoes PutDouble on
  // any host.
  for (int i = 7; i >= 0; --i) u = (u << 8) | p[i];
  double d;
  std::memcpy(&d, &u, 8);
  return d;
}

// Writes the bytes to a fresh temporary file beside path, then renames it
// into place. O_EXCL on a new name: never write through a file or link that
// someone else put there.
bool ReplaceFile(const char* path, const std::vector<unsigned char>& bytes) {
  std::string temp;
  int fd = -1;
  // Only a name that already exists (EEXIST) moves on to the next attempt; any other open error
  // stops the loop at once. The pid makes the names differ between processes.
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = std::string(path) + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(attempt);
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return false;
  // From here fdopen owns fd, so only fclose closes it.
  FILE* file = fdopen(fd, "wb");
  if (!file) {
    ::close(fd);
    ::unlink(temp.c_str());
    return false;
  }
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // fsync runs before the rename so the data is on disk before the new name points at it; a failed
  // write short-circuits past the flush.
  ok = ok && std::fflush(file) == 0 && fsync(fileno(file)) == 0;
  // The close can report the last failed write.
  const bool closed = std::fclose(file) == 0;
  // The rename is tried only when every earlier step and the close succeeded; the close itself
  // runs whether or not the write failed.
  ok = ok && closed && std::rename(temp.c_str(), path) == 0;
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

}  // namespace

bool CaptureFileBytes(const double* frequencies, const double* magnitudes, int count,
                      std::vector<unsigned char>* bytes) {
  bytes->clear();
  // The cap bounds 12 + 16 * count: at 1 << 20 points that is 16777228 bytes.
  if (count < 0 || count > kMaxCaptureFilePoints) return false;
  // Null arrays are accepted only for zero points, which give a 12-byte, header-only file.
  if (count > 0 && (!frequencies || !magnitudes)) return false;
  bytes->reserve(kHeaderBytes + 16 * static_cast<size_t>(count));
  PutU32(*bytes, kCaptureFileMagic);
  PutU32(*bytes, kCaptureFileVersion);
  PutU32(*bytes, static_cast<uint32_t>(count));
  // All frequencies come first, then all magnitudes, not interleaved: frequency i sits at byte 12
  // + 8i and magnitude i at 12 + 8(count + i).
  for (const double* values : {frequencies, magnitudes}) {
    for (int i = 0; i < count; ++i) {
      if (!std::isfinite(values[i])) {
        bytes->clear();
        return false;
      }
      PutDouble(*bytes, values[i]);
    }
  }
  return true;
}

bool WriteCaptureFile(const char* path, const double* frequencies, const double* magnitudes, int count) {
  if (!path || !*path) return false;
  std::vector<unsigned char> bytes;
  return CaptureFileBytes(frequencies, magnitudes, count, &bytes) && ReplaceFile(path, bytes);
}

bool ReadCaptureFile(const char* path, ReferenceCapture* reference) {
  if (!path || !*path || !reference) return false;
  AudioFileStream file;
  if (!file.Open(path)) return false;
  uint32_t magic = 0, version = 0, count = 0;
  if (!file.ReadU32LE(&magic) || magic != kCaptureFileMagic) return false;
  if (!file.ReadU32LE(&version) || version != kCaptureFileVersion) return false;
  // Checked before anything is allocated: a count that is not ours, however
  // large, costs nothing.
  if (!file.ReadU32LE(&count) || count != static_cast<uint32_t>(ReferenceCapture::GetCount())) return false;

  const int n = ReferenceCapture::GetCount();
  // The header has been consumed, so raw covers exactly the 16n value bytes; anything beyond them
  // is never read.
  std::vector<unsigned char> raw(16 * static_cast<size_t>(n));
  if (!file.Read(raw.data(), raw.size())) return false;
  std::vector<double> frequencies(n), magnitudes(n);
  for (int i = 0; i < n; ++i) {
    frequencies[i] = GetDouble(raw.data() + 8 * i);
    // The magnitudes begin after all n frequencies, at byte 8n of raw.
    magnitudes[i] = GetDouble(raw.data() + 8 * (n + i));
  }
  // Set refuses non-finite values and takes both arrays or neither.
  return reference->Set(frequencies.data(), magnitudes.data(), n);
}
