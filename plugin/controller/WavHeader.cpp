#include "plugin/controller/WavHeader.h"

#include <cstring>

#include "plugin/controller/AudioFileHeader.h"
#include "plugin/controller/AudioFileLayout.h"
#include "plugin/controller/AudioFileResult.h"
#include "plugin/controller/AudioFileStream.h"
#include "plugin/controller/FindChunk.h"

namespace {

constexpr uint16_t kTagPcm = 1;
constexpr uint16_t kTagFloat = 3;
constexpr uint16_t kTagExtensible = 0xFFFE;
// The plain fields of "fmt ", and with the extensible ones we read (extension
// size, valid bits, channel mask, the sub-format's first two bytes).
constexpr uint32_t kFmtSize = 16;
constexpr uint32_t kFmtExtensibleSize = kFmtSize + 10;
// Chunks start after "RIFF", its size and "WAVE".
constexpr int64_t kFirstChunk = 12;

// The compressed formats a WAV file most often holds, by format tag.
const char* FormatTagName(uint16_t tag) {
  switch (tag) {
    case 0x0002: return "Microsoft ADPCM";
    case 0x0006: return "A-law";
    case 0x0007: return "mu-law";
    case 0x0011: return "IMA ADPCM";
    case 0x0031: return "GSM 6.10";
    case 0x0050: return "MPEG";
    case 0x0055: return "MP3";
    default: return nullptr;
  }
}

// Data sizes that writers put into a stream's header, which they cannot
// go back to fill in: none at all, the largest size, and the largest that
// keeps the RIFF size below 2 GiB (sox's).
bool IsPlaceholderSize(uint32_t size) { return size == 0 || size == 0xFFFFFFFFu || size == 0x7FFFF000u; }

}  // namespace

int ReadWavHeader(AudioFileStream& stream, AudioFileLayout* layout) {
  char form[4];
  if (!stream.Skip(4) || !stream.ReadId(form)) return kAudioFileCorrupt;
  if (std::memcmp(form, "WAVE", 4) != 0) return kAudioFileUnknownFormat;

  uint32_t fmtSize = 0;
  if (const int r = FindChunk(stream, "fmt ", false, &fmtSize)) return r;
  if (fmtSize < kFmtSize) return kAudioFileCorrupt;
  uint16_t tag = 0, channels = 0, blockAlign = 0, bits = 0;
  uint32_t rate = 0, byteRate = 0, channelMask = 0;
  if (!stream.ReadU16LE(&tag) || !stream.ReadU16LE(&channels) || !stream.ReadU32LE(&rate) ||
      !stream.ReadU32LE(&byteRate) || !stream.ReadU16LE(&blockAlign) || !stream.ReadU16LE(&bits)) {
    return kAudioFileCorrupt;
  }
  if (tag == kTagExtensible) {
    // The sub-format GUID begins with the format tag it stands for.
    if (fmtSize < kFmtExtensibleSize || !stream.Skip(4) || !stream.ReadU32LE(&channelMask) || !stream.ReadU16LE(&tag)) {
      return kAudioFileCorrupt;
    }
  }
  if (tag != kTagPcm && tag != kTagFloat) {
    const char* name = FormatTagName(tag);
    return name ? RefuseAudioFile(layout, "sample format %s (WAV format tag %u)", name, unsigned{tag})
                : RefuseAudioFile(layout, "WAV format tag %u", unsigned{tag});
  }
  if (bits == 0 || channels == 0) return kAudioFileCorrupt;
  const uint16_t bytes = BytesForBits(bits);
  if (uint32_t{bytes} * channels != blockAlign) {
    return RefuseAudioFile(layout, "block size %u for %u channels of %u bits", unsigned{blockAlign},
                           unsigned{channels}, unsigned{bits});
  }
  if (bytes > 4 || (tag == kTagFloat && bytes != 4)) {
    return RefuseAudioFile(layout, "sample format %u-bit %s", unsigned{bits}, tag == kTagFloat ? "float" : "integer");
  }
  if (rate < kAudioFileMinSampleRate || rate > kAudioFileMaxSampleRate) {
    return RefuseAudioFile(layout, "sample rate %u Hz", rate);
  }

  // "data" may come before "fmt ", so its search starts over.
  uint32_t dataSize = 0;
  if (!stream.SeekTo(kFirstChunk)) return kAudioFileCorrupt;
  if (const int r = FindChunk(stream, "data", false, &dataSize)) return r;

  layout->encoding = tag == kTagFloat ? AudioFileLayout::kFloat32
                     : bytes == 1     ? AudioFileLayout::kUnsigned8
                                      : AudioFileLayout::kSignedInt;
  layout->bigEndian = false;
  layout->bytesPerSample = bytes;
  layout->bitsPerSample = bits;
  layout->channels = channels;
  layout->sampleRate = rate;
  layout->channelMask = channelMask;
  layout->dataOffset = stream.Tell();
  if (layout->dataOffset < 0) return kAudioFileCorrupt;
  uint64_t dataBytes = dataSize;
  layout->toStreamEnd = false;
  if (stream.Origin() != AudioFileOrigin::kFile && IsPlaceholderSize(dataSize)) {
    // A file keeps its header's size, whatever follows; a stream's runs on.
    if (stream.Origin() == AudioFileOrigin::kStreamHead) {
      layout->toStreamEnd = true;
      dataBytes = 0;
    } else {
      dataBytes = static_cast<uint64_t>(stream.Size() - layout->dataOffset);
    }
  }
  const uint64_t frames = dataBytes / layout->FrameBytes();
  layout->frames = frames > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(frames);
  // The samples of a stream's head are still to come.
  if (stream.Origin() == AudioFileOrigin::kStreamHead) return kAudioFileOk;
  // A size beyond the end of the file is a broken header; refusing it here
  // also keeps a tiny file from asking for gigabytes of samples.
  if (layout->frames * layout->FrameBytes() > static_cast<uint64_t>(stream.Size() - layout->dataOffset)) {
    return kAudioFileCorrupt;
  }
  return kAudioFileOk;
}
