#include "bench/BenchFlags.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "bench/TimingFlags.h"
#include "plugin/controller/Brimlow.h"
#include "plugin/engine/ParamIndex.h"
#include "tests/plugin/controller/ScopedDataHome.h"

namespace {

using Args = std::vector<std::string>;

// Runs the block-timing programs' own reading of a command line.
TimingFlags Read(const Args& args) {
  std::vector<const char*> argv = {"bench"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  return ReadTimingFlags(BenchFlags(static_cast<int>(argv.size()), argv.data(), TimingFlagNames()), 3, 2.0, 0.5);
}

struct ReadCase {
  Args args;
  std::vector<int> modes, factors, blocks;
};

// A mode by the name "Filter Mode" shows (or loosely so) or by its number;
// atoi read every name as 0, "Zero Latency".
TEST(BenchFlags, TakesModesByNameOrNumber) {
  const ReadCase cases[] = {
      {{"--mode", "LinearPhase Max"}, {6}, {1, 2, 4}, {64, 128, 512}},
      {{"--mode", "linearphase max "}, {6}, {1, 2, 4}, {64, 128, 512}},
      {{"--mode", "3", "--mode", "Zero Latency", "--mode=MinimumPhase Eco"}, {3, 0, 1}, {1, 2, 4}, {64, 128, 512}},
      {{"--os", "4", "--block", "1", "--block", "65536"}, {0, 1, 2, 3, 4, 5, 6}, {4}, {1, 65536}},
  };
  for (const ReadCase& c : cases) {
    const TimingFlags t = Read(c.args);
    EXPECT_EQ(t.modes, c.modes) << c.args[0];
    EXPECT_EQ(t.factors, c.factors) << c.args[0];
    EXPECT_EQ(t.blocks, c.blocks) << c.args[0];
  }
  const TimingFlags t = Read({"--runs", "7", "--seconds", "0.75"});
  EXPECT_EQ(t.runs, 7);
  EXPECT_EQ(t.seconds, 0.75);
  const TimingFlags fallback = Read({});
  EXPECT_EQ(fallback.runs, 3);
  EXPECT_EQ(fallback.seconds, 2.0);
}

// The names taken are the ones the plug-in's "Filter Mode" shows, in its order.
TEST(BenchFlags, ModeNamesAreThePluginsDisplayTexts) {
  ScopedDataHome home;
  ASSERT_TRUE(home.Ok());
  std::unique_ptr<Brimlow> plug(MakePlug());
  const IParam* mode = plug->GetParam(kParamFilterMode);
  ASSERT_EQ(mode->GetNDisplayTexts(), static_cast<int>(std::size(kModeNames)));
  for (int i = 0; i < mode->GetNDisplayTexts(); ++i) {
    int value = -1;
    const std::string text = mode->GetDisplayTextAtIdx(i, &value);
    EXPECT_EQ(Read({"--mode", text}).modes, std::vector<int>{value}) << text;
  }
}

struct RefusedCase {
  Args args;
  const char* message;
};

// Everything else is refused in one line that says what the flag takes,
// where it used to run another case quietly or print an empty table.
TEST(BenchFlags, RefusesWhatItCannotRun) {
  const RefusedCase cases[] = {
      {{"--mode", "9"},
       "--mode needs a filter mode by name or number (0 \"Zero Latency\", 1 \"MinimumPhase Eco\", 2 \"MinimumPhase "
       "High\", 3 \"MinimumPhase Max\", 4 \"LinearPhase Eco\", 5 \"LinearPhase High\" or 6 \"LinearPhase Max\"), "
       "not \"9\""},
      {{"--mode", "-1"}, nullptr},
      {{"--mode", "LinearPhase"}, nullptr},
      {{"--mode", ""}, nullptr},
      {{"--os", "3"}, "--os needs 1, 2 or 4, not \"3\""},
      {{"--os", "2x"}, "--os needs 1, 2 or 4, not \"2x\""},
      {{"--block", "0"}, "--block needs a whole number from 1 to 65536, not \"0\""},
      {{"--block", "64k"}, "--block needs a whole number from 1 to 65536, not \"64k\""},
      {{"--block", "65537"}, nullptr},
      {{"--runs", "0"}, "--runs needs a whole number from 1 to 1000, not \"0\""},
      {{"--runs", "2.5"}, nullptr},
      {{"--runs", "3", "--runs", "4"}, "--runs given twice"},
      {{"--seconds", "0.2"}, "--seconds needs a number from 0.5 to 3600, not \"0.2\""},
      {{"--seconds", "1,5"}, nullptr},
      {{"--seconds", "nan"}, nullptr},
      {{"--mode"}, "--mode needs a value"},
      {{"--mdoe", "3"}, "unknown option \"--mdoe\" (the options are --runs, --seconds, --block, --mode or --os)"},
      {{"6"}, nullptr},
  };
  for (const RefusedCase& c : cases) {
    std::string what;
    try {
      Read(c.args);
    } catch (const BenchFlagError& e) {
      what = e.what();
    }
    ASSERT_FALSE(what.empty()) << c.args[0] << " " << (c.args.size() > 1 ? c.args[1] : "");
    EXPECT_EQ(what.find('\n'), std::string::npos) << what;
    if (c.message) {
      EXPECT_EQ(what, c.message);
    }
  }
}

// A switch is a flag of its own, never a value; a scenario is chosen as a mode is.
TEST(BenchFlags, SwitchesAndOtherChoices) {
  const char* argv[] = {"bench", "--awake", "--scenario", "gain", "--scenario", "2"};
  const BenchFlags flags(6, argv, {"--scenario"}, {"--awake"});
  EXPECT_TRUE(flags.Has("--awake"));
  EXPECT_EQ(flags.Choices("--scenario", {"steady", "gain", "switches"}, "a scenario", {}), (std::vector<int>{1, 2}));
  const char* withValue[] = {"bench", "--awake=1"};
  EXPECT_THROW(BenchFlags(2, withValue, {}, {"--awake"}), BenchFlagError);
  const char* unknown[] = {"bench", "--scenario", "gian"};
  EXPECT_THROW(BenchFlags(3, unknown, {"--scenario"}).Choices("--scenario", {"gain"}, "a scenario", {}), BenchFlagError);
}

}  // namespace
