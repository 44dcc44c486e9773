#include "tools/StreamAudioSource.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tools/AudioInput.h"
#include "tools/CommandError.h"
#include "tests/tools/StreamGenerator.h"

namespace {

// A pipe whose read end an InputFile opens by name, as it would a FIFO,
// with the generator at the other end.
class PipeFeed {
 public:
  explicit PipeFeed(const StreamSpec& spec) {
    signal(SIGPIPE, SIG_IGN);
    int fds[2] = {-1, -1};
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    mReadEnd = fds[0];
    mGenerator = std::make_unique<StreamGenerator>(fds[1], spec);
  }
  ~PipeFeed() {
    if (mReadEnd >= 0) close(mReadEnd);
  }
  std::string Name() const { return "/dev/fd/" + std::to_string(mReadEnd); }
  // Our own read end goes once the input has the pipe, so its end is seen.
  std::shared_ptr<InputFile> Open() {
    auto input = std::make_shared<InputFile>(Name(), uint64_t{1} << 32, DashInput::kFileName, StreamReading::kOnDemand);
    close(mReadEnd);
    mReadEnd = -1;
    return input;
  }
  bool WriterDone() { return mGenerator->Join(); }

 private:
  int mReadEnd = -1;
  std::unique_ptr<StreamGenerator> mGenerator;
};

int64_t HeldBytes(const InputFile& input) {
  struct stat info {};
  return fstat(input.Descriptor(), &info) == 0 ? static_cast<int64_t>(info.st_size) : -1;
}

struct StreamCase {
  const char* name;
  StreamSpec spec;
  uint64_t expectedFrames;
  uint64_t announcedFrames;  // Frames(): 0 when only the end tells
};

void PrintTo(const StreamCase& c, std::ostream* os) { *os << c.name; }

class StreamAudio : public ::testing::TestWithParam<StreamCase> {};

// More frames than three windows, not a whole number of them.
constexpr uint64_t kFrames = 3 * StreamAudioSource::kWindowFrames + 4321;

StreamSpec Spec(StreamSpec::Container container, int channels, int bits, int64_t dataSizeField,
                const std::string& trailer = "") {
  StreamSpec s;
  s.container = container;
  s.channels = channels;
  s.bits = bits;
  s.frames = kFrames;
  s.dataSizeField = dataSizeField;
  s.trailer = trailer;
  return s;
}

// Every sample comes out as the container's integer (or float) says, the
// writer's every byte is taken, and the bytes held stay those before the
// first sample, however long the stream.
TEST_P(StreamAudio, DecodesEverySampleAndHoldsOnlyTheHead) {
  const StreamCase& c = GetParam();
  PipeFeed feed(c.spec);
  const std::shared_ptr<InputFile> input = feed.Open();
  ASSERT_EQ(StreamAudioSource::HoldHead(*input), StreamAudioSource::Head::kFormatFirst);
  const int64_t head = HeldBytes(*input);
  ASSERT_EQ(head, static_cast<int64_t>(StreamHeader(c.spec).size()));

  StreamAudioSource source(input);
  EXPECT_EQ(source.Channels(), c.spec.channels);
  EXPECT_EQ(source.SampleRate(), c.spec.rate);
  EXPECT_EQ(source.Frames(), c.announcedFrames);
  const int bits = c.spec.container == StreamSpec::kWavFloatExtensible ? 24 : c.spec.bits;
  uint64_t frame = 0;
  size_t mismatches = 0;
  const float* const* window = nullptr;
  for (size_t n; (n = source.Next(&window)) > 0;) {
    for (int ch = 0; ch < c.spec.channels; ++ch) {
      for (size_t i = 0; i < n; ++i) {
        if (window[ch][i] != StreamSampleFloat(frame + i, ch, bits)) ++mismatches;
      }
    }
    frame += n;
  }
  EXPECT_EQ(frame, c.expectedFrames);
  EXPECT_EQ(mismatches, 0u);
  EXPECT_EQ(source.Next(&window), 0u);
  EXPECT_EQ(HeldBytes(*input), head);
  EXPECT_TRUE(feed.WriterDone());
}

const std::string kTrailer = std::string("LIST") + std::string("\x04\0\0\0", 4) + "abcd";

INSTANTIATE_TEST_SUITE_P(
    Table, StreamAudio,
    ::testing::Values(
        StreamCase{"Wav16SoxPlaceholder", Spec(StreamSpec::kWav, 2, 16, 0x7FFFF000), kFrames, 0},
        StreamCase{"Wav16Zero", Spec(StreamSpec::kWav, 2, 16, 0), kFrames, 0},
        StreamCase{"Wav24MonoAllOnes", Spec(StreamSpec::kWav, 1, 24, 0xFFFFFFFF), kFrames, 0},
        StreamCase{"Wav8Exact", Spec(StreamSpec::kWav, 2, 8, -1), kFrames, kFrames},
        StreamCase{"FloatExtensibleLikeSox", Spec(StreamSpec::kWavFloatExtensible, 2, 32, 0x7FFFF000), kFrames, 0},
        // A true size is the size: what follows the samples is read and dropped.
        StreamCase{"Wav16ShorterThanTheStream", Spec(StreamSpec::kWav, 2, 16, 4 * 1000, kTrailer), 1000, 1000},
        StreamCase{"Wav16ExactWithChunkAfter", Spec(StreamSpec::kWav, 2, 16, -1, kTrailer), kFrames, kFrames},
        StreamCase{"Aiff24WithOffset",
                   [] {
                     StreamSpec s = Spec(StreamSpec::kAiff, 2, 24, -1, kTrailer);
                     s.ssndOffset = 6;
                     return s;
                   }(),
                   kFrames, kFrames}),
    [](const ::testing::TestParamInfo<StreamCase>& info) { return std::string(info.param.name); });

TEST(StreamAudioSource, StreamEndingBeforeItsSizeIsCorrupt) {
  StreamSpec spec = Spec(StreamSpec::kWav, 2, 16, 4 * (kFrames + 1));
  PipeFeed feed(spec);
  const std::string name = feed.Name();
  const std::shared_ptr<InputFile> input = feed.Open();
  ASSERT_EQ(StreamAudioSource::HoldHead(*input), StreamAudioSource::Head::kFormatFirst);
  StreamAudioSource source(input);
  const float* const* window = nullptr;
  try {
    while (source.Next(&window) > 0) {
    }
    ADD_FAILURE() << "the missing frame went unnoticed";
  } catch (const CommandError& e) {
    EXPECT_EQ(std::string(e.what()), name + ": file corrupt or truncated");
  }
}

// Where the format comes after the samples, or no container starts the
// stream, nothing is decoded on the way; OpenAudioInput then holds the
// stream whole and reads it as a file of the same bytes.
TEST(StreamAudioSource, FormatAfterTheSamplesIsHeldWhole) {
  StreamSpec spec = Spec(StreamSpec::kWav, 2, 16, -1);
  spec.frames = 5000;
  spec.formatAfterData = true;
  {
    PipeFeed feed(spec);
    EXPECT_EQ(StreamAudioSource::HoldHead(*feed.Open()), StreamAudioSource::Head::kSamplesFirst);
  }
  PipeFeed feed(spec);
  const std::string name = feed.Name();
  const std::unique_ptr<AudioSource> source = OpenAudioInput(name);
  ASSERT_EQ(source->Frames(), 5000u);
  const float* const* window = nullptr;
  ASSERT_EQ(source->Next(&window), 5000u);
  EXPECT_EQ(window[1][4999], StreamSampleFloat(4999, 1, 16));
  EXPECT_TRUE(feed.WriterDone());
}

// Another RIFF file (an AVI) is refused on its first twelve bytes, not
// held to its end.
TEST(StreamAudioSource, NoContainerOrAHeaderCutShortIsNotAudio) {
  struct Case {
    std::string bytes;
    int64_t held;
  };
  for (const Case& c : {Case{"ID3\x04 and more than twelve bytes", 12}, Case{"RIFF\xff\xff\xff\xffWAVEfm", 14},
                        Case{std::string("RIFF\xff\xff\xff\xff" "AVI LIST\x04\0\0\0hdrl", 24), 12}}) {
    int fds[2];
    ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
    ASSERT_EQ(write(fds[1], c.bytes.data(), c.bytes.size()), static_cast<ssize_t>(c.bytes.size()));
    close(fds[1]);
    InputFile input("/dev/fd/" + std::to_string(fds[0]), 1 << 20, DashInput::kFileName, StreamReading::kOnDemand);
    close(fds[0]);
    EXPECT_EQ(StreamAudioSource::HoldHead(input), StreamAudioSource::Head::kNotAudio) << c.bytes;
    EXPECT_EQ(HeldBytes(input), c.held) << c.bytes;
  }
}

}  // namespace
