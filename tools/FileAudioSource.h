#pragma once

#include <memory>
#include <string>
#include <vector>

#include "plugin/controller/AudioFileReader.h"
#include "tools/AudioSource.h"
#include "tools/InputFile.h"

// The most a pipe or FIFO gives an audio input: the largest file a RIFF or
// FORM header can describe, its 32-bit size and the 8 bytes before it.
constexpr uint64_t kMaxAudioStreamBytes = (uint64_t{1} << 32) + 7;

// A WAV, AIFF or AIFC file of one or two channels, read through the
// plug-in's own reader one window at a time, always through the descriptor
// opened at the start: a file renamed over or removed meanwhile is read on,
// whole, as it was. One written to meanwhile (InputFile::Changed) is
// refused at the next window, as it can no longer be read whole.
class FileAudioSource : public AudioSource {
 public:
  static constexpr uint32_t kWindowFrames = 1 << 16;
  // What follows the name when the file was written to while it was read.
  static constexpr const char* kChangedWhileRead = "the file changed while it was read";

  // Reads the header. Throws CommandError naming the file and what is wrong
  // with it (missing, not audio, corrupt, unsupported, more than two
  // channels, changed while it was read) or with reading it ("read failed
  // (Input/output error)"); Next throws the same.
  explicit FileAudioSource(const std::string& path);
  // The same for an input already opened (one read from a pipe, which can
  // then be read again from the start as often as asked; a WAV data size
  // left as a placeholder then reaches to the end of what the pipe gave).
  explicit FileAudioSource(std::shared_ptr<const InputFile> input);

  int Channels() const override { return mChannels; }
  uint32_t SampleRate() const override { return mSampleRate; }
  uint64_t Frames() const override { return mFrames; }
  size_t Next(const float* const** channels) override;
  bool Rewind() override {
    mPosition = 0;
    return true;
  }

  // The reader's result code as a message ("file corrupt or truncated"),
  // naming what an unsupported file holds when the reader said
  // ("unsupported sample format 64-bit float").
  static std::string DescribeResult(int result, const char* refusal = "");

  // The input as a command that reads it more than once opens it (edit
  // loops it): "-" for standard input where allowed, a pipe or FIFO held to
  // its end once its first bytes show audio (anything else is refused by
  // the reader after those).
  static std::shared_ptr<const InputFile> OpenInput(const std::string& name, DashInput dash = DashInput::kFileName);

 private:
  // After each read: refuses a read the system refused, else a file
  // written to meanwhile.
  void CheckRead() const;

  std::shared_ptr<const InputFile> mInput;  // read through its descriptor
  std::string mName;                        // for messages
  AudioFileOrigin mOrigin;
  AudioFileReader mReader;
  std::vector<const float*> mChannelPtrs;
  uint32_t mFrames = 0;
  uint32_t mPosition = 0;
  uint32_t mSampleRate = 0;
  int mChannels = 0;
};
