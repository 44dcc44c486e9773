// What follows the bands ("Output Gain", "Phase", "AB", the band audition,
// "DA-VI Lite Mode") changed with a band edit, or one to three blocks after
// it while the edit is still on its way (at 2x and 4x through the
// down-converter's delay, in "Zero Latency" while a far move is primed,
// at 1x while the bands' fade plays), against instances held at the
// settings before and after. The turn goes with the edit: heard when it
// is, never a turn's length before it, and never above the louder held
// instance or far under both. Before the output stages waited for the
// bands, "AB" on with a bell taken from +12 to -6 dB played the old bell
// for the down-converter's 32 ms at 2x and 4x, 12 dB over both held
// instances, and at 1x a turn and the bands' fade multiplied, 3 to 4 dB
// over both.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "plugin/engine/bands/BandTypes.h"
#include "plugin/engine/output/OutputStages.h"
#include "tests/plugin/ListeningHarness.h"

namespace {

using listening::Band;
using listening::Change;
using listening::Concat;
using listening::Setting;
using listening::Settings;
using listening::Signal;
using listening::Stereo;

constexpr int kBlock = 128;

struct Edit {
  const char* name;
  Settings before, after;
};

// A bell at the tone taken down (the new output quieter), and a steep cut
// moved off the tone (louder; in "Zero Latency" a far move, primed first).
const Edit kEdits[] = {
    {"bell +12 to -6 dB",
     {Band(4, kBandActive, 1), Band(4, kBandFreq, listening::kSineHz), Band(4, kBandQ, 1.0), Band(4, kBandGain, 12)},
     {Band(4, kBandGain, -6)}},
    {"96 dB/oct cut 2 kHz to 500 Hz",
     {Band(7, kBandActive, 1), Band(7, kBandType, kTypeDLowCut), Band(7, kBandSlope, 15), Band(7, kBandFreq, 2000)},
     {Band(7, kBandFreq, 500)}},
};

enum class Audition { kNone, kBefore, kAfter };

struct OutputTurn {
  const char* name;
  Settings before, after;
  Audition audition = Audition::kNone;
  // The loudness match runs at one end or both: it learns each setting
  // over seconds.
  bool matched = false;
};

const OutputTurn kTurns[] = {
    {"Output Gain 0 to -12 dB", {Setting{kParamOutputGain, 0}}, {Setting{kParamOutputGain, -12}}},
    {"Phase inverted", {Setting{kParamPhase, 0}}, {Setting{kParamPhase, 1}}},
    {"AB on", {Setting{kParamAB, 0}}, {Setting{kParamAB, 1}}},
    {"AB off", {Setting{kParamAB, 1}}, {Setting{kParamAB, 0}}},
    {"audition on", {}, {}, Audition::kAfter},
    {"audition let go", {}, {}, Audition::kBefore},
    {"DA-VI Lite off", {Setting{kParamDAVILiteMode, 1}}, {Setting{kParamDAVILiteMode, 0}}, Audition::kNone, true},
    {"DA-VI Lite on", {Setting{kParamDAVILiteMode, 0}}, {Setting{kParamDAVILiteMode, 1}}, Audition::kNone, true},
    {"DA-VI Lite fast to slow", {Setting{kParamDAVILiteMode, 1}}, {Setting{kParamDAVILiteMode, 2}}, Audition::kNone,
     true},
};

std::function<void(Brimlow&)> Auditioned(bool on) {
  if (!on) return {};
  return [](Brimlow& plug) { listening::Audition(plug, true); };
}

// The first frame from `from` on where a and b part (either channel) by
// more than `apart`.
int Parting(const Stereo& a, const Stereo& b, int from, double apart) {
  for (size_t i = static_cast<size_t>(from); i < a.left.size(); ++i) {
    if (std::fabs(a.left[i] - b.left[i]) > apart || std::fabs(a.right[i] - b.right[i]) > apart) {
      return static_cast<int>(i);
    }
  }
  return static_cast<int>(a.left.size());
}

// Sample by sample the louder of a and b from `from` to `to`, a elsewhere.
Stereo LouderWithin(const Stereo& a, const Stereo& b, int from, int to) {
  Stereo out = a;
  const Stereo louder = listening::Louder(a, b);
  for (int i = from; i < std::min(to, static_cast<int>(a.left.size())); ++i) {
    out.left[static_cast<size_t>(i)] = louder.left[static_cast<size_t>(i)];
    out.right[static_cast<size_t>(i)] = louder.right[static_cast<size_t>(i)];
  }
  return out;
}

void Listen(int mode) {
  const char* factors[] = {"1x", "2x", "4x"};
  for (int os : {0, 1, 2}) {
    for (const Edit& edit : kEdits) {
      for (Signal signal : {Signal::kSine, Signal::kPink}) {
#ifdef BRIMLOW_SLOW_BUILD
        // Sanitizer and Debug builds: the bell on the sine.
        if (signal == Signal::kPink || &edit != &kEdits[0]) continue;
#endif
        for (const OutputTurn& turn : kTurns) {
          // The match has learnt the signal by the change.
          const int changeFrame = listening::BlockBoundary(listening::MsToFrames(turn.matched ? 1200.0 : 400.0), kBlock);
          const std::vector<double> input = listening::MakeSignal(signal, changeFrame + listening::MsToFrames(250.0));
          const Settings base = {Setting{kParamFilterMode, double(mode)}, Setting{kParamOSMode, double(os)}};
          const Settings before = Concat(Concat(base, edit.before), turn.before);
          const Settings after = Concat(Concat(before, edit.after), turn.after);
          const Stereo held0 = listening::Play(input, kBlock, before, {}, Auditioned(turn.audition == Audition::kBefore));
          const Stereo held1 = listening::Play(input, kBlock, after, {}, Auditioned(turn.audition == Audition::kAfter));
          // Where the edit is first heard, alone, and what is heard of it
          // under the settings before.
          const Stereo plain = listening::Play(input, kBlock, Concat(base, edit.before));
          const Stereo edited = listening::Play(input, kBlock, Concat(base, edit.before),
                                                {Change{changeFrame, edit.after, nullptr}});
          const int bandHeard = Parting(edited, plain, changeFrame, 1e-7);
          const Stereo bandOnly = listening::Play(input, kBlock, before, {Change{changeFrame, edit.after, nullptr}},
                                                  Auditioned(turn.audition == Audition::kBefore));
          // A match switched on or to another speed starts over, and takes
          // seconds to learn: it is held to what it gives switched where
          // the edit is heard.
          Stereo reference = listening::Louder(held0, held1);
          if (turn.matched && turn.after[0].value != 0.0) {
            const Stereo switched = listening::Play(
                input, kBlock, before,
                {Change{changeFrame, edit.after, nullptr},
                 Change{listening::BlockBoundary(bandHeard, kBlock), turn.after, nullptr}},
                nullptr);
            reference = listening::Louder(reference, switched);
          }
          for (int blocksAfter = 0; blocksAfter <= 3; ++blocksAfter) {
            char name[200];
            std::snprintf(name, sizeof name, "mode %d, %s, %-30s %s, %-24s %d blocks after", mode, factors[os], edit.name,
                          signal == Signal::kSine ? "sine" : "pink", turn.name, blocksAfter);
            SCOPED_TRACE(name);
            const int asked = changeFrame + blocksAfter * kBlock;
            const std::function<void(Brimlow&)> audition =
                turn.audition == Audition::kNone
                    ? std::function<void(Brimlow&)>()
                    : [&turn](Brimlow& plug) { listening::Audition(plug, turn.audition == Audition::kAfter); };
            const std::vector<Change> changes = {Change{changeFrame, edit.after, nullptr},
                                                 Change{asked, turn.after, audition}};
            const Stereo out =
                listening::Play(input, kBlock, before, changes, Auditioned(turn.audition == Audition::kBefore));
            // Asked once the edit was heard (at 1x, its fade under way): what
            // was heard of it until then, and through the turn from there,
            // is the edit under the old settings.
            const Stereo held = bandHeard < asked
                                    ? LouderWithin(reference, bandOnly, changeFrame,
                                                   asked + listening::MsToFrames(OutputStages::kTurnMs))
                                    : reference;
            listening::Figures f = listening::MeasureStereo(out, held0, held1, changeFrame, false);
            const double overHeldDb = f.overDb;
            f.overDb = listening::MeasureStereo(out, held, held, changeFrame, false).overDb;
            // Heard with the edit: not before it by more than a turn (the
            // match, held or learning anew, moves a little meanwhile).
            const int parted = Parting(out, bandOnly, changeFrame, turn.matched ? 1e-2 : 1e-7);
            const double earlyMs = listening::FramesToMs(bandHeard - parted);
            std::printf(
                "[joined] %-110s over %+6.2f dB (the held alone %+6.2f)  gap %4.1f ms  dip %5.1f ms  early %5.1f ms  "
                "settle %s%6.1f ms\n",
                name, f.overDb, overHeldDb, f.gapMs, f.dipMs, earlyMs, f.settled ? "" : ">", f.settleMs);
            EXPECT_LE(f.overDb, 1.0);
            EXPECT_EQ(f.gapMs, 0.0);
            EXPECT_LE(earlyMs, OutputStages::kTurnMs);
          }
        }
      }
    }
  }
}

// "DA-VI Lite Mode" switched on, or to another speed, with a switch of path
// or one to three blocks into its crossfade. The match starts over when
// switched, and what it learns first it gives for a while: had it learnt
// the crossfade (two outputs a latency apart, which dip where they are
// unlike), it would lift the new path by that dip once the crossfade is
// over, 1 to 3.4 dB over both held instances for some 20 ms. It is turned
// to once the crossfade is over, and learns from there.
TEST(ListeningJoinedTurns, TheMatchSwitchedWithASwitchOfPathLearnsFromTheNewPath) {
  struct PathSwitch {
    const char* name;
    Settings from, to;
  };
  const PathSwitch switches[] = {
      {"Zero Latency to MinimumPhase High", {Setting{kParamFilterMode, 0}}, {Setting{kParamFilterMode, 2}}},
      {"MinimumPhase High Off to 2x",
       {Setting{kParamFilterMode, 2}, Setting{kParamOSMode, 0}},
       {Setting{kParamOSMode, 1}}},
      {"LinearPhase High 2x to 4x", {Setting{kParamFilterMode, 5}, Setting{kParamOSMode, 1}}, {Setting{kParamOSMode, 2}}},
  };
  const OutputTurn* matches[] = {&kTurns[7], &kTurns[8]};
  const Settings bands = {Band(5, kBandActive, 1), Band(5, kBandFreq, 1000), Band(5, kBandGain, -6),
                          Band(6, kBandActive, 1), Band(6, kBandFreq, 4000), Band(6, kBandGain, 4)};
  for (Signal signal : {Signal::kSine, Signal::kPink}) {
#ifdef BRIMLOW_SLOW_BUILD
    if (signal == Signal::kPink) continue;
#endif
    const int changeFrame = listening::BlockBoundary(listening::MsToFrames(1200.0), kBlock);
    const std::vector<double> input = listening::MakeSignal(signal, changeFrame + listening::MsToFrames(300.0));
    for (const PathSwitch& path : switches) {
      for (const OutputTurn* turn : matches) {
        const Settings before = Concat(Concat(bands, path.from), turn->before);
        const Stereo held0 = listening::Play(input, kBlock, before);
        const Stereo held1 = listening::Play(input, kBlock, Concat(Concat(before, path.to), turn->after));
        for (int blocksAfter = 0; blocksAfter <= 3; ++blocksAfter) {
          char name[160];
          std::snprintf(name, sizeof name, "%-36s %s, %-24s %d blocks after", path.name,
                        signal == Signal::kSine ? "sine" : "pink", turn->name, blocksAfter);
          SCOPED_TRACE(name);
          const Stereo out = listening::Play(input, kBlock, before,
                                             {Change{changeFrame, path.to, nullptr},
                                              Change{changeFrame + blocksAfter * kBlock, turn->after, nullptr}});
          const listening::Figures f = listening::MeasureStereo(out, held0, held1, changeFrame, false);
          std::printf("[switch match] %-80s over %+6.2f dB  gap %4.1f ms\n", name, f.overDb, f.gapMs);
          EXPECT_LE(f.overDb, 1.0);
          EXPECT_EQ(f.gapMs, 0.0);
        }
      }
    }
  }
}

TEST(ListeningJoinedTurns, ZeroLatency) { Listen(0); }
TEST(ListeningJoinedTurns, MinimumPhaseHigh) { Listen(2); }
TEST(ListeningJoinedTurns, LinearPhaseHigh) { Listen(5); }

}  // namespace
