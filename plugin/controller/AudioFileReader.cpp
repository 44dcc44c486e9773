/*
 * Loads samples through AudioFileStream. Each open first clears the refusal and read error, then
 * Load reads the header, seeks to the requested window and decodes it in pieces into one float
 * array. ReleaseSamples and GetChannelData share the mValid and mBusy atomics, so a thread holding
 * a channel block delays the freeing of the array until it clears busy.
 */
#include "plugin/controller/AudioFileReader.h"

#include <sched.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "plugin/controller/AudioFileHeader.h"
#include "plugin/controller/AudioFileLayout.h"
#include "plugin/controller/AudioFileStream.h"
#include "plugin/controller/DecodeSamples.h"

namespace {

// Raw bytes are read and decoded through a work buffer of about this size,
// so a long file never needs a second copy of itself in memory.
constexpr size_t kPieceBytes = size_t{1} << 20;

}  // namespace

AudioFileReader::~AudioFileReader() { delete[] mSamples; }

void AudioFileReader::WaitUntilIdle() const {
  while (mBusy.load()) sched_yield();
}

void AudioFileReader::ReleaseSamples() {
  // Cleared before waiting, so a GetChannelData call made during the wait finds nothing valid and
  // gets null instead of setting busy again.
  mValid = false;
  WaitUntilIdle();
  delete[] mSamples;
  mSamples = nullptr;
  mFrames = 0;
}

void AudioFileReader::Empty() {
  ReleaseSamples();
  mSampleRate = mChannelMask = 0;
  mBitsPerSample = mChannels = 0;
}

int AudioFileReader::OpenAudioFile(const char* path, uint32_t startFrame, uint32_t maxFrames, bool headerOnly,
                                   AudioFileOrigin origin) {
  mRefusal[0] = '\0';
  mReadError = 0;
  if (!path || !*path) return kAudioFileCannotOpen;
  // A stream's head holds no samples to load.
  if (origin == AudioFileOrigin::kStreamHead) return kAudioFileCannotOpen;
  AudioFileStream stream;
  const int result = stream.Open(path, origin) ? Load(stream, startFrame, maxFrames, headerOnly) : kAudioFileCannotOpen;
  if (result != kAudioFileOk) mReadError = stream.Error();
  return result;
}

int AudioFileReader::OpenAudioDescriptor(int fd, uint32_t startFrame, uint32_t maxFrames, bool headerOnly,
                                         AudioFileOrigin origin) {
  mRefusal[0] = '\0';
  mReadError = 0;
  if (origin == AudioFileOrigin::kStreamHead) return kAudioFileCannotOpen;
  AudioFileStream stream;
  const int result =
      stream.OpenDescriptor(fd, origin) ? Load(stream, startFrame, maxFrames, headerOnly) : kAudioFileCannotOpen;
  if (result != kAudioFileOk) mReadError = stream.Error();
  return result;
}

int AudioFileReader::Load(AudioFileStream& stream, uint32_t startFrame, uint32_t maxFrames, bool headerOnly) {
  AudioFileLayout layout;
  const int header = ReadAudioFileHeader(stream, &layout);
  // Copied before the result is checked, so a refused header's phrase reaches GetRefusal while the
  // earlier samples stay loaded.
  std::memcpy(mRefusal, layout.refused, sizeof mRefusal);
  if (header != kAudioFileOk) return header;

  uint32_t count = 0;
  // A start at or past the promised frames leaves count at 0, and the header-only path below is
  // taken without a seek.
  if (startFrame < layout.frames) {
    count = layout.frames - startFrame;
    if (!stream.SeekTo(layout.dataOffset + int64_t{startFrame} * static_cast<int64_t>(layout.FrameBytes()))) {
      return kAudioFileCorrupt;
    }
  }
  // maxFrames 0 means no limit. For example, 10000 frames from startFrame 4000 with maxFrames 2000
  // gives count 2000.
  if (maxFrames != 0 && maxFrames < count) count = maxFrames;

  const auto storeHeader = [&](uint32_t frames) {
    mFrames = frames;
    mBitsPerSample = layout.bitsPerSample;
    mChannels = layout.channels;
    mSampleRate = layout.sampleRate;
    mChannelMask = layout.channelMask;
  };
  if (count == 0 || headerOnly) {
    ReleaseSamples();
    storeHeader(count);
    return kAudioFileOk;
  }

  const size_t frameBytes = static_cast<size_t>(layout.FrameBytes());
  // There is at least one frame per piece even when a frame is larger than kPieceBytes. For
  // example, 6-byte frames give 174762 frames, which is 1048572 bytes.
  const size_t pieceFrames = std::max<size_t>(1, kPieceBytes / frameBytes);
  std::unique_ptr<unsigned char[]> raw(new (std::nothrow) unsigned char[pieceFrames * frameBytes]);
  // The raw buffer is allocated before ReleaseSamples, so a failure here keeps the previous load.
  if (!raw) return kAudioFileNoRawBuffer;

  ReleaseSamples();
  const size_t sampleCount = size_t{count} * layout.channels;
  mSamples = new (std::nothrow) float[sampleCount];
  if (!mSamples) {
    Empty();
    return kAudioFileNoSampleArray;
  }
  for (size_t done = 0; done < count;) {
    const size_t frames = std::min<size_t>(pieceFrames, count - done);
    if (!stream.Read(raw.get(), frames * frameBytes)) {
      // The header's promise was checked against the file size, so this is
      // a read error (the stream keeps it) or a file cut short while we
      // read it.
      Empty();
      return kAudioFileCorrupt;
    }
    DecodeSamples(raw.get(), frames, layout, mSamples, count, done);
    done += frames;
  }
  storeHeader(count);
  // Set only after the samples and header fields are stored, so no GetChannelData call sees a
  // half-filled array.
  mValid = true;
  return kAudioFileOk;
}

float* AudioFileReader::GetChannelData(uint32_t channel, bool lock) {
  if (channel >= mChannels) {
    mBusy = false;
    return nullptr;
  }
  // A lock call while already busy skips the valid check and keeps the flag set. Otherwise busy
  // takes lock's value and is cleared again when nothing valid is loaded.
  if (!(lock && mBusy.load())) {
    mBusy = lock;
    if (!mValid.load()) {
      mBusy = false;
      return nullptr;
    }
  }
  // The channels lie one after another: channel 1 of a 1000-frame load starts at mSamples + 1000.
  return mSamples ? mSamples + size_t{channel} * mFrames : nullptr;
}
