#include "tools/FileAudioSource.h"

#include <algorithm>
#include <cstdint>

#include "plugin/controller/AudioFileResult.h"
#include "tools/CommandError.h"
#include "tools/StreamAudioSource.h"

std::string FileAudioSource::DescribeResult(int result, const char* refusal) {
  if (result == kAudioFileUnsupported && refusal && *refusal) return std::string("unsupported ") + refusal;
  switch (result) {
    case kAudioFileOk: return "read";
    case kAudioFileCannotOpen: return "cannot open the file";
    case kAudioFileCorrupt: return "file corrupt or truncated";
    case kAudioFileUnknownFormat: return "not a WAV, AIFF or AIFC file";
    case kAudioFileUnsupported: return "unsupported sample format or rate";
    default: return "not enough memory to read the file";
  }
}

std::shared_ptr<const InputFile> FileAudioSource::OpenInput(const std::string& name, DashInput dash) {
  auto input = std::make_shared<InputFile>(name, kMaxAudioStreamBytes, dash, StreamReading::kOnDemand);
  // A stream is held whole only once its head shows audio: what is held of
  // anything else already says what is wrong, and the rest need not come.
  if (input->IsStream() && StreamAudioSource::HoldHead(*input) != StreamAudioSource::Head::kNotAudio) {
    input->Hold(UINT64_MAX);
  }
  return input;
}

FileAudioSource::FileAudioSource(const std::string& path) : FileAudioSource(OpenInput(path)) {}

FileAudioSource::FileAudioSource(std::shared_ptr<const InputFile> input)
    : mInput(std::move(input)),
      mName(mInput->Name()),
      mOrigin(mInput->IsStream() ? AudioFileOrigin::kWholeStream : AudioFileOrigin::kFile) {
  const int result = mReader.OpenAudioDescriptor(mInput->Descriptor(), 0, 0, true, mOrigin);
  CheckRead();
  if (result != kAudioFileOk) throw CommandError(mName + ": " + DescribeResult(result, mReader.GetRefusal()));
  mChannels = mReader.GetChannelCount();
  mSampleRate = mReader.GetSampleRate();
  mFrames = mReader.GetFrameCount();
  if (mChannels < 1 || mChannels > 2) {
    throw CommandError(mName + ": " + std::to_string(mChannels) + " channels; only mono and stereo files are processed");
  }
  if (mSampleRate == 0) throw CommandError(mName + ": sample rate 0");
  mChannelPtrs.assign(static_cast<size_t>(mChannels), nullptr);
}

void FileAudioSource::CheckRead() const {
  // A read the system refused first: a file that cannot be read says
  // nothing of whether it changed, nor is it corrupt.
  if (mReader.GetReadError() != 0) throw CommandError(mInput->ReadFailure(mReader.GetReadError()));
  if (mInput->Changed()) throw CommandError(mName + ": " + kChangedWhileRead);
}

size_t FileAudioSource::Next(const float* const** channels) {
  if (mPosition >= mFrames) return 0;
  const uint32_t want = std::min(kWindowFrames, mFrames - mPosition);
  const int result = mReader.OpenAudioDescriptor(mInput->Descriptor(), mPosition, want, false, mOrigin);
  // Checked after the read: a file written to before or while it was read
  // may have given this window a splice of old and new bytes (or cut it
  // short, which is no corruption of the file begun with).
  CheckRead();
  if (result != kAudioFileOk) throw CommandError(mName + ": " + DescribeResult(result));
  if (mReader.GetFrameCount() != want || mReader.GetChannelCount() != mChannels) {
    throw CommandError(mName + ": " + kChangedWhileRead);
  }
  for (int c = 0; c < mChannels; ++c) {
    mChannelPtrs[static_cast<size_t>(c)] = mReader.GetChannelData(static_cast<uint32_t>(c), false);
    if (!mChannelPtrs[static_cast<size_t>(c)]) throw CommandError(mName + ": " + DescribeResult(kAudioFileCorrupt));
  }
  mPosition += want;
  *channels = mChannelPtrs.data();
  return want;
}
