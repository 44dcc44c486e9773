// A band edit and a turn of "Output Gain" (or "Phase") made before one
// block, as a preset recall or two lanes with a gain compensation make
// them: one change, against instances held at the settings before and
// after. The bands run before the down-converter and are heard its delay
// (32 ms) later at 2x and 4x, the output stages after it; and two 10 ms
// turns that multiply (the bands' fade times the gain's) swell where they
// undo each other. Before the output stages waited for the bands' fade and
// shaped it, a bell raised 12 dB with the output lowered 12 dB rose 3.8 dB
// over both held instances at 1x and 12 dB at 2x and 4x (for 30 ms), and
// its reverse dipped 12 dB under both.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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
using listening::Signal;
using listening::Stereo;

constexpr int kZeroLatency = 0, kMinimumPhaseHigh = 2, kLinearPhaseHigh = 5;
constexpr int kBell = 4;

// How far (dB, against the louder held instance's peak) any sample of the
// output leaves the span between the two held instances' samples: every
// crossfade of the two, at any weight, lies within it.
double OutsideHeldDb(const Stereo& out, const Stereo& a, const Stereo& b, int from) {
  double worst = 0.0, loudest = 0.0;
  for (int ch = 0; ch < 2; ++ch) {
    const std::vector<double>& o = ch ? out.right : out.left;
    const std::vector<double>& x = ch ? a.right : a.left;
    const std::vector<double>& y = ch ? b.right : b.left;
    for (size_t i = static_cast<size_t>(from); i < o.size(); ++i) {
      worst = std::max({worst, std::min(x[i], y[i]) - o[i], o[i] - std::max(x[i], y[i])});
      loudest = std::max({loudest, std::fabs(x[i]), std::fabs(y[i])});
    }
  }
  return listening::ToDb(worst / loudest);
}

struct Pair {
  const char* name;
  double bellBefore, bellAfter, gainBefore, gainAfter;
};

// The tone's level is the same before and after: the bell and the gain
// undo each other, the case that swelled; and the reverse directions.
const Pair kPairs[] = {
    {"bell 0 to +12, output 0 to -12", 0, 12, 0, -12},
    {"bell 0 to -12, output 0 to +12", 0, -12, 0, 12},
    {"bell +12 to 0, output -12 to 0", 12, 0, -12, 0},
    {"bell -12 to 0, output +12 to 0", -12, 0, 12, 0},
};

Settings Bell(double gainDb) {
  return {Band(kBell, kBandActive, 1), Band(kBell, kBandFreq, listening::kSineHz), Band(kBell, kBandGain, gainDb),
          Band(kBell, kBandQ, 1.0)};
}

struct Heard {
  listening::Figures f;
  double outsideDb = 0.0;
};

Heard Listen(const std::vector<double>& input, int block, const Settings& before, const Settings& asked,
             int changeFrame) {
  const Stereo held0 = listening::Play(input, block, before);
  const Stereo held1 = listening::Play(input, block, Concat(before, asked));
  const Stereo out = listening::Play(input, block, before, {Change{changeFrame, asked, nullptr}});
  return {listening::MeasureStereo(out, held0, held1, changeFrame, false),
          OutsideHeldDb(out, held0, held1, changeFrame)};
}

struct Scene {
  int mode, os, block;
};

std::vector<Scene> Scenes() {
  std::vector<Scene> scenes;
  for (int mode : {kZeroLatency, kMinimumPhaseHigh, kLinearPhaseHigh}) {
    for (int os : {0, 1, 2}) {
      for (int block : {64, 512}) scenes.push_back({mode, os, block});
    }
  }
  return scenes;
}

