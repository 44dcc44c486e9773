#pragma once

// Writes a WAV or AIFF stream into a pipe on a thread of its own, as sox
// or another program at the other end of a pipe would: a header whose data
// size is what the test says (a placeholder or the true size), then frames
// made as they are written, so a long stream needs no memory, then any
// bytes the test wants after the samples.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

struct StreamSpec {
  enum Container { kWav, kWavFloatExtensible, kAiff };
  Container container = kWav;
  int channels = 2;
  int bits = 16;  // integer containers: 8 (WAV only), 16 or 24
  uint32_t rate = 48000;
  uint64_t frames = 0;
  int64_t dataSizeField = -1;  // WAV: -1 the true size; AIFF: the frames field
  uint32_t ssndOffset = 0;     // AIFF: bytes between the SSND fields and the samples
  bool formatAfterData = false;
  std::string trailer;  // written after the samples
};

// Frame `frame` of channel `ch` as an integer of `bits` bits, spread over
// the whole range so a wrong byte order or sign extension shows.
inline int64_t StreamSampleValue(uint64_t frame, int ch, int bits) {
  const uint64_t span = uint64_t{1} << bits;
  return static_cast<int64_t>((frame * 2654435761u + static_cast<uint64_t>(ch) * 40503u) % span) -
         static_cast<int64_t>(span / 2);
}

// What a reader must make of that sample: the integer over 2^(bits - 1),
// which a float holds exactly for 24 bits and fewer.
inline float StreamSampleFloat(uint64_t frame, int ch, int bits) {
  return static_cast<float>(static_cast<double>(StreamSampleValue(frame, ch, bits)) / static_cast<double>(int64_t{1} << (bits - 1)));
}

inline int StreamSampleBytes(const StreamSpec& s) { return s.container == StreamSpec::kWavFloatExtensible ? 4 : s.bits / 8; }

inline void PutLE(std::string& b, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b.push_back(static_cast<char>(v >> (8 * i)));
}
inline void PutBE(std::string& b, uint64_t v, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) b.push_back(static_cast<char>(v >> (8 * i)));
}

// Frames [first, first + count) as the container stores them.
inline std::string StreamFrames(const StreamSpec& s, uint64_t first, uint64_t count) {
  std::string b;
  b.reserve(static_cast<size_t>(count) * static_cast<size_t>(s.channels * StreamSampleBytes(s)));
  for (uint64_t f = first; f < first + count; ++f) {
    for (int c = 0; c < s.channels; ++c) {
      if (s.container == StreamSpec::kWavFloatExtensible) {
        // 24-bit values, which a float holds exactly.
        const float x = StreamSampleFloat(f, c, 24);
        uint32_t u;
        std::memcpy(&u, &x, 4);
        PutLE(b, u, 4);
      } else if (s.container == StreamSpec::kAiff) {
        PutBE(b, static_cast<uint64_t>(StreamSampleValue(f, c, s.bits)), s.bits / 8);
      } else {
        // WAV's 8-bit samples are unsigned, centred on 128.
        const int64_t v = StreamSampleValue(f, c, s.bits);
        PutLE(b, static_cast<uint64_t>(s.bits == 8 ? v + 128 : v), s.bits / 8);
      }
    }
  }
  return b;
}

