/*
 * Builds a capture file's bytes in memory. The header is three 32-bit words (magic, version, point
 * count), each written lowest byte first. Every frequency follows, then every magnitude, as 64-bit
 * doubles, so a reference of n points takes 12 + 16n bytes.
 */
#include "tools/CaptureFileBytes.h"

#include <cstring>

#include "plugin/controller/CaptureFile.h"
#include "plugin/controller/ReferenceCapture.h"

namespace {

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void PutDouble(std::vector<uint8_t>& out, double d) {
  uint64_t u = 0;
  std::memcpy(&u, &d, sizeof u);
  // The double's bits as the machine holds them, lowest byte first, whatever the machine's byte
  // order.
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(u >> (8 * i)));
}

}  // namespace

std::vector<uint8_t> CaptureFileBytes(const ReferenceCapture& reference) {
  const int count = reference.GetCount();
  std::vector<uint8_t> bytes;
  bytes.reserve(12 + 16 * static_cast<size_t>(count));
  PutU32(bytes, kCaptureFileMagic);
  PutU32(bytes, kCaptureFileVersion);
  PutU32(bytes, static_cast<uint32_t>(count));
  // A ReferenceCapture holds finite values only, as the file must.
  for (const double* values : {reference.GetFrequencies(), reference.GetMagnitudes()}) {
    for (int i = 0; i < count; ++i) PutDouble(bytes, values[i]);
  }
  return bytes;
}
