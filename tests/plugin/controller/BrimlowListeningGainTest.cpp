#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "plugin/engine/output/HeardStage.h"
#include "tests/plugin/ListeningHarness.h"

// "AB" and the band audition turned while "Output Gain" is away from 0 dB.
// A band auditioned is heard at its own level whatever the output gain, so
// a turn to or from it changes the gain too: the listener must hear one
// 10 ms crossfade from the instance held before to the instance held after,
// never above the louder. Were the output gain turned to unity over the
// same 10 ms as a gain on the whole mix, its moving weight times the
// crossfade's would rise about 1 dB above both (-6 dB of output gain on a
// band raised 6 dB, where the two ends are equally loud).
namespace {

using listening::Change;
using listening::Setting;
using listening::Settings;
using listening::Stereo;

constexpr int kZeroLatency = 0;
constexpr int kLinearPhaseHigh = 5;
constexpr int kBlock = 512;
// The band set: one whose defaults are a bell.
constexpr int kBand = 4;

enum class Turn { kListenOn, kListenOff, kABOff, kABOn };

struct TurnCase {
  const char* name;
  Turn turn;
  double outputGainDb;
  // The one band, a bell at the auditioned frequency, next to the sine.
  double bandGainDb;
  bool loudnessMatched;
};

const char* ModeName(int mode) { return mode == kZeroLatency ? "Zero Latency" : "LinearPhase High"; }

TEST(ListeningGain, AListenOrABTurnedUnderAnOutputGainIsOneCrossfadeOfTheHeldOutputs) {
  const TurnCase cases[] = {
      {"listen on, -6 dB", Turn::kListenOn, -6.0, 6.0, false},
      {"listen on, +6 dB", Turn::kListenOn, 6.0, -6.0, false},
      {"listen off, -6 dB", Turn::kListenOff, -6.0, 6.0, false},
      {"listen off, +6 dB", Turn::kListenOff, 6.0, -6.0, false},
      {"AB off, -6 dB", Turn::kABOff, -6.0, 6.0, false},
      {"AB off, +6 dB", Turn::kABOff, 6.0, -6.0, false},
      {"AB on, -6 dB", Turn::kABOn, -6.0, 6.0, false},
      {"AB on, +6 dB", Turn::kABOn, 6.0, -6.0, false},
      // The loudness match gains the filtered output alone, whatever is
      // heard: the held instances give what follows the turn with it too.
      {"listen on, -6 dB, DA-VI Lite fast", Turn::kListenOn, -6.0, 6.0, true},
      {"listen off, +6 dB, DA-VI Lite fast", Turn::kListenOff, 6.0, -6.0, true},
      {"AB off, +6 dB, DA-VI Lite fast", Turn::kABOff, 6.0, -6.0, true},
      {"AB on, -6 dB, DA-VI Lite fast", Turn::kABOn, -6.0, 6.0, true},
  };
  for (int mode : {kZeroLatency, kLinearPhaseHigh}) {
    // A FIR mode plays its latency first.
    const int changeFrame = listening::BlockBoundary(listening::MsToFrames(mode == kZeroLatency ? 300.0 : 600.0), kBlock);
    const std::vector<double> input = listening::Sine(changeFrame + listening::MsToFrames(200.0));
    for (const TurnCase& c : cases) {
      SCOPED_TRACE(std::string(ModeName(mode)) + ", " + c.name);
      const Settings setup = {Setting{kParamFilterMode, double(mode)},
                              Setting{kParamOutputGain, c.outputGainDb},
                              Setting{kParamDAVILiteMode, c.loudnessMatched ? 1.0 : 0.0},
                              Setting{kParamAB, c.turn == Turn::kABOn ? 0.0 : 1.0},
                              listening::Band(kBand, kBandActive, 1),
                              listening::Band(kBand, kBandFreq, listening::kAuditionHz),
                              listening::Band(kBand, kBandGain, c.bandGainDb),
                              listening::Band(kBand, kBandQ, 1.0)};
      const bool listenBefore = c.turn == Turn::kListenOff;
      const bool listenAfter = c.turn == Turn::kListenOn;
      Settings setupAfter = setup;
      Change change{changeFrame, {}, nullptr};
      if (c.turn == Turn::kABOff || c.turn == Turn::kABOn) {
        const Setting ab{kParamAB, c.turn == Turn::kABOn ? 1.0 : 0.0};
        change.settings = {ab};
        setupAfter.push_back(ab);
      } else {
        change.action = [listenAfter](Brimlow& plug) { listening::Audition(plug, listenAfter); };
      }
      const auto auditioned = [](bool on) {
        return on ? std::function<void(Brimlow&)>([](Brimlow& plug) { listening::Audition(plug, true); })
                  : std::function<void(Brimlow&)>();
      };
      const Stereo held0 = listening::Play(input, kBlock, setup, {}, auditioned(listenBefore));
      const Stereo held1 = listening::Play(input, kBlock, setupAfter, {}, auditioned(listenAfter));
      const Stereo out = listening::Play(input, kBlock, setup, {change}, auditioned(listenBefore));
      const double riseDb = listening::TurnRiseDb(out, changeFrame, HeardStage::kFadeMs);
      const listening::Figures f = listening::MeasureStereo(out, held0, held1, changeFrame, true);
      const double apartDb = listening::FromCrossfadeDb(out, held0, held1, changeFrame, HeardStage::kFadeMs);
      std::printf("[listening] %-18s %-36s %s  from the crossfade %6.1f dB  turn rises %+6.2f dB\n", ModeName(mode),
                  c.name, listening::Describe(f).c_str(), apartDb, riseDb);
      EXPECT_LE(riseDb, 0.1);
      EXPECT_LE(f.overDb, 0.1);
      EXPECT_EQ(f.gapMs, 0.0);
      EXPECT_LE(apartDb, -80.0);
    }
  }
}

}  // namespace
