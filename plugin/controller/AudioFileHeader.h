#pragma once

struct AudioFileLayout;
class AudioFileStream;

// Reads a WAV, AIFF or AIFC header from the start of the stream, by its
// first id ("RIFF" or "FORM"). Fills the layout (stream left at the first
// frame) and returns 0, or a negative AudioFileResult.
int ReadAudioFileHeader(AudioFileStream& stream, AudioFileLayout* layout);

// Notes in the layout what the header holds that is not read (a printf
// format and its values) and returns kAudioFileUnsupported.
int RefuseAudioFile(AudioFileLayout* layout, const char* format, ...) __attribute__((format(printf, 2, 3)));
