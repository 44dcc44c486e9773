// "Output Gain", "Phase", "AB" and the band listen turned with a switch of
// filter mode at 2x and 4x (as a preset or a restore turns them): one
// change, heard at the switch, against instances held at the settings
// before and after. Oversampled, a FIR response that fades in plays before
// the down-converter and is heard its latency (21 to 32 ms) late, while
// what follows the paths turns at once: the output then plays the old mode
// at the new gain, a setting neither instance has, before the mode follows.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tests/plugin/ListeningHarness.h"

namespace {

using listening::Band;
using listening::Change;
using listening::Concat;
using listening::Setting;
using listening::Settings;
using listening::Stereo;


struct ModeSwitch {
  const char* name;
  int from, to;
};

struct OutputChange {
  const char* name;
  Settings before, after;
  // The band listen on from the change (the after instance listens from
  // its start).
  bool listen = false;
};

TEST(ListeningOutputStage, TurnedWithASwitchOfFilterModeAt2xAnd4xItIsOneChange) {
  ScopedDataHome home;
  ASSERT_TRUE(home.Ok());
  constexpr int kBlock = 128;
  const ModeSwitch switches[] = {
      {"MinimumPhase High to LinearPhase High", 2, 5},  // one length: a FIR fade before
      {"LinearPhase High to MinimumPhase High", 5, 2},
      {"Zero Latency to MinimumPhase High", 0, 2},
  };
  const OutputChange changes[] = {
      {"Output Gain 0 to -12 dB", {Setting{kParamOutputGain, 0}}, {Setting{kParamOutputGain, -12}}},
      {"Phase inverted", {Setting{kParamPhase, 0}}, {Setting{kParamPhase, 1}}},
      {"AB off", {Setting{kParamAB, 1}}, {Setting{kParamAB, 0}}},
      {"AB on", {Setting{kParamAB, 0}}, {Setting{kParamAB, 1}}},
      {"a band auditioned", {}, {}, true},
  };
  const Settings bands = {Band(5, kBandActive, 1), Band(5, kBandFreq, 1000), Band(5, kBandGain, 9),
                          Band(6, kBandActive, 1), Band(6, kBandFreq, 4000), Band(6, kBandGain, -6)};
  const int changeFrame = listening::BlockBoundary(listening::MsToFrames(800.0), kBlock);
  const std::vector<double> input = listening::Pink(changeFrame + listening::MsToFrames(300.0));
  for (const int os : {1, 2}) {
    for (const ModeSwitch& s : switches) {
      for (const OutputChange& c : changes) {
        const std::string name = std::string(s.name) + " at " + (os == 1 ? "2x" : "4x") + " with " + c.name;
        SCOPED_TRACE(name);
        const Settings before =
            Concat(Concat(bands, {Setting{kParamOSMode, double(os)}, Setting{kParamFilterMode, double(s.from)}}),
                   c.before);
        const Settings asked = Concat({Setting{kParamFilterMode, double(s.to)}}, c.after);
        const Settings after = Concat(before, asked);
        const std::function<void(Brimlow&)> audition = [](Brimlow& plug) { listening::Audition(plug, true); };
        const Stereo held0 = listening::Play(input, kBlock, before);
        const Stereo held1 = listening::Play(input, kBlock, after, {}, c.listen ? audition : nullptr);
        Change change{changeFrame, asked, c.listen ? audition : nullptr, false, false};
        const Stereo out = listening::Play(input, kBlock, before, {change});
        // The switch and the turn each take 10 ms from the same block on:
        // from there on the output is the after instance's, to its bits.
        // Where the mode follows its fade before the down-converter, it
        // comes to it that latency later.
        const listening::Figures f = listening::MeasureStereo(out, held0, held1, changeFrame, false);
        std::printf("[output stage] %-75s at the after instance's output %6.1f ms after the change\n", name.c_str(),
                    f.settleMs);
        EXPECT_TRUE(f.settled);
        EXPECT_LE(f.settleMs, 10.0 + listening::FramesToMs(kBlock)) << "heard as two changes";
        EXPECT_LE(f.overDb, 0.5);
      }
    }
  }
}

// A band that is off, moved in a FIR mode, asks for no build and changes
// nothing heard: a turn of the output asked after it goes alone at the
// next block, as if the band had not moved (it waited for a build that was
// never asked, for ever).
TEST(ListeningOutputStage, ABandThatIsOffMovedHoldsNoTurnBack) {
  ScopedDataHome home;
  ASSERT_TRUE(home.Ok());
  constexpr int kBlock = 128;
  const std::function<void(Brimlow&)> listen = [](Brimlow& plug) { listening::Audition(plug, true); };
  const std::function<void(Brimlow&)> letGo = [](Brimlow& plug) { listening::Audition(plug, false); };
  struct Turn {
    const char* name;
    Settings settings;
    bool letGoOfAudition = false;
  };
  const Turn turns[] = {
      {"Output Gain 0 to -12 dB", {Setting{kParamOutputGain, -12}}},
      {"AB off", {Setting{kParamAB, 0}}},
      {"the audition let go", {}, true},
  };
  const Settings bands = {Band(5, kBandActive, 1), Band(5, kBandFreq, 1000), Band(5, kBandGain, 9),
                          Band(3, kBandActive, 0), Band(3, kBandFreq, 100)};
  const Settings offBandMoved = {Band(3, kBandFreq, 5000), Band(3, kBandGain, 12), Band(3, kBandType, 2)};
  const int moveFrame = listening::BlockBoundary(listening::MsToFrames(300.0), kBlock);
  const int turnFrame = listening::BlockBoundary(listening::MsToFrames(500.0), kBlock);
  const std::vector<double> input = listening::Pink(turnFrame + listening::MsToFrames(300.0));
  for (const int mode : {2, 5}) {
    for (const int os : {0, 2}) {
      for (const Turn& t : turns) {
        const std::string name = std::string(mode == 2 ? "MinimumPhase High" : "LinearPhase High") + " at " +
                                 (os == 0 ? "1x" : "4x") + ", " + t.name;
        SCOPED_TRACE(name);
        const Settings before =
            Concat(bands, {Setting{kParamOSMode, double(os)}, Setting{kParamFilterMode, double(mode)}});
        const Settings after = Concat(Concat(before, offBandMoved), t.settings);
        const std::function<void(Brimlow&)> setup = t.letGoOfAudition ? listen : nullptr;
        const Stereo held0 = listening::Play(input, kBlock, before, {}, setup);
        const Stereo held1 = listening::Play(input, kBlock, after);
        const Change move{moveFrame, offBandMoved, nullptr, false, false};
        const Change turn{turnFrame, t.settings, t.letGoOfAudition ? letGo : nullptr, false, false};
        const Stereo out = listening::Play(input, kBlock, before, {move, turn}, setup);
        const listening::Figures f = listening::MeasureStereo(out, held0, held1, turnFrame, false);
        EXPECT_TRUE(f.settled);
        EXPECT_LE(f.settleMs, 10.0 + listening::FramesToMs(kBlock));
      }
    }
  }
}

}  // namespace
