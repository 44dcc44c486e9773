#include "tools/StreamAudioSource.h"

#include <algorithm>
#include <cstring>

#include "plugin/controller/AudioFileHeader.h"
#include "plugin/controller/AudioFileResult.h"
#include "plugin/controller/AudioFileStream.h"
#include "plugin/controller/DecodeSamples.h"
#include "tools/CommandError.h"
#include "tools/FileAudioSource.h"

namespace {

uint32_t ReadSize(const unsigned char* p, bool bigEndian) {
  return bigEndian ? (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]}
                   : uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

// Holds `bytes` more (copied to `field` too, when given); false when the
// stream ends first.
bool HoldField(InputFile& input, uint64_t bytes, unsigned char* field = nullptr) {
  return input.Hold(bytes, field) == bytes;
}

}  // namespace

StreamAudioSource::Head StreamAudioSource::HoldHead(InputFile& input) {
  unsigned char header[12];
  if (!HoldField(input, sizeof header, header)) return Head::kNotAudio;
  // Another RIFF or FORM file (an AVI, an IFF picture) need not be held
  // whole to be refused.
  const bool riff = std::memcmp(header, "RIFF", 4) == 0 && std::memcmp(header + 8, "WAVE", 4) == 0;
  const bool form = std::memcmp(header, "FORM", 4) == 0 &&
                    (std::memcmp(header + 8, "AIFF", 4) == 0 || std::memcmp(header + 8, "AIFC", 4) == 0);
  if (!riff && !form) return Head::kNotAudio;
  const char* formatId = riff ? "fmt " : "COMM";
  const char* samplesId = riff ? "data" : "SSND";
  bool formatSeen = false;
  for (;;) {
    unsigned char chunk[8];
    if (!HoldField(input, sizeof chunk, chunk)) return Head::kNotAudio;
    const uint32_t size = ReadSize(chunk + 4, !riff);
    if (std::memcmp(chunk, samplesId, 4) == 0) {
      if (!riff) {
        // "SSND" puts an offset and a block size before its samples, and
        // then `offset` bytes.
        unsigned char fields[8];
        if (!HoldField(input, sizeof fields, fields) || !HoldField(input, ReadSize(fields, true))) {
          return Head::kNotAudio;
        }
      }
      return formatSeen ? Head::kFormatFirst : Head::kSamplesFirst;
    }
    if (std::memcmp(chunk, formatId, 4) == 0) formatSeen = true;
    // Chunks of odd size are followed by a pad byte.
    if (!HoldField(input, (uint64_t{size} + 1) & ~uint64_t{1})) return Head::kNotAudio;
  }
}

StreamAudioSource::StreamAudioSource(std::shared_ptr<InputFile> input) : mInput(std::move(input)) {
  AudioFileStream head;
  int result = kAudioFileCannotOpen;
  if (head.OpenDescriptor(mInput->Descriptor(), AudioFileOrigin::kStreamHead)) {
    result = ReadAudioFileHeader(head, &mLayout);
  }
  const std::string& name = mInput->Name();
  // The held head is a temporary file's bytes, which can fail to read too.
  if (result != kAudioFileOk && head.Error() != 0) throw CommandError(mInput->ReadFailure(head.Error()));
  if (result != kAudioFileOk) {
    throw CommandError(name + ": " + FileAudioSource::DescribeResult(result, mLayout.refused));
  }
  if (mLayout.channels < 1 || mLayout.channels > 2) {
    throw CommandError(name + ": " + std::to_string(mLayout.channels) +
                       " channels; only mono and stereo files are processed");
  }
  mRaw.resize(size_t{kWindowFrames} * mLayout.FrameBytes());
  mSamples.resize(size_t{kWindowFrames} * mLayout.channels);
  for (int c = 0; c < mLayout.channels; ++c) mChannelPtrs.push_back(mSamples.data() + size_t{kWindowFrames} * c);
}

size_t StreamAudioSource::Next(const float* const** channels) {
  if (mEnded) return 0;
  uint64_t want = kWindowFrames;
  if (!mLayout.toStreamEnd) want = std::min<uint64_t>(want, mLayout.frames - mPosition);
  const size_t frameBytes = static_cast<size_t>(mLayout.FrameBytes());
  // A piece of a frame at the very end is no frame, as in a file whose
  // data size is not a whole number of frames.
  const size_t frames = want > 0 ? mInput->Take(mRaw.data(), static_cast<size_t>(want) * frameBytes) / frameBytes : 0;
  if (frames < want && !mLayout.toStreamEnd) {
    throw CommandError(mInput->Name() + ": " + FileAudioSource::DescribeResult(kAudioFileCorrupt));
  }
  if (frames < want || (!mLayout.toStreamEnd && mPosition + frames == mLayout.frames)) {
    mEnded = true;
    // Chunks after the samples, or whatever else the writer still sends.
    mInput->Drain();
  }
  if (frames == 0) return 0;
  DecodeSamples(mRaw.data(), frames, mLayout, mSamples.data(), kWindowFrames, 0);
  mPosition += frames;
  *channels = mChannelPtrs.data();
  return frames;
}