TEST(ListeningOneChange, ABandEditAndAnOutputGainTurnAreHeardAsACrossfadeOfTheHeldInstances) {
  // At 2x and 4x the change is heard the down-converter's delay after the
  // block it was made before; a 10 ms fade from there, and the tail of the
  // converter's response to its end.
  constexpr double kMostSettleMs = 32.2 + 10.0 + 8.0;
  for (const Scene& s : Scenes()) {
    for (Signal signal : {Signal::kSine, Signal::kPink}) {
#ifdef BRIMLOW_SLOW_BUILD
      // Sanitizer and Debug builds: the sine at 512 frames.
      if (signal == Signal::kPink || s.block != 512) continue;
#endif
      const int changeFrame = listening::BlockBoundary(listening::MsToFrames(400.0), s.block);
      const std::vector<double> input = listening::MakeSignal(signal, changeFrame + listening::MsToFrames(200.0));
      for (const Pair& p : kPairs) {
        char name[160];
        std::snprintf(name, sizeof name, "mode %d, OS Mode %d, %3d frames, %s, %s", s.mode, s.os, s.block,
                      signal == Signal::kSine ? "sine" : "pink", p.name);
        SCOPED_TRACE(name);
        const Settings before = Concat(
            Concat({Setting{kParamFilterMode, double(s.mode)}, Setting{kParamOSMode, double(s.os)}}, Bell(p.bellBefore)),
            {Setting{kParamOutputGain, p.gainBefore}});
        const Settings asked = {Band(kBell, kBandGain, p.bellAfter), Setting{kParamOutputGain, p.gainAfter}};
        const Heard h = Listen(input, s.block, before, asked, changeFrame);
        std::printf("[one change] %-72s over %+5.2f dB  dip %4.1f ms  outside the held %7.1f dB  settle %5.1f ms\n", name,
                    h.f.overDb, h.f.dipMs, h.outsideDb, h.f.settleMs);
        EXPECT_LE(h.f.overDb, 1.0);
        EXPECT_EQ(h.f.dipMs, 0.0);
        EXPECT_LE(h.outsideDb, -80.0);
        EXPECT_TRUE(h.f.settled);
        EXPECT_LE(h.f.settleMs, kMostSettleMs);
      }
    }
  }
}

// The same edit and turn with a switch of path, whose crossfade plays at
// the host rate after the converters; a "Zero Latency" edit the bands hold
// back while they prime it (a steep cut moved far), which the turn waits
// for; and both with the loudness match on, which sits between the bands
// and the output gain (it learns each setting over seconds, so no span of
// held instances tells what it gives meanwhile: it must stay under the
// louder).
TEST(ListeningOneChange, WithASwitchOfPathAPrimingOrTheMatchItIsStillOneChange) {
  struct Case {
    std::string name;
    Settings before, asked;
    Signal signal;
    // An inversion turns through silence, and is not mixed into the
    // bands' fade (no weights can follow it there): it turns with it, and
    // the two turns' product passes a little outside the span of the held
    // instances where the quieter one is (by 1/96 of the louder, -40 dB,
    // for a bell raised 12 dB), never above the louder.
    bool inverts = false;
  };
  const Settings raise = {Band(kBell, kBandGain, 12), Setting{kParamOutputGain, -12}};
  // Primed over a block or two before it lands (at 4x, further down, for
  // longer than the turn waits).
  const Settings cut = {Band(7, kBandActive, 1), Band(7, kBandType, kTypeDLowCut), Band(7, kBandSlope, 15),
                        Band(7, kBandFreq, 1000)};
  const Settings lower = {Band(7, kBandFreq, 300), Setting{kParamOutputGain, -6}};
  std::vector<Case> cases;
  const char* factors[] = {"Off", "2x", "4x"};
  for (int os : {0, 1, 2}) {
    const Setting factor{kParamOSMode, double(os)};
    const std::string at = std::string(" at ") + factors[os];
    cases.push_back({"Zero Latency to LinearPhase High" + at + ", " + kPairs[0].name,
                     Concat({factor, Setting{kParamFilterMode, kZeroLatency}}, Bell(0)),
                     Concat({Setting{kParamFilterMode, kLinearPhaseHigh}}, raise), Signal::kSine});
    cases.push_back({"Zero Latency, bell 0 to +12, Phase inverted" + at,
                     Concat({factor, Setting{kParamFilterMode, kZeroLatency}}, Bell(0)),
                     {Band(kBell, kBandGain, 12), Setting{kParamPhase, 1}}, Signal::kSine, true});
    cases.push_back({"Zero Latency, a 96 dB/oct D - Low Cut 1 kHz to 300 Hz, output 0 to -6 dB" + at,
                     Concat({factor, Setting{kParamFilterMode, kZeroLatency}}, cut), lower, Signal::kPink});
  }
  cases.push_back({"Zero Latency, a 96 dB/oct D - Low Cut 1 kHz to 30 Hz, output 0 to -6 dB at Off",
                   Concat({Setting{kParamFilterMode, kZeroLatency}}, cut),
                   {Band(7, kBandFreq, 30), Setting{kParamOutputGain, -6}}, Signal::kPink});
  cases.push_back({"MinimumPhase High Off to 2x, " + std::string(kPairs[0].name),
                   Concat({Setting{kParamFilterMode, kMinimumPhaseHigh}}, Bell(0)),
                   Concat({Setting{kParamOSMode, 1}}, raise), Signal::kSine});
  cases.push_back({"LinearPhase High 4x to Off, " + std::string(kPairs[1].name),
                   Concat({Setting{kParamFilterMode, kLinearPhaseHigh}, Setting{kParamOSMode, 2}}, Bell(0)),
                   {Setting{kParamOSMode, 0}, Band(kBell, kBandGain, -12), Setting{kParamOutputGain, 12}},
                   Signal::kSine});
  constexpr int kBlock = 128;
  for (const bool matched : {false, true}) {
    for (const Case& c : cases) {
      // The bell alone changes the level, which the match takes seconds
      // to learn: a held instance tells nothing of that.
      if (matched && c.inverts) continue;
      const std::string name = c.name + (matched ? ", DA-VI Lite fast" : "");
      SCOPED_TRACE(name);
      const Settings before = Concat(c.before, {Setting{kParamDAVILiteMode, matched ? 1.0 : 0.0}});
      const int changeFrame = listening::BlockBoundary(listening::MsToFrames(matched ? 1000.0 : 400.0), kBlock);
      const std::vector<double> input = listening::MakeSignal(c.signal, changeFrame + listening::MsToFrames(300.0));
      const Heard h = Listen(input, kBlock, before, c.asked, changeFrame);
      std::printf("[one change] %-80s over %+5.2f dB  dip %4.1f ms  outside the held %7.1f dB  settle %5.1f ms\n",
                  name.c_str(), h.f.overDb, h.f.dipMs, h.outsideDb, h.f.settleMs);
      EXPECT_LE(h.f.overDb, 1.0);
      if (c.inverts) {
        EXPECT_LE(h.outsideDb, -39.0);
        EXPECT_TRUE(h.f.settled);
        // One change: heard as the bands' fade is.
        EXPECT_LE(h.f.settleMs, 32.2 + 10.0 + 1.0);
        continue;
      }
      EXPECT_EQ(h.f.dipMs, 0.0);
      if (!matched) {
        EXPECT_LE(h.outsideDb, -80.0);
        EXPECT_TRUE(h.f.settled);
      }
    }
  }
}