// The bytes before the first sample; with formatAfterData, the "fmt "
// chunk that follows the samples is StreamFormatChunk.
inline std::string StreamFormatChunk(const StreamSpec& s) {
  std::string fmt;
  const int bytes = StreamSampleBytes(s);
  const bool extensible = s.container == StreamSpec::kWavFloatExtensible;
  fmt += "fmt ";
  PutLE(fmt, extensible ? 40 : 16, 4);
  PutLE(fmt, extensible ? 0xFFFE : 1, 2);
  PutLE(fmt, static_cast<uint64_t>(s.channels), 2);
  PutLE(fmt, s.rate, 4);
  PutLE(fmt, uint64_t{s.rate} * bytes * s.channels, 4);
  PutLE(fmt, static_cast<uint64_t>(bytes * s.channels), 2);
  PutLE(fmt, static_cast<uint64_t>(bytes * 8), 2);
  if (extensible) {
    PutLE(fmt, 22, 2);
    PutLE(fmt, 32, 2);
    PutLE(fmt, 3, 4);  // front left and right
    PutLE(fmt, 3, 2);  // IEEE float
    fmt.append("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
  }
  return fmt;
}

inline std::string StreamHeader(const StreamSpec& s) {
  std::string h;
  const uint64_t dataBytes = s.frames * static_cast<uint64_t>(s.channels * StreamSampleBytes(s));
  if (s.container == StreamSpec::kAiff) {
    h += "FORM";
    PutBE(h, 0xFFFFFFFF, 4);  // unknown in a stream
    h += "AIFF";
    h += "COMM";
    PutBE(h, 18, 4);
    PutBE(h, static_cast<uint64_t>(s.channels), 2);
    PutBE(h, static_cast<uint64_t>(s.dataSizeField >= 0 ? s.dataSizeField : static_cast<int64_t>(s.frames)), 4);
    PutBE(h, static_cast<uint64_t>(s.bits), 2);
    // The rate as an 80-bit extended value: 2^15 <= rate < 2^16 for 48 kHz.
    int exponent = 0;
    while ((uint64_t{1} << (exponent + 1)) <= s.rate) ++exponent;
    PutBE(h, static_cast<uint64_t>(16383 + exponent), 2);
    PutBE(h, uint64_t{s.rate} << (63 - exponent), 8);
    h += "SSND";
    PutBE(h, 0xFFFFFFFF, 4);
    PutBE(h, s.ssndOffset, 4);
    PutBE(h, 0, 4);
    h.append(s.ssndOffset, '\xEE');
    return h;
  }
  h += "RIFF";
  PutLE(h, 0xFFFFFFFF, 4);
  h += "WAVE";
  if (!s.formatAfterData) h += StreamFormatChunk(s);
  h += "LIST";  // an odd chunk before the samples, with its pad byte
  PutLE(h, 3, 4);
  h += std::string("abc\0", 4);
  h += "data";
  PutLE(h, static_cast<uint64_t>(s.dataSizeField >= 0 ? s.dataSizeField : static_cast<int64_t>(dataBytes)), 4);
  return h;
}

// Writes the stream into fd (and closes it) on a thread of its own.
class StreamGenerator {
 public:
  StreamGenerator(int fd, StreamSpec spec) : mFd(fd), mSpec(std::move(spec)), mThread([this] { Run(); }) {}
  ~StreamGenerator() { Join(); }
  StreamGenerator(const StreamGenerator&) = delete;
  StreamGenerator& operator=(const StreamGenerator&) = delete;

  // Waits for the writer; true when every byte was taken by the reader.
  bool Join() {
    if (mThread.joinable()) mThread.join();
    return mAllWritten;
  }

 private:
  bool Write(const std::string& bytes) {
    for (size_t done = 0; done < bytes.size();) {
      const ssize_t n = ::write(mFd, bytes.data() + done, bytes.size() - done);
      if (n <= 0) return false;
      done += static_cast<size_t>(n);
    }
    return true;
  }
  void Run() {
    bool ok = Write(StreamHeader(mSpec));
    constexpr uint64_t kPiece = 1 << 14;
    for (uint64_t f = 0; ok && f < mSpec.frames; f += kPiece) {
      ok = Write(StreamFrames(mSpec, f, std::min(kPiece, mSpec.frames - f)));
    }
    if (ok && mSpec.formatAfterData) ok = Write(StreamFormatChunk(mSpec));
    if (ok) ok = Write(mSpec.trailer);
    ::close(mFd);
    mAllWritten = ok;
  }

  int mFd;
  StreamSpec mSpec;
  std::atomic<bool> mAllWritten{false};
  std::thread mThread;
};
