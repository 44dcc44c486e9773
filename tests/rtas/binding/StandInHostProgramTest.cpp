// The stand-in host program run as CI runs it, beside the command-line host.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "tests/ProgramRun.h"
#include "tests/ScratchFolder.h"
#include "tests/tools/AudioFiles.h"

namespace {

bool HasLine(const std::string& text, const std::string& line) {
  for (const std::string& l : Lines(text)) {
    if (l == line) return true;
  }
  return false;
}

// The folder is the working directory, so every relative path in args names a file the test later
// reads through folder.PathOf.
RunResult Host(const std::vector<std::string>& args, const std::string& cwd) {
  return RunProgram(BRIMLOW_HOST_PROGRAM, args, cwd);
}

RunResult Brimlow(const std::vector<std::string>& args, const std::string& cwd) {
  return RunProgram(BRIMLOW_PROGRAM, args, cwd);
}

// --control for the stand-in host, --set for the command-line host.
std::vector<std::string> Settings(const char* option, const std::vector<std::string>& settings) {
  // Each setting becomes an option followed by its value; for example, ("--set", {"A=1", "B=2"})
  // gives {"--set", "A=1", "--set", "B=2"}, and no settings give an empty list.
  std::vector<std::string> args;
  for (const std::string& s : settings) {
    args.push_back(option);
    args.push_back(s);
  }
  return args;
}

// a is taken by value, so the caller's list is left unchanged; b is appended after it, which puts
// the options behind the fixed arguments.
std::vector<std::string> Joined(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace

// For the same settings and block size, both hosts must print the same latency line and write
// byte-identical output files.
TEST(StandInHostProgram, RendersWhatTheCommandLineHostRenders) {
  // Settings the controls carry exactly (lists), with latency: the
  // oversampling and a linear-phase filter.
  const std::vector<std::string> settings = {"OS Mode=2x", "Filter Mode=LinearPhase Eco", "Active 4=on",
                                             "Type 4=D - High Shelf", "Phase=Invert"};
  // The block size stays a string because it is passed straight through as --quantum for one host
  // and --block for the other.
  struct Case {
    int channels;
    const char* quantum;
  };
  // One stereo run with 512-frame blocks and one mono run with 300-frame blocks.
  for (const Case& c : {Case{2, "512"}, Case{1, "300"}}) {
    ScratchFolder folder;
    ASSERT_TRUE(WriteFloatWav(folder.PathOf("in.wav"), MakeNoise(c.channels, 20000), 48000));
    const RunResult host = Host(Joined({"--input", "in.wav", "--output", "host.wav", "--quantum", c.quantum},
                                       Settings("--control", settings)),
                                folder.Path());
    ASSERT_EQ(host.exitCode, 0) << host.err;
    EXPECT_EQ(host.err, "");
    // The command-line host writes process.wav into the same folder, so the two outputs can be
    // compared byte for byte.
    const RunResult brimlow = Brimlow(Joined({"process", "in.wav", "process.wav", "--block", c.quantum},
                                             Settings("--set", settings)),
                                      folder.Path());
    ASSERT_EQ(brimlow.exitCode, 0) << brimlow.err;
    const std::string latency = Lines(brimlow.out).at(0);
    EXPECT_TRUE(HasLine(host.out, latency)) << host.out;
    EXPECT_NE(latency, "latency: 0");
    EXPECT_TRUE(HasLine(host.out, "closed: 0")) << host.out;
    const std::string rendered = ReadText(folder.PathOf("host.wav"));
    ASSERT_FALSE(rendered.empty());
    // The whole files are compared, header included; on failure the channel count identifies the
    // case.
    EXPECT_TRUE(rendered == ReadText(folder.PathOf("process.wav"))) << c.channels;
  }
}

// Twelve "A - Low Shelf" bands at the top of their ranges ask for more
// than a 32-bit float holds. Both hosts write the same file, with those
// samples at the largest float and none infinite, and each says how many
// in one line on standard error; the run succeeds.
TEST(StandInHostProgram, BothHostsSayHowManySamplesWereLimitedToTheFloatRange) {
  // Five settings per band for bands 1 to 12 give 60 settings, and each band asks for the top of
  // every range.
  std::vector<std::string> settings;
  for (int b = 1; b <= 12; ++b) {
    const std::string n = std::to_string(b);
    for (const std::string& s : {"Active " + n + "=on", "Type " + n + "=A - Low Shelf", "Freq " + n + "=48000",
                                 "Gain " + n + "=48", "Q " + n + "=100"}) {
      settings.push_back(s);
    }
  }
  ScratchFolder folder;
  // 9600 stereo frames give 19200 samples in total.
  ASSERT_TRUE(WriteFloatWav(folder.PathOf("in.wav"), MakeNoise(2, 9600), 48000));
  const RunResult host =
      Host(Joined({"--input", "in.wav", "--output", "host.wav"}, Settings("--control", settings)), folder.Path());
  const RunResult brimlow =
      Brimlow(Joined({"process", "in.wav", "process.wav"}, Settings("--set", settings)), folder.Path());
  ASSERT_EQ(host.exitCode, 0) << host.err;
  ASSERT_EQ(brimlow.exitCode, 0) << brimlow.err;
  const Channels out = ReadAudio(folder.PathOf("process.wav"));
  ASSERT_EQ(out.size(), 2u);
  size_t limited = 0;
  for (const auto& channel : out) {
    for (const float v : channel) {
      ASSERT_TRUE(std::isfinite(v));
      // A sample counts only if its magnitude is exactly the largest float; the isfinite assertion
      // before it rules out infinities.
      if (std::fabs(v) == std::numeric_limits<float>::max()) ++limited;
    }
  }
  // More than 9600 limited samples means more than half of the 19200 samples were pinned at the
  // limit.
  ASSERT_GT(limited, 9600u);
  EXPECT_TRUE(ReadText(folder.PathOf("host.wav")) == ReadText(folder.PathOf("process.wav")));
  // The expected count comes from the file itself, so each host must report exactly the number of
  // samples found at the limit.
  const std::string line = std::to_string(limited) + " samples limited to the 32-bit float range (+770.6 dBFS)\n";
  EXPECT_EQ(host.err, "brimlow-host: warning: " + line);
  EXPECT_EQ(brimlow.err, "brimlow: warning: " + line);
}

// No --input or --output is given: the run only sets three controls on band 2 and writes the
// chunk.
TEST(StandInHostProgram, TheSavedChunkRestoresTheSession) {
  ScratchFolder folder;
  ASSERT_TRUE(WriteFloatWav(folder.PathOf("in.wav"), MakeNoise(2, 8000), 44100));
  const RunResult saved = Host({"--control", "Type 2=D - Peak", "--control", "Gain 2=7.5", "--control",
                                "Active 2=on", "--chunk-out", "session.chunk"},
                               folder.Path());
  ASSERT_EQ(saved.exitCode, 0) << saved.err;
  const std::string chunk = ReadText(folder.PathOf("session.chunk"));
  // The later checks split the chunk at offset 56 and look at bytes 28 to 55, so the chunk must be
  // at least 56 bytes long.
  ASSERT_GE(chunk.size(), 56u);
  // The reported size must equal the size of the file written.
  EXPECT_TRUE(HasLine(saved.out, "chunk: KB30 " + std::to_string(chunk.size()) + " bytes")) << saved.out;

  // Into the other layout, then saved again: the same state.
  const RunResult restored = Host({"--layout", "1-1", "--chunk-in", "session.chunk", "--chunk-out", "again.chunk"},
                                  folder.Path());
  // Restoring into the "1-1" layout must return 0, and the host must report the saved chunk as
  // equal to what was restored.
  ASSERT_EQ(restored.exitCode, 0) << restored.err;
  EXPECT_TRUE(HasLine(restored.out, "chunk restore: 0")) << restored.out;
  EXPECT_TRUE(HasLine(restored.out, "chunk equal: 1")) << restored.out;
  const std::string again = ReadText(folder.PathOf("again.chunk"));
  ASSERT_EQ(again.size(), chunk.size());
  // Everything from offset 56 on must survive the round trip unchanged; bytes 0 to 27 are not
  // compared.
  EXPECT_EQ(again.substr(56), chunk.substr(56));
  // In the chunk saved again, bytes 28 through 55 must each be 0xC3.
  EXPECT_EQ(again.substr(28, 28), std::string(28, '\xC3'));
}

// Each control line holds the index, name, kind with its count, and default text, separated by
// tabs; 139 controls plus the count line and the "closed" line give 141 lines.
TEST(StandInHostProgram, ListsEveryControl) {
  ScratchFolder folder;
  const RunResult r = Host({"--list-controls"}, folder.Path());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::vector<std::string> lines = Lines(r.out);
  ASSERT_GE(lines.size(), 141u);
  EXPECT_EQ(lines[0], "1\tMaster Bypass\tdiscrete 2\tOff");
  EXPECT_EQ(lines[1], "2\tGUI Scale\tdiscrete 7\t100%");
  EXPECT_EQ(lines[139], "controls: 139");
  EXPECT_EQ(lines[140], "closed: 0");
}

TEST(StandInHostProgram, WritesTheEditorsPicture) {
  ScratchFolder folder;
  ASSERT_TRUE(WriteFloatWav(folder.PathOf("in.wav"), MakeNoise(2, 9600), 48000));
  const RunResult r = Host({"--input", "in.wav", "--output", "out.wav", "--editor", "editor.png"}, folder.Path());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The editor's size is reported on standard output and must match the size in the PNG header.
  EXPECT_TRUE(HasLine(r.out, "editor: 872 x 632")) << r.out;
  const std::string png = ReadText(folder.PathOf("editor.png"));
  ASSERT_GT(png.size(), 24u);
  // Bytes 1 to 3 of the PNG signature spell "PNG".
  EXPECT_EQ(png.substr(1, 3), "PNG");
  // The image header's width and height, big-endian.
  auto word = [&](size_t at) {
    return (static_cast<uint8_t>(png[at]) << 24) | (static_cast<uint8_t>(png[at + 1]) << 16) |
           (static_cast<uint8_t>(png[at + 2]) << 8) | static_cast<uint8_t>(png[at + 3]);
  };
  EXPECT_EQ(word(16), 872);
  EXPECT_EQ(word(20), 632);
}

TEST(StandInHostProgram, FailuresSayWhyInOneLineAndWriteNothing) {
  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  // Each case pairs the arguments with a fragment that the single error line must contain.
  const Case cases[] = {
      {{"--bundle", "no-such.dpm", "--input", "in.wav", "--output", "out.wav"}, "no plug-in bundle"},
      {{"--chunk-in", "short.chunk", "--input", "in.wav", "--output", "out.wav"}, "the chunk says"},
      // Read whole, but refused by the plug-in: nothing may render or save
      // as if the session had been restored.
      {{"--chunk-in", "other.chunk", "--input", "in.wav", "--output", "out.wav", "--chunk-out", "o.chunk"},
       "other.chunk: the plug-in refused the chunk (-7157)"},
      {{"--control", "No Such Control=1", "--input", "in.wav", "--output", "out.wav"}, "no control"},
      {{"--control", "Freq 1=abc", "--input", "in.wav", "--output", "out.wav"}, "no value"},
      {{"--layout", "1-1", "--input", "in.wav", "--output", "out.wav"}, "mono"},
      {{"--input", "in.wav"}, "go together"},
  };
  // Each case gets a fresh folder holding in.wav and both chunk files, so the folder starts with
  // exactly three files.
  for (const Case& c : cases) {
    ScratchFolder folder;
    ASSERT_TRUE(WriteFloatWav(folder.PathOf("in.wav"), MakeNoise(2, 3000), 48000));
    {
      // A chunk whose size word promises more than the file holds.
      std::ofstream chunk(folder.PathOf("short.chunk"), std::ios::binary);
      // The size word 5000 is written in host byte order and followed by only 100 bytes, so the
      // file is 104 bytes long.
      const uint32_t size = 5000;
      chunk.write(reinterpret_cast<const char*>(&size), sizeof(size));
      chunk << std::string(100, 'x');
    }
    {
      // A whole chunk header of no manufacturer's.
      std::ofstream chunk(folder.PathOf("other.chunk"), std::ios::binary);
      // The size word 56 is followed by 52 zero bytes, so the file's length matches its word
      // exactly and every byte after the word is zero.
      const uint32_t size = 56;
      chunk.write(reinterpret_cast<const char*>(&size), sizeof(size));
      chunk << std::string(52, '\0');
    }
    const RunResult r = Host(c.args, folder.Path());
    EXPECT_NE(r.exitCode, 0) << c.says;
    const std::vector<std::string> lines = Lines(r.err);
    ASSERT_EQ(lines.size(), 1u) << r.err;
    // rfind with position 0 can only match at the start, so this checks that the line begins with
    // the program's prefix.
    EXPECT_EQ(lines[0].rfind("brimlow-host: ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(c.says), std::string::npos) << lines[0];
    // Still three files means no output WAV, no o.chunk and no other file was created.
    EXPECT_EQ(folder.FileCount(), 3u) << c.says;  // in.wav and the two chunks, nothing else
  }
}