// Two lanes a host automates every block, a bell's gain at the tone and
// "Output Gain" making up for it (6 sin(2 pi t / 1 s) dB and its opposite):
// every point leaves the tone's level where it was, and so must the lanes.
// With the gain's turns heard before the bell's at 2x and 4x (or two
// turns' product at 1x), the tone strayed up to 1.2 dB from it.
TEST(ListeningOneChange, TwoLanesThatMakeUpForEachOtherLeaveTheLevelWhereItWas) {
  for (int mode : {kZeroLatency, kLinearPhaseHigh}) {
    for (int os : {0, 1, 2}) {
      for (int block : {64, 512}) {
#ifdef BRIMLOW_SLOW_BUILD
        if (block != 512) continue;
#endif
        char name[96];
        std::snprintf(name, sizeof name, "mode %d, OS Mode %d, %d frames", mode, os, block);
        SCOPED_TRACE(name);
        // After the longest latency has filled.
        const int start = listening::BlockBoundary(listening::MsToFrames(500.0), block);
        const int end = start + listening::MsToFrames(1000.0);
        const std::vector<double> input = listening::Sine(end + listening::MsToFrames(100.0));
        std::vector<Change> changes;
        for (int at = start; at < end; at += block) {
          const double db = 6.0 * std::sin(2.0 * listening::kPi * (at - start) / listening::MsToFrames(1000.0));
          changes.push_back(Change{at, {Band(kBell, kBandGain, db), Setting{kParamOutputGain, -db}}, nullptr});
        }
        const Settings before =
            Concat({Setting{kParamFilterMode, double(mode)}, Setting{kParamOSMode, double(os)}}, Bell(0));
        const Stereo held = listening::Play(input, block, before);
        const Stereo out = listening::Play(input, block, before, changes);
        const int window = listening::MsToFrames(listening::kWindowMs);
        double farthest = 0.0;
        for (int from = start; from + window <= end + listening::MsToFrames(50.0); from += window) {
          for (const auto* ch : {&out.left, &out.right}) {
            const double o = listening::detail::WindowPeak(*ch, from, from + window);
            const double h = listening::detail::WindowPeak(held.left, from, from + window);
            farthest = std::max(farthest, std::fabs(listening::ToDb(o / h)));
          }
        }
        std::printf("[lanes] %-32s the tone's level within %.3f dB\n", name, farthest);
        EXPECT_LE(farthest, 0.1);
      }
    }
  }
}

}  // namespace
