#include "tools/AudioInput.h"

#include <cstdint>

#include "tools/FileAudioSource.h"
#include "tools/StreamAudioSource.h"

std::unique_ptr<AudioSource> OpenAudioInput(const std::string& name, DashInput dash) {
  auto input = std::make_shared<InputFile>(name, kMaxAudioStreamBytes, dash, StreamReading::kOnDemand);
  if (input->IsStream()) {
    switch (StreamAudioSource::HoldHead(*input)) {
      case StreamAudioSource::Head::kFormatFirst: return std::make_unique<StreamAudioSource>(input);
      // The reader finds the format only once it has every byte.
      case StreamAudioSource::Head::kSamplesFirst: input->Hold(UINT64_MAX); break;
      // What is held already says what is wrong; the rest need not come.
      case StreamAudioSource::Head::kNotAudio: break;
    }
  }
  return std::make_unique<FileAudioSource>(input);
}
