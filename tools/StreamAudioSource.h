#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "plugin/controller/AudioFileLayout.h"
#include "tools/AudioSource.h"
#include "tools/InputFile.h"

// A WAV, AIFF or AIFC stream (a pipe, a FIFO, standard input) decoded as it
// comes, one window at a time, so memory stays flat however long it runs.
// Only the bytes before the first sample are held, and read by the
// plug-in's own header reader; a WAV data size a writer left as a
// placeholder (0, 0xFFFFFFFF, 0x7FFFF000) means the samples run to the
// stream's end, any other size is the size. Once the samples are read the
// rest of the stream is read and dropped, so its writer is never cut off.
class StreamAudioSource : public AudioSource {
 public:
  static constexpr uint32_t kWindowFrames = 1 << 16;

  // What HoldHead found before the first sample.
  enum class Head {
    kFormatFirst,   // the samples can be read as they come
    kSamplesFirst,  // the format comes after them: hold the stream whole
    kNotAudio,      // no RIFF or FORM header, or the stream ended within it
  };
  // Holds the stream's bytes up to its first sample: the container's
  // header and every chunk before the samples, each walked by its size.
  static Head HoldHead(InputFile& input);

  // input: a stream whose head HoldHead found kFormatFirst. Throws
  // CommandError naming the input and what is wrong with it.
  explicit StreamAudioSource(std::shared_ptr<InputFile> input);

  int Channels() const override { return mLayout.channels; }
  uint32_t SampleRate() const override { return mLayout.sampleRate; }
  // The header's frames; 0 when they run to the stream's end.
  uint64_t Frames() const override { return mLayout.toStreamEnd ? 0 : mLayout.frames; }
  size_t Next(const float* const** channels) override;

 private:
  std::shared_ptr<InputFile> mInput;
  AudioFileLayout mLayout;
  std::vector<unsigned char> mRaw;
  std::vector<float> mSamples;  // planar, kWindowFrames per channel
  std::vector<const float*> mChannelPtrs;
  uint64_t mPosition = 0;
  bool mEnded = false;
};
