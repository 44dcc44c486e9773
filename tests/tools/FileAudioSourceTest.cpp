#include "tools/FileAudioSource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>

#include "tests/ScratchFolder.h"
#include "tests/plugin/controller/AudioFileBytes.h"
#include "tests/tools/AudioFiles.h"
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

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

enum class Change { kRenamedOver, kRemoved, kRewrittenInPlace, kAppended, kCutShort };

struct ChangeCase {
  const char* name;
  Change change;
  bool readWhole;  // else refused at the next window
};

void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

class InputChangedWhileRead : public ::testing::TestWithParam<ChangeCase> {};

// A long input is read a window at a time. Meanwhile its path may come to
// lead elsewhere (a new export renamed over it, the file removed): the
// source reads on the file it opened, every frame as it was. A file
// written in place is refused at the next window: its frames are now of
// two files, and a command that went on would splice them.
TEST_P(InputChangedWhileRead, IsReadWholeAsItWasOrRefused) {
  const ChangeCase& c = GetParam();
  ScratchFolder folder;
  const size_t frames = 2 * FileAudioSource::kWindowFrames + 500;
  const Channels before = MakeNoise(2, frames, 0x1234567u), after = MakeNoise(2, frames, 0x7654321u);
  const std::string path = folder.PathOf("mix.wav"), fresh = folder.PathOf("new.wav");
  ASSERT_TRUE(WriteFloatWav(path, before, 48000));
  ASSERT_TRUE(WriteFloatWav(fresh, after, 48000));
  // Made long ago, so any write moves its time, however coarse the clock.
  const struct timespec past[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), past, 0), 0);

  FileAudioSource source(path);
  const float* const* window = nullptr;
  Channels read(2);
  size_t n = source.Next(&window);
  ASSERT_EQ(n, FileAudioSource::kWindowFrames);
  for (int ch = 0; ch < 2; ++ch) read[ch].assign(window[ch], window[ch] + n);

  switch (c.change) {
    case Change::kRenamedOver: ASSERT_EQ(std::rename(fresh.c_str(), path.c_str()), 0); break;
    case Change::kRemoved: ASSERT_EQ(unlink(path.c_str()), 0); break;
    case Change::kRewrittenInPlace:
    case Change::kAppended:
    case Change::kCutShort: {
      // Into the same file, as an editor that saves in place writes it.
      const std::string bytes = FileBytes(fresh);
      const int fd = open(path.c_str(), O_WRONLY | (c.change == Change::kAppended ? O_APPEND : O_TRUNC));
      ASSERT_GE(fd, 0);
      const size_t count = c.change == Change::kCutShort ? bytes.size() / 2 : bytes.size();
      ASSERT_EQ(write(fd, bytes.data(), count), static_cast<ssize_t>(count));
      ASSERT_EQ(close(fd), 0);
      break;
    }
  }

  if (!c.readWhole) {
    try {
      source.Next(&window);
      ADD_FAILURE() << "read on";
    } catch (const CommandError& e) {
      EXPECT_EQ(std::string(e.what()), path + ": the file changed while it was read");
    }
    return;
  }
  while ((n = source.Next(&window)) > 0) {
    for (int ch = 0; ch < 2; ++ch) read[ch].insert(read[ch].end(), window[ch], window[ch] + n);
  }
  EXPECT_TRUE(read == before);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, InputChangedWhileRead,
    ::testing::Values(ChangeCase{"RenamedOver", Change::kRenamedOver, true},
                      ChangeCase{"Removed", Change::kRemoved, true},
                      ChangeCase{"RewrittenInPlace", Change::kRewrittenInPlace, false},
                      ChangeCase{"Appended", Change::kAppended, false},
                      ChangeCase{"CutShort", Change::kCutShort, false}),
    [](const ::testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.name); });

}  // namespace
