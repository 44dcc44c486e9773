// Changes that come with, or just after, a switch of path (a switch to a
// FIR mode, of "OS Mode", or between FIR engines of another length), as a
// listener hears them against instances held at the settings before and
// after.
//
// A band edited one or three blocks after the switch began is built once
// the switch is made, for the path that plays then, and faded in like any
// other change: a sine's splatter above 5 kHz stays near what a 10 ms
// crossfade between the held instances makes, never the step of a
// response loaded in place (some 50 dB above it).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "plugin/engine/bands/BandTypes.h"
#include "tests/plugin/ListeningHarness.h"

namespace {

using listening::Band;
using listening::Change;
using listening::Concat;
using listening::Setting;
using listening::Settings;
using listening::Stereo;

constexpr int kMinimumPhaseEco = 1, kMinimumPhaseHigh = 2;


// A low cut and a high shelf beside the bands the edits move (5 and 6, at
// 1 kHz and 3 kHz, near the 997 Hz tone).
Settings BaseBands() {
  return {Band(0, kBandActive, 1), Band(0, kBandType, kTypeALowCut), Band(0, kBandFreq, 40),
          Band(3, kBandActive, 1), Band(3, kBandFreq, 8000),         Band(3, kBandGain, 2),
          Band(5, kBandActive, 1), Band(5, kBandFreq, 1000),         Band(5, kBandQ, 1.0),
          Band(6, kBandActive, 1), Band(6, kBandFreq, 3000),         Band(6, kBandGain, -6),
          Band(6, kBandQ, 1.0)};
}

struct SwitchKind {
  const char* name;
  Settings from, to;
};

// The switches of path into a FIR mode or between two of them.
const SwitchKind kSwitches[] = {
    {"Zero Latency to MinimumPhase High", {Setting{kParamFilterMode, 0}}, {Setting{kParamFilterMode, 2}}},
    {"MinimumPhase High Off to 2x", {Setting{kParamFilterMode, kMinimumPhaseHigh}}, {Setting{kParamOSMode, 1}}},
    {"MinimumPhase High Off to 4x", {Setting{kParamFilterMode, kMinimumPhaseHigh}}, {Setting{kParamOSMode, 2}}},
    {"MinimumPhase High 2x to Off",
     {Setting{kParamFilterMode, kMinimumPhaseHigh}, Setting{kParamOSMode, 1}},
     {Setting{kParamOSMode, 0}}},
    {"MinimumPhase Eco to MinimumPhase High",
     {Setting{kParamFilterMode, kMinimumPhaseEco}},
     {Setting{kParamFilterMode, kMinimumPhaseHigh}}},
};

struct BandEdit {
  const char* name;
  Settings from, to;
};

const BandEdit kEdits[] = {
    {"a bell 0 to +12 dB", {Band(5, kBandGain, 0)}, {Band(5, kBandGain, 12)}},
    {"a band switched off", {Band(5, kBandGain, 6)}, {Band(5, kBandActive, 0)}},
    {"a band soloed", {Band(5, kBandGain, 6)}, {Band(6, kBandSolo, 1)}},
};

// The output, and the held instances and their crossfade, for one change
// list from `before`; splatter figures from changeFrame on.
struct Heard {
  listening::Figures out;
  double crossfadeSplatterDbfs = 0.0;
};

Heard Listen(const std::vector<double>& input, int block, const Settings& before, const Settings& after,
             const std::vector<Change>& changes, int changeFrame) {
  const Stereo held0 = listening::Play(input, block, before);
  const Stereo held1 = listening::Play(input, block, after);
  const Stereo out = listening::Play(input, block, before, changes);
  Heard h;
  h.out = listening::MeasureStereo(out, held0, held1, changeFrame, true);
  const Stereo ideal = listening::Crossfade(held0, held1, changeFrame, 10.0);
  h.crossfadeSplatterDbfs = listening::MeasureStereo(ideal, held0, held1, changeFrame, true).splatterDbfs;
  return h;
}

// Each switch, each edit, one and three blocks after the switch began, from
// the thread that plays and from the host's, at 64, 333 and 512 frames.
TEST(ListeningSwitchEdit, ABandEditedJustAfterASwitchOfPathIsFadedIn) {
  ScopedDataHome home;
  ASSERT_TRUE(home.Ok());
  for (const int block : {64, 333, 512}) {
    const int changeFrame = listening::BlockBoundary(listening::MsToFrames(600.0), block);
    const std::vector<double> input = listening::Sine(changeFrame + listening::MsToFrames(700.0));
    for (const SwitchKind& kind : kSwitches) {
      for (const BandEdit& edit : kEdits) {
        for (const int blocksAfter : {1, 3}) {
          for (const bool fromHostThread : {false, true}) {
            const std::string name = std::string(kind.name) + ", then " + edit.name + " " +
                                     std::to_string(blocksAfter) + " blocks after" +
                                     (fromHostThread ? " from the host's thread" : "");
            SCOPED_TRACE(testing::Message() << block << " frames: " << name);
            const Settings before = Concat(Concat(BaseBands(), kind.from), edit.from);
            const Settings after = Concat(Concat(before, kind.to), edit.to);
            const std::vector<Change> changes = {
                Change{changeFrame, kind.to, nullptr, fromHostThread, false},
                Change{changeFrame + blocksAfter * block, edit.to, nullptr, fromHostThread, false}};
            const Heard h = Listen(input, block, before, after, changes, changeFrame);
            std::printf("[switch edit] %3d frames  %-70s splatter %7.1f dBFS (crossfade %7.1f)  over %+5.2f dB\n",
                        block, name.c_str(), h.out.splatterDbfs, h.crossfadeSplatterDbfs, h.out.overDb);
            EXPECT_TRUE(h.out.finite);
            EXPECT_TRUE(h.out.settled) << h.out.settleMs << " ms";
            EXPECT_LE(h.out.splatterDbfs, h.crossfadeSplatterDbfs + 12.0) << "a step, not a fade";
            EXPECT_LE(h.out.overDb, 0.5);
          }
        }
      }
    }
  }
}

}  // namespace
