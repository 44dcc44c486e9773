#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "plugin/engine/output/HeardStage.h"
#include "tests/plugin/ListeningHarness.h"

// "AB" and the band audition turned with "DA-VI Lite" on. The loudness
// match is there so that the equalised and the plain signal are compared
// at one loudness: a turn between them must sound as the instances held at
// each end, not carry a gain the match learnt on the other side. A match
// that measured what is heard raised its gain toward +12 dB while a quiet
// auditioned band played, and that gain met the whole mix when the band
// was let go (pink noise: +10 to +13 dB over both ends, above 1 dB for
// 0.4 s fast, 1.3 s slow); with "AB" off it learnt the plain signal and
// brought the equalised one back above both ends (the tone under a cut:
// +5.8 dB, above 1 dB for 0.3 s fast, 1.2 s slow).
namespace {

using listening::Change;
using listening::Setting;
using listening::Settings;
using listening::Signal;
using listening::Stereo;

// The band set: a bell at the auditioned frequency.
constexpr int kBand = 4;
constexpr int kFast = 1;
constexpr int kSlow = 2;

// What is heard at one end of a turn.
enum class Heard { kEqualised, kDry, kListen };

struct Scene {
  Signal signal;
  int daviMode;
  double outputGainDb;
  double bandGainDb;  // the bell cuts or boosts
  int block;
};

struct Turn {
  const char* name;
  Heard from, to;
};

const Turn kTurns[] = {
    {"audition on", Heard::kEqualised, Heard::kListen},
    {"audition off", Heard::kListen, Heard::kEqualised},
    {"AB off", Heard::kEqualised, Heard::kDry},
    {"AB on", Heard::kDry, Heard::kEqualised},
};

Settings SceneSettings(const Scene& s, Heard heard) {
  return {Setting{kParamDAVILiteMode, double(s.daviMode)},
          Setting{kParamOutputGain, s.outputGainDb},
          Setting{kParamAB, heard == Heard::kDry ? 0.0 : 1.0},
          listening::Band(kBand, kBandActive, 1),
          listening::Band(kBand, kBandFreq, listening::kAuditionHz),
          listening::Band(kBand, kBandGain, s.bandGainDb),
          listening::Band(kBand, kBandQ, 1.0)};
}

std::function<void(Brimlow&)> Auditioned(Heard heard) {
  if (heard != Heard::kListen) return {};
  return [](Brimlow& plug) { listening::Audition(plug, true); };
}

// How far the output's 2 ms peaks rise above the louder held instance's
// from `from` on, and how long after `change` the last window more than 1
// and more than 3 dB above them ends.
struct Rise {
  double overDb = listening::kFloorDb;
  double over1Ms = 0.0;
  double over3Ms = 0.0;
};

Rise RiseAbove(const Stereo& out, const Stereo& held0, const Stereo& held1, int change, int from) {
  Rise r;
  const int window = listening::MsToFrames(listening::kWindowMs);
  const auto peak = [](const std::vector<double>& x, int a, int b) { return listening::detail::WindowPeak(x, a, b); };
  for (int at = from; at + window <= static_cast<int>(out.left.size()); at += window) {
    for (const auto& ch : {std::tie(out.left, held0.left, held1.left), std::tie(out.right, held0.right, held1.right)}) {
      const double louder = std::max(peak(std::get<1>(ch), at, at + window), peak(std::get<2>(ch), at, at + window));
      const double o = peak(std::get<0>(ch), at, at + window);
      if (louder <= 0.0 || o <= 0.0) continue;
      const double over = listening::ToDb(o / louder);
      r.overDb = std::max(r.overDb, over);
      const double endMs = listening::FramesToMs(at + window - change);
      if (over > 1.0) r.over1Ms = endMs;
      if (over > 3.0) r.over3Ms = endMs;
    }
  }
  return r;
}

std::vector<Scene> Scenes() {
  std::vector<Scene> scenes;
  for (Signal signal : {Signal::kPink, Signal::kSine}) {
    for (int mode : {kFast, kSlow}) {
      for (double outputGainDb : {-6.0, 0.0, 6.0}) {
        for (double bandGainDb : {-6.0, 6.0}) {
#ifdef BRIMLOW_SLOW_BUILD
          // Sanitizer and Debug builds: the output gain at its ends only.
          if (outputGainDb == 0.0) continue;
#endif
          scenes.push_back({signal, mode, outputGainDb, bandGainDb, 512});
        }
      }
    }
  }
#ifndef BRIMLOW_SLOW_BUILD
  // Short blocks, as the audition's priming and the gain meet them.
  for (int mode : {kFast, kSlow}) {
    for (double bandGainDb : {-6.0, 6.0}) scenes.push_back({Signal::kPink, mode, 0.0, bandGainDb, 64});
  }
#endif
  return scenes;
}

TEST(ListeningMatch, AuditionAndABTurnedWithTheLoudnessMatchStayAtTheLevelsOfTheHeldEnds) {
  // The match has settled on each end (and, before the mend, on the first)
  // by the change; what follows it is heard for as long as the slow time
  // constant takes to forget.
  const int changeFrame = listening::BlockBoundary(listening::MsToFrames(1000.0), 512);
  const int fade = listening::MsToFrames(HeardStage::kFadeMs);
  for (const Scene& s : Scenes()) {
    const double afterMs = s.daviMode == kSlow ? 2500.0 : 1000.0;
    const std::vector<double> input = listening::MakeSignal(s.signal, changeFrame + listening::MsToFrames(afterMs));
    std::map<Heard, Stereo> held;
    for (Heard h : {Heard::kEqualised, Heard::kDry, Heard::kListen}) {
      held[h] = listening::Play(input, s.block, SceneSettings(s, h), {}, Auditioned(h));
    }
    for (const Turn& t : kTurns) {
      char name[160];
      std::snprintf(name, sizeof name, "%-12s %-4s %-4s out %+3.0f dB  bell %+3.0f dB  %3d frames",
                    t.name, s.signal == Signal::kPink ? "pink" : "sine", s.daviMode == kFast ? "fast" : "slow",
                    s.outputGainDb, s.bandGainDb, s.block);
      SCOPED_TRACE(name);
      Change change{changeFrame, {}, nullptr};
      if (t.from == Heard::kDry || t.to == Heard::kDry) {
        change.settings = {Setting{kParamAB, t.to == Heard::kDry ? 0.0 : 1.0}};
      } else {
        const bool on = t.to == Heard::kListen;
        change.action = [on](Brimlow& plug) { listening::Audition(plug, on); };
      }
      const Stereo out = listening::Play(input, s.block, SceneSettings(s, t.from), {change}, Auditioned(t.from));
      const Stereo& held0 = held[t.from];
      const Stereo& held1 = held[t.to];
      const Rise rise = RiseAbove(out, held0, held1, changeFrame, changeFrame + fade);
      const Rise turn = RiseAbove(out, held0, held1, changeFrame, changeFrame);
      const listening::Figures f = listening::MeasureStereo(out, held0, held1, changeFrame, false);
      std::printf("[match] %s  over %+6.2f dB beyond the fade (%+6.2f from the change)  >1 dB %6.1f ms  >3 dB %6.1f ms  "
                  "settle %s%6.1f ms\n",
                  name, rise.overDb, turn.overDb, rise.over1Ms, rise.over3Ms, f.settled ? "" : ">", f.settleMs);
      EXPECT_LE(rise.overDb, 1.0);
      // The fade itself is a crossfade of the two ends, never above the
      // louder.
      EXPECT_LE(turn.overDb, 0.1);
      // The match neither learnt nor forgot during the turn: once the fade
      // is over the output is the held instance's.
      EXPECT_TRUE(f.settled);
      EXPECT_LE(f.settleMs, HeardStage::kFadeMs + listening::FramesToMs(s.block));
    }
  }
}

}  // namespace
