/*
 * Picks the header reader by the stream's first four-byte id, "RIFF" for WAV and "FORM" for AIFF
 * or AIFC, and formats refusal phrases into the layout's fixed refused buffer.
 */
#include "plugin/controller/AudioFileHeader.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "plugin/controller/AiffHeader.h"
#include "plugin/controller/AudioFileLayout.h"
#include "plugin/controller/AudioFileResult.h"
#include "plugin/controller/AudioFileStream.h"
#include "plugin/controller/WavHeader.h"

int ReadAudioFileHeader(AudioFileStream& stream, AudioFileLayout* layout) {
  char id[4];
  if (!stream.ReadId(id)) return kAudioFileUnknownFormat;
  if (std::memcmp(id, "RIFF", 4) == 0) return ReadWavHeader(stream, layout);
  if (std::memcmp(id, "FORM", 4) == 0) return ReadAiffHeader(stream, layout);
  return kAudioFileUnknownFormat;
}

int RefuseAudioFile(AudioFileLayout* layout, const char* format, ...) {
  va_list values;
  va_start(values, format);
  // vsnprintf cuts a longer phrase to fit the buffer and still ends it with a null.
  std::vsnprintf(layout->refused, sizeof layout->refused, format, values);
  va_end(values);
  return kAudioFileUnsupported;
}
