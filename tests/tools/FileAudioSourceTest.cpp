#include "tools/FileAudioSource.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/ScratchFolder.h"
#include "tests/plugin/controller/AudioFileBytes.h"
#include "tools/CommandError.h"

namespace {

using namespace audiofiletest;

// A file the reader does not read is refused with what it holds, not only
// that it is unsupported: the user can then convert it.
TEST(FileAudioSource, AnUnsupportedFileIsRefusedNamingWhatItHolds) {
  ScratchFolder folder;
  AiffFields aifc;
  aifc.aifc = true;
  aifc.compression = "sowt";
  aifc.data.assign(64, 0);
  WavFields wav;
  wav.tag = 3;
  wav.bits = 64;
  wav.data.assign(64, 0);
  const struct {
    std::string path;
    std::string message;
  } cases[] = {
      {folder.Write("le.aifc", MakeAiff(aifc)),
       "le.aifc: unsupported AIFC compression \"sowt\" (little-endian integer)"},
      {folder.Write("double.wav", MakeWav(wav)), "double.wav: unsupported sample format 64-bit float"},
  };
  for (const auto& c : cases) {
    try {
      FileAudioSource source(c.path);
      ADD_FAILURE() << c.path << " was read";
    } catch (const CommandError& e) {
      EXPECT_EQ(std::string(e.what()), folder.Path() + "/" + c.message);
    }
  }
}

}  // namespace
