/*
 * Tests how the noise-file writer reads its command line. Each test builds an argv and hands it to
 * ReadNoiseFileArgs. It then checks what comes back: the outcome (run, help or refused), the
 * output name, the length, the rate and the message.
 */
#include "bench/NoiseFileArgs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The program name goes first as argv[0], so the reader sees the arguments as a program would get
// them. The c_str pointers stay valid as long as args does, which covers the call.
NoiseFileArgs Read(const std::vector<std::string>& args) {
  std::vector<const char*> argv = {"brimlow_noise_file"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  return ReadNoiseFileArgs(static_cast<int>(argv.size()), argv.data());
}

// With only OUT given, the length falls back to 60 seconds and the rate to 48000. A name starting
// "./-" is taken as a file, not a flag.
TEST(NoiseFileArgs, TakesAnOutputAndOptionallyItsLengthAndRate) {
  const NoiseFileArgs plain = Read({"noise.wav"});
  EXPECT_EQ(NoiseFileArgs::kRun, plain.outcome);
  EXPECT_EQ("noise.wav", plain.out);
  EXPECT_EQ(60.0, plain.seconds);
  EXPECT_EQ(48000, plain.rate);
  const NoiseFileArgs full = Read({"./-odd.wav", "2.5", "96000"});
  EXPECT_EQ(NoiseFileArgs::kRun, full.outcome);
  EXPECT_EQ("./-odd.wav", full.out);
  EXPECT_EQ(2.5, full.seconds);
  EXPECT_EQ(96000, full.rate);
}

// "--help" was taken for the output's name and filled a file of that name
// with a minute of noise.
TEST(NoiseFileArgs, HelpIsShownWhereverItStands) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--help"}, {"-h"}, {"out.wav", "--help"}, {"out.wav", "10", "-h"}}) {
    const NoiseFileArgs read = Read(args);
    EXPECT_EQ(NoiseFileArgs::kHelp, read.outcome) << args[0];
    EXPECT_NE(std::string::npos, read.message.find("OUT.wav [SECONDS [RATE]]"));
  }
}

TEST(NoiseFileArgs, RefusesWhatItCannotTakeInOneLine) {
  const struct {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{}, "usage: "},
      {{"out.wav", "1", "48000", "extra"}, "usage: "},
      {{"--seconds", "10"}, "OUT needs a file name, not \"--seconds\""},
      {{"-"}, "OUT needs a file name"},
      {{""}, "OUT needs a file name"},
      {{"out.wav", "10x"}, "SECONDS needs a number above 0, not \"10x\""},
      {{"out.wav", "-1"}, "SECONDS needs a number above 0"},
      {{"out.wav", "1", "44.1k"}, "RATE needs a whole number from 1000 to 768000"},
      {{"out.wav", "1e9", "48000"}, "more than a WAV file holds"},
  };
  // Each case only needs its text somewhere in the message, so a message may say more. No message
  // may run over two lines.
  for (const auto& c : cases) {
    const NoiseFileArgs read = Read(c.args);
    EXPECT_EQ(NoiseFileArgs::kRefused, read.outcome) << c.says;
    EXPECT_NE(std::string::npos, read.message.find(c.says)) << read.message;
    EXPECT_EQ(std::string::npos, read.message.find('\n')) << read.message;
  }
}

}  // namespace
