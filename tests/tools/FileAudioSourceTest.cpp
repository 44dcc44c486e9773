#include "tools/FileAudioSource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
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

enum class Change {
  kRenamedOver,
  kRemoved,
  kRewrittenInPlace,
  kAppended,
  kCutShort,
  kReadsRefused,   // the descriptor still shows the file, but reads fail
  kOutOfSight,     // neither reads nor fstat reach the file any more
};

struct ChangeCase {
  const char* name;
  Change change;
  const char* refusal;  // what follows "PATH: " at the next window; null: read whole
};

void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

class InputChangedWhileRead : public ::testing::TestWithParam<ChangeCase> {};

// A long input is read a window at a time. Meanwhile its path may come to
// lead elsewhere (a new export renamed over it, the file removed): the
// source reads on the file it opened, every frame as it was. A file
// written in place is refused at the next window: its frames are now of
// two files, and a command that went on would splice them. A file the
// system no longer lets it read (a share whose server went away: here its
// descriptor made one that cannot read, or closed) is refused for that,
// as neither corrupt nor changed: it was not seen to change.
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

  const std::shared_ptr<const InputFile> input = FileAudioSource::OpenInput(path);
  FileAudioSource source(input);
  const int fd = input->Descriptor();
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
      const int writer = open(path.c_str(), O_WRONLY | (c.change == Change::kAppended ? O_APPEND : O_TRUNC));
      ASSERT_GE(writer, 0);
      const size_t count = c.change == Change::kCutShort ? bytes.size() / 2 : bytes.size();
      ASSERT_EQ(write(writer, bytes.data(), count), static_cast<ssize_t>(count));
      ASSERT_EQ(close(writer), 0);
      break;
    }
    case Change::kReadsRefused: {
      // O_PATH: the same file to fstat, its size and time unmoved, but no read.
      const int pathOnly = open(path.c_str(), O_PATH | O_CLOEXEC);
      ASSERT_GE(pathOnly, 0);
      ASSERT_EQ(dup2(pathOnly, fd), fd);
      close(pathOnly);
      break;
    }
    case Change::kOutOfSight: {
      const int kept = dup(fd);
      ASSERT_GE(kept, 0);
      ASSERT_EQ(close(fd), 0);
      std::string said;
      try {
        input->Changed();
      } catch (const CommandError& e) {
        said = e.what();
      }
      EXPECT_EQ(said, path + ": " + c.refusal);
      try {
        source.Next(&window);
        ADD_FAILURE() << "read on";
      } catch (const CommandError& e) {
        EXPECT_EQ(std::string(e.what()), path + ": " + c.refusal);
      }
      // Back, for the input to close.
      ASSERT_EQ(dup2(kept, fd), fd);
      close(kept);
      return;
    }
  }

  if (c.refusal) {
    try {
      source.Next(&window);
      ADD_FAILURE() << "read on";
    } catch (const CommandError& e) {
      EXPECT_EQ(std::string(e.what()), path + ": " + c.refusal);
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
    ::testing::Values(ChangeCase{"RenamedOver", Change::kRenamedOver, nullptr},
                      ChangeCase{"Removed", Change::kRemoved, nullptr},
                      ChangeCase{"RewrittenInPlace", Change::kRewrittenInPlace, "the file changed while it was read"},
                      ChangeCase{"Appended", Change::kAppended, "the file changed while it was read"},
                      ChangeCase{"CutShort", Change::kCutShort, "the file changed while it was read"},
                      ChangeCase{"ReadsRefused", Change::kReadsRefused, "read failed (Bad file descriptor)"},
                      ChangeCase{"OutOfSight", Change::kOutOfSight, "read failed (Bad file descriptor)"}),
    [](const ::testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.name); });

}  // namespace
