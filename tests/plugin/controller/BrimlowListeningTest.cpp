#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "plugin/engine/bands/BandTypes.h"
#include "plugin/engine/fir/FirImpulseBuilder.h"
#include "plugin/engine/output/HeardStage.h"
#include "tests/plugin/ListeningHarness.h"

// Every change a user or a host makes while the plug-in plays, in each
// filter mode, at "OS Mode" Off and 2x, with 64- and 512-frame blocks, on
// the sine and on pink noise: each line of the output gives the figures of
// one change (see ListeningHarness.h). Changes marked with targets must
// meet them; the others are measured and must at least stay finite and
// settle on the instance at the new settings.
namespace {

using listening::Band;
using listening::Change;
using listening::Concat;
using listening::Figures;
using listening::Setting;
using listening::Settings;
using listening::Signal;
using listening::Stereo;

constexpr int kZeroLatency = 0;
constexpr int kMinimumPhaseEco = 1;
constexpr int kMinimumPhaseHigh = 2;
constexpr int kMinimumPhaseMax = 3;
constexpr int kLinearPhaseHigh = 5;
constexpr int kLinearPhaseMax = 6;
constexpr int kOsOff = 0;
constexpr int kOs2x = 1;
constexpr int kOs4x = 2;
// How soon a switch into FIR engines of another length must give the new
// output, counted in audio from the call (the blocks wait for the builder,
// whose own time is measured apart): the fade, and at 2x the converters'.
constexpr double kNewFirOutputMs = 100.0;

// The band the changes act on: the last of the chain.
constexpr int kChanged = 4;

// A 40 Hz "A - Low Cut" at 12 dB, bells at 100 Hz, 3 kHz and 8 kHz, and
// the changed band, a 1 kHz bell of +6 dB.
Settings BaseBands() {
  return {Band(0, kBandActive, 1), Band(0, kBandType, kTypeALowCut), Band(0, kBandFreq, 40), Band(0, kBandSlope, 1),
          Band(1, kBandActive, 1), Band(1, kBandFreq, 100),  Band(1, kBandGain, 3), Band(1, kBandQ, 1.0),
          Band(2, kBandActive, 1), Band(2, kBandFreq, 3000), Band(2, kBandGain, -4), Band(2, kBandQ, 1.5),
          Band(3, kBandActive, 1), Band(3, kBandFreq, 8000), Band(3, kBandGain, 2),
          Band(kChanged, kBandActive, 1), Band(kChanged, kBandFreq, 1000), Band(kChanged, kBandGain, 6),
          Band(kChanged, kBandQ, 1.0)};
}

// What a change must meet where it has targets.
enum class Expect {
  kRecord,     // measured only (finite and settling by the end of the run)
  kAudible,    // a change a listener is meant to hear: no rise, no gap, little splatter, settled in time
  kInaudible,  // a change that alters nothing: the output stays as it was
  // A band moved between the left/right and the mid/side engine: heard
  // once, never twice or not at all, and on the sine (the same on both
  // channels) the output stays as it was. On noise the two settings
  // themselves differ by about -80 dBFS (each engine's window cuts off a
  // different response), so the residual is the sine's alone.
  kSplit,
  // A switch of filter mode or factor: every edge faded, no rise, no more
  // lost than the latency grows by (nothing where it does not grow),
  // settled in time.
  kSwitch,
  // A turn between two outputs that both run all along ("AB", band
  // listen): what a 10 ms crossfade between the held instances gives, no
  // rise, no gap, splatter within a few dB of that crossfade's, and the
  // new output exact once the fade is over.
  kCrossfade,
  // A second switch asked for during a switch's fade: heard after it, as
  // one more faded switch, never a cut (on the sine, where the path in
  // between rises no more than the held ones: no rise, little splatter),
  // settled in time. On noise the path in between is heard for a while,
  // louder in places than the two held instances, and is only recorded.
  kSwitchDuringASwitch,
};

// The band audition before and after the change: none, switched on at the
// change (the after instance listens from its start), or let go.
enum class Listen { kNone, kOn, kOff };

constexpr bool IsFir(int mode) { return mode != kZeroLatency; }

struct ChangeSpec {
  std::string name;
  Settings setup;  // on top of the base bands, before the first block
  Settings change;
  // The modes and "OS Mode" values the change is played in (the change may
  // itself switch them), and those in which it has targets.
  std::vector<int> modes = {kZeroLatency, kMinimumPhaseHigh, kLinearPhaseHigh};
  std::vector<int> oss = {kOsOff, kOs2x};
  std::vector<int> targetModes = {};
  Expect expect = Expect::kRecord;
  // What it must meet in the FIR modes (where it is played in them).
  Expect firExpect = Expect::kRecord;
  // A run of settings, one every stepMs from the change on (automation):
  // the changed band's field from rampFrom to rampTo, in even steps (of
  // the ratio, for a frequency).
  int steps = 1;
  double stepMs = 0.0;
  int rampField = kBandGain;
  double rampFrom = 0.0, rampTo = 6.0;
  // The change arrives as a whole state restored, as a host recalls one.
  bool restore = false;
  // The change comes from the host's thread while the audio plays.
  bool fromHostThread = false;
  // A switch is made by the builder while the blocks go on, paced.
  bool pacedSwitch = false;
  // Played twice: a render whose settings change on the thread that plays
  // gives the same bytes every time, whenever the builder thread looks.
  bool twice = false;
  Listen listen = Listen::kNone;
  // A band is auditioned all along, before, during and after the change.
  bool auditioned = false;
  // Settings changed again this long after the change, on the thread that
  // plays (while the fade of a switch begun at the change goes on).
  Settings during = {};
  double duringMs = 0.0;
  // Where set, how soon (ms) the output must be the new settings' own.
  double newOutputWithinMs = 0.0;
};


const std::vector<int> kAllModes = {kZeroLatency, kMinimumPhaseHigh, kLinearPhaseHigh};
const std::vector<int> kEveryMode = {0, 1, 2, 3, 4, 5, 6};

// A switch of filter mode or factor made from the host's thread while the
// audio plays, paced.
ChangeSpec Switched(ChangeSpec spec) {
  spec.targetModes = kAllModes;
  spec.expect = Expect::kSwitch;
  spec.firExpect = Expect::kSwitch;
  spec.fromHostThread = true;
  spec.pacedSwitch = true;
  return spec;
}

std::vector<ChangeSpec> Specs() {
  std::vector<ChangeSpec> specs;
  const auto band = [](int field, double value) { return Settings{Band(kChanged, field, value)}; };
  // Band structure and selection: in "Zero Latency" a band that comes in
  // or changes structure fades in, and a change that alters nothing on
  // these alike channels leaves the output as it was.
  const std::vector<int> zeroLatency = {kZeroLatency};
  const auto heard = [&](ChangeSpec spec) {
    spec.targetModes = zeroLatency;
    spec.expect = Expect::kAudible;
    return spec;
  };
  const auto unheard = [&](ChangeSpec spec) {
    spec.targetModes = zeroLatency;
    spec.expect = Expect::kInaudible;
    return spec;
  };
  // In the FIR modes every one of these moves the response: the engines
  // that played fade to the new ones.
  const auto fir = [](ChangeSpec spec, Expect expect) {
    spec.firExpect = expect;
    return spec;
  };
  specs.push_back(fir(heard({"band on", band(kBandActive, 0), band(kBandActive, 1)}), Expect::kAudible));
  specs.push_back(fir(heard({"band off", {}, band(kBandActive, 0)}), Expect::kAudible));
  specs.push_back(fir(heard({"type A - Peak to D - Peak", {}, band(kBandType, kTypeDPeak)}), Expect::kAudible));
  specs.push_back(
      fir(unheard({"type of a band that is off", {}, {Band(5, kBandType, kTypeAHighShelf)}}), Expect::kInaudible));
  specs.push_back(fir(unheard({"slope of a bell", {}, band(kBandSlope, 3)}), Expect::kInaudible));
  specs.push_back(fir(heard({"slope of a cut 12 to 24 dB", band(kBandType, kTypeAHighCut), band(kBandSlope, 3)}),
                      Expect::kAudible));
  specs.back().setup.push_back(Band(kChanged, kBandSlope, 1));
  specs.push_back(fir(heard({"chmode All to Left", {}, band(kBandChMode, kChannelLeft)}), Expect::kAudible));
  specs.push_back(fir(unheard({"chmode All to Mid", {}, band(kBandChMode, kChannelMid)}), Expect::kSplit));
  specs.push_back(fir(unheard({"chmode Mid to All", band(kBandChMode, kChannelMid), band(kBandChMode, kChannelAll)}),
                      Expect::kSplit));
  // The same mid-chain (the 100 Hz bell): the bands after it must go on
  // hearing what they heard.
  specs.push_back(fir(unheard({"chmode All to Mid mid-chain", {}, {Band(1, kBandChMode, kChannelMid)}}),
                      Expect::kSplit));
  specs.push_back(fir(unheard({"chmode Mid to All mid-chain", {Band(1, kBandChMode, kChannelMid)},
                               {Band(1, kBandChMode, kChannelAll)}}),
                      Expect::kSplit));
  specs.push_back(fir(heard({"solo on", {}, band(kBandSolo, 1)}), Expect::kAudible));
  specs.push_back(fir(heard({"solo off", band(kBandSolo, 1), band(kBandSolo, 0)}), Expect::kAudible));
  // A state restored while playing: one band off, one moved, one of
  // another type.
  ChangeSpec restore = fir(heard({"state restore", {},
                                  {Band(kChanged, kBandActive, 0), Band(1, kBandFreq, 120),
                                   Band(2, kBandType, kTypeAHighShelf)}}),
                           Expect::kAudible);
  restore.restore = true;
  specs.push_back(restore);
  // Band edits.
  specs.push_back(fir(heard({"gain 6 to 0 dB", {}, band(kBandGain, 0)}), Expect::kAudible));
  specs.push_back(fir(heard({"freq 1 to 2 kHz", {}, band(kBandFreq, 2000)}), Expect::kAudible));
  // The same through the builder thread, as a host's automation arrives.
  for (ChangeSpec spec : {fir({"gain 6 to 0 dB from the host", {}, band(kBandGain, 0)}, Expect::kAudible),
                          fir({"chmode All to Mid from the host", {}, band(kBandChMode, kChannelMid)},
                              Expect::kSplit)}) {
    spec.modes = {kMinimumPhaseHigh, kLinearPhaseHigh};
    spec.fromHostThread = true;
    specs.push_back(spec);
  }
  ChangeSpec ramp = fir(heard({"gain ramp 0 to 6 dB at 100 Hz", band(kBandGain, 0), {}}), Expect::kAudible);
  ramp.steps = 20;
  ramp.stepMs = 10.0;
  specs.push_back(ramp);
  // A steep cut moved far in one change, down and up: heard as a move from
  // the one filter to the other, never ringing up on the state the old one
  // left (in "Zero Latency" the band first takes a state of its own).
  const Settings steepCut = {Band(kChanged, kBandType, kTypeDHighCut), Band(kChanged, kBandSlope, 7),
                             Band(kChanged, kBandGain, 7)};
  specs.push_back(heard({"48 dB/oct D - High Cut 10503 Hz to 50 Hz", Concat(steepCut, band(kBandFreq, 10503)),
                         band(kBandFreq, 50)}));
  specs.push_back(heard({"48 dB/oct D - High Cut 50 Hz to 10503 Hz", Concat(steepCut, band(kBandFreq, 50)),
                         band(kBandFreq, 10503)}));
  // A host automating frequency lanes, a step every 10 ms: a bell, and a
  // 96 dB/oct cut over the sine; each step fades from the chain as it was.
  // Measured only: the settings on the way are louder than both ends in
  // places (a bell at 1.4 kHz on noise), which the held instances at the
  // two ends do not show.
  ChangeSpec lane{"freq ramp 1 to 2 kHz", {}, {}};
  lane.steps = 20;
  lane.stepMs = 10.0;
  lane.rampField = kBandFreq;
  lane.rampFrom = 1000.0;
  lane.rampTo = 2000.0;
  specs.push_back(lane);
  ChangeSpec steepLane = lane;
  steepLane.name = "freq ramp of a 96 dB/oct D - High Cut 2 to 1.2 kHz";
  steepLane.setup = {Band(kChanged, kBandType, kTypeDHighCut), Band(kChanged, kBandSlope, 15),
                     Band(kChanged, kBandFreq, 2000)};
  steepLane.rampFrom = 2000.0;
  steepLane.rampTo = 1200.0;
  specs.push_back(steepLane);
  // Output stages.
  // Output stages: a turn in every mode.
  for (ChangeSpec spec : {ChangeSpec{"phase invert", {}, {Setting{kParamPhase, 1}}},
                          ChangeSpec{"phase back", {Setting{kParamPhase, 1}}, {Setting{kParamPhase, 0}}},
                          ChangeSpec{"output gain 0 to -6 dB", {}, {Setting{kParamOutputGain, -6}}},
                          ChangeSpec{"output gain 0 to +6 dB", {}, {Setting{kParamOutputGain, 6}}}}) {
    spec.targetModes = kAllModes;
    spec.expect = Expect::kAudible;
    specs.push_back(spec);
  }
  // "AB" and the band audition, in every mode: the filtered, the dry and
  // the listened output all run all along, so each turn is a crossfade.
  for (ChangeSpec spec : {ChangeSpec{"AB off", {}, {Setting{kParamAB, 0}}},
                          ChangeSpec{"AB on", {Setting{kParamAB, 0}}, {Setting{kParamAB, 1}}},
                          ChangeSpec{"listen on", {}, {}}, ChangeSpec{"listen off", {}, {}},
                          ChangeSpec{"listen on, AB off", {Setting{kParamAB, 0}}, {}}}) {
    if (spec.name.rfind("listen on", 0) == 0) spec.listen = Listen::kOn;
    if (spec.name == "listen off") spec.listen = Listen::kOff;
    spec.modes = spec.targetModes = kEveryMode;
    spec.oss = {kOsOff, kOs2x, kOs4x};
    spec.expect = Expect::kCrossfade;
    specs.push_back(spec);
  }
  // Switches of filter mode or factor, made from the host's thread while
  // the audio plays, as a host automates them. Between two FIR modes of
  // one factor the new engines run beside the old ones until they are
  // whole, so nothing is lost; where the path itself changes (to or from
  // "Zero Latency", another factor) the new path is run on the input it
  // missed and the output crossfades from the old path to it, so nothing
  // is lost beyond what the latency grows by.
  specs.push_back(Switched({"OS Off to 2x", {}, {Setting{kParamOSMode, kOs2x}}, kAllModes, {kOsOff}}));
  specs.push_back(Switched({"OS 2x to Off", {}, {Setting{kParamOSMode, kOsOff}}, kAllModes, {kOs2x}}));
  // With "AB" off the dry path is heard, delayed to the filtered one's
  // latency: it is run on the input it missed too.
  specs.push_back(Switched({"OS Off to 2x, AB off", {Setting{kParamAB, 0}}, {Setting{kParamOSMode, kOs2x}},
                            kAllModes, {kOsOff}}));
  specs.push_back(Switched({"Zero Latency to LinearPhase High, AB off", {Setting{kParamAB, 0}},
                            {Setting{kParamFilterMode, kLinearPhaseHigh}}, {kZeroLatency}}));
  specs.push_back(Switched({"MinimumPhase High to LinearPhase High", {},
                            {Setting{kParamFilterMode, kLinearPhaseHigh}}, {kMinimumPhaseHigh}}));
  specs.push_back(Switched({"LinearPhase High to MinimumPhase High", {},
                            {Setting{kParamFilterMode, kMinimumPhaseHigh}}, {kLinearPhaseHigh}}));
  specs.push_back(Switched({"Zero Latency to MinimumPhase High", {}, {Setting{kParamFilterMode, kMinimumPhaseHigh}},
                            {kZeroLatency}}));
  specs.push_back(Switched({"Zero Latency to LinearPhase High", {}, {Setting{kParamFilterMode, kLinearPhaseHigh}},
                            {kZeroLatency}}));
  specs.push_back(Switched({"MinimumPhase High to Zero Latency", {}, {Setting{kParamFilterMode, kZeroLatency}},
                            {kMinimumPhaseHigh}}));
  specs.push_back(Switched({"LinearPhase High to Zero Latency", {}, {Setting{kParamFilterMode, kZeroLatency}},
                            {kLinearPhaseHigh}}));
  // Into FIR engines of another length: run on the input they missed like
  // a new path, and heard within 100 ms of the call, not once they have
  // filled from rest.
  struct OtherLength {
    const char* name;
    int from, to;
  };
  for (const OtherLength& s : {OtherLength{"MinimumPhase High to MinimumPhase Eco", kMinimumPhaseHigh, kMinimumPhaseEco},
                               OtherLength{"MinimumPhase High to MinimumPhase Max", kMinimumPhaseHigh, kMinimumPhaseMax},
                               OtherLength{"LinearPhase High to LinearPhase Max", kLinearPhaseHigh, kLinearPhaseMax},
                               OtherLength{"LinearPhase High to MinimumPhase Eco", kLinearPhaseHigh, kMinimumPhaseEco}}) {
    ChangeSpec spec = Switched({s.name, {}, {Setting{kParamFilterMode, double(s.to)}}, {s.from}});
    spec.newOutputWithinMs = kNewFirOutputMs;
    specs.push_back(spec);
  }
  // The same switches made on the thread that plays the blocks, between
  // two of them, as an offline render's host automates: primed and faded
  // there alike.
  const auto here = [&](ChangeSpec spec) {
    spec = Switched(spec);
    spec.fromHostThread = false;
    spec.pacedSwitch = false;
    spec.twice = true;
    return spec;
  };
  specs.push_back(here({"OS Off to 2x on the playing thread", {}, {Setting{kParamOSMode, kOs2x}}, kAllModes, {kOsOff}}));
  specs.push_back(here({"OS 2x to Off on the playing thread", {}, {Setting{kParamOSMode, kOsOff}}, kAllModes, {kOs2x}}));
  specs.push_back(here({"Zero Latency to LinearPhase High on the playing thread", {},
                        {Setting{kParamFilterMode, kLinearPhaseHigh}}, {kZeroLatency}}));
  specs.push_back(here({"Zero Latency to MinimumPhase High on the playing thread", {},
                        {Setting{kParamFilterMode, kMinimumPhaseHigh}}, {kZeroLatency}}));
  specs.push_back(here({"LinearPhase High to Zero Latency on the playing thread", {},
                        {Setting{kParamFilterMode, kZeroLatency}}, {kLinearPhaseHigh}}));
  specs.push_back(here({"MinimumPhase High to Zero Latency on the playing thread", {},
                        {Setting{kParamFilterMode, kZeroLatency}}, {kMinimumPhaseHigh}}));
  ChangeSpec longerHere = here({"LinearPhase High to LinearPhase Max on the playing thread", {},
                                {Setting{kParamFilterMode, kLinearPhaseMax}}, {kLinearPhaseHigh}});
  longerHere.newOutputWithinMs = kNewFirOutputMs;
  specs.push_back(longerHere);
  // A state restored from "Zero Latency" into a FIR mode with other bands:
  // the bands heard keep playing as they were while the output turns to
  // the new path.
  ChangeSpec restoreSwitch = here({"state restore into MinimumPhase High", {},
                                   {Setting{kParamFilterMode, kMinimumPhaseHigh}, Band(kChanged, kBandGain, -12),
                                    Band(kChanged, kBandFreq, 2000), Band(1, kBandFreq, 120)},
                                   {kZeroLatency}});
  restoreSwitch.restore = true;
  specs.push_back(restoreSwitch);
  // A change made there while the switch's fade goes on (3 ms in): once
  // the switch is made, one more switch, faded alike; never a cut.
  const auto thenDuring = [&](ChangeSpec spec, Settings during) {
    spec = here(spec);
    spec.during = during;
    spec.duringMs = 3.0;
    spec.expect = spec.firExpect = Expect::kSwitchDuringASwitch;
    return spec;
  };
  specs.push_back(thenDuring({"MinimumPhase High to Zero Latency and back on the playing thread", {},
                              {Setting{kParamFilterMode, kZeroLatency}}, {kMinimumPhaseHigh}},
                             {Setting{kParamFilterMode, kMinimumPhaseHigh}}));
  specs.push_back(thenDuring({"Zero Latency to LinearPhase High and back on the playing thread", {},
                              {Setting{kParamFilterMode, kLinearPhaseHigh}}, {kZeroLatency}},
                             {Setting{kParamFilterMode, kZeroLatency}}));
  specs.push_back(thenDuring({"OS Off to 2x and back on the playing thread", {}, {Setting{kParamOSMode, kOs2x}},
                              kAllModes, {kOsOff}},
                             {Setting{kParamOSMode, kOsOff}}));
  specs.push_back(thenDuring({"MinimumPhase High to Zero Latency, then 2x, on the playing thread", {},
                              {Setting{kParamFilterMode, kZeroLatency}}, {kMinimumPhaseHigh}, {kOsOff}},
                             {Setting{kParamOSMode, kOs2x}}));
  return specs;
}

// The value a run of settings arrives at, step by step: a ramp's steps
// are even fractions of the way from the set-up's value to the target.
Settings StepSettings(const ChangeSpec& spec, int step) {
  if (spec.steps <= 1) return spec.change;
  const double share = static_cast<double>(step + 1) / spec.steps;
  const double value = spec.rampField == kBandFreq ? spec.rampFrom * std::pow(spec.rampTo / spec.rampFrom, share)
                                                   : spec.rampFrom + (spec.rampTo - spec.rampFrom) * share;
  return {Band(kChanged, spec.rampField, value)};
}

struct Group {
  int mode;
  int os;
  int block;
  Signal signal;
};

// How far a crossfade's splatter may lie above that of the held
// instances crossfaded here (oversampled, the fade is made before the
// down-converter, whose filter leaves up to 5 dB more, about -112 dBFS),
// and how soon it must be exact: the 10 ms fade, and oversampled the
// down-converter's latency and its filter's tail.
constexpr double kCrossfadeSplatterDb = 6.0;
constexpr double kCrossfadeSettleMs = 60.0;

// How soon a switch must be over beyond its change of latency.
constexpr double kSwitchSettleMs = 150.0;
// How long a switch may sink 6 dB below both settings: its crossfade,
// where two outputs unlike each other (noise, or a tone shifted by half a
// period) partly cancel.
constexpr double kSwitchDipMs = 10.0;
// How far from the instance at the new settings a switch with the loudness
// match on may lie once its crossfade is over: the match goes on from what
// it measured before the switch, about the same music.
constexpr double kMatchedStrayDb = 1.0;

// How soon a change that keeps the latency must be over, a band moved
// between the engines too. In the FIR modes the new engines take over the
// input the old ones had and turn in at once: what is left is the 10 ms
// fade, and at 2x the converters' 32 ms and their filters' tail on noise.
constexpr double kSettleMs = 150.0;

std::string GroupName(const Group& g) {
  static const char* const kModeNames[] = {"ZeroLatency",     "MinimumPhaseEco", "MinimumPhaseHigh", "MinimumPhaseMax",
                                           "LinearPhaseEco", "LinearPhaseHigh", "LinearPhaseMax"};
  static const char* const kOsNames[] = {"_OsOff", "_Os2x", "_Os4x"};
  return std::string(kModeNames[g.mode]) + kOsNames[g.os] + "_Block" + std::to_string(g.block) +
         (g.signal == Signal::kSine ? "_Sine" : "_Pink");
}

std::vector<Group> Groups() {
  std::vector<Group> groups;
  for (int mode : kAllModes) {
    for (int os : {kOsOff, kOs2x}) {
      for (int block : {64, 512}) {
        for (Signal signal : {Signal::kSine, Signal::kPink}) {
#ifdef BRIMLOW_SLOW_BUILD
          // Sanitizer and Debug builds: one block size and the sine.
          if (block != 512 || signal != Signal::kSine) continue;
#endif
          groups.push_back({mode, os, block, signal});
        }
      }
    }
  }
  return groups;
}

// The state a host would have saved from an instance at the settings.
std::vector<unsigned char> StateAt(const Settings& settings, int block) {
  ScopedDataHome home;
  std::unique_ptr<Brimlow> plug(MakePlug());
  plug->SetSampleRate(listening::kRate);
  plug->SetBlockSize(block);
  plug->Reset();
  for (const Setting& s : settings) PlugHost::SetParam(*plug, s.param, s.value, false);
  return PlugHost::SaveState(*plug);
}

std::string Key(const Settings& settings) {
  std::string key;
  for (const Setting& s : settings) key += std::to_string(s.param) + "=" + std::to_string(s.value) + ";";
  return key;
}

bool LoudnessMatched(const ChangeSpec& spec) {
  for (const Setting& s : spec.setup) {
    if (s.param == kParamDAVILiteMode && s.value != 0) return true;
  }
  return false;
}

bool SwitchesToFir(const ChangeSpec& spec) {
  for (const Setting& s : spec.change) {
    if (s.param == kParamFilterMode && s.value != kZeroLatency) return true;
  }
  return false;
}

// A "Max" mode's latency is about a second: it plays that long before the
// change, so that what it gives is the music, not its silent start.
bool SwitchesToMax(const ChangeSpec& spec) {
  for (const Setting& s : spec.change) {
    if (s.param == kParamFilterMode && (s.value == kMinimumPhaseMax || s.value == kLinearPhaseMax)) return true;
  }
  return false;
}

class Listening : public ::testing::TestWithParam<Group> {
 protected:
  // A held instance's output, played once per group for each distinct
  // set-up, listening from its start or not.
  const Stereo& Held(const Settings& settings, bool listening = false) {
    const std::string key = Key(settings) + "#" + std::to_string(mInput.size()) + (listening ? "#listen" : "");
    auto it = mHeld.find(key);
    if (it != mHeld.end()) return it->second;
    std::function<void(Brimlow&)> audition;
    if (listening) audition = [](Brimlow& plug) { listening::Audition(plug, true); };
    return mHeld[key] = listening::Play(mInput, GetParam().block, settings, {}, audition);
  }

  // Plays one change in this group's mode and factor and checks what it
  // must meet there.
  void Check(const ChangeSpec& spec);

  std::vector<double> mInput;
  std::map<std::string, Stereo> mHeld;
};

void Listening::Check(const ChangeSpec& spec) {
  const Group g = GetParam();
  const Settings base = Concat({Setting{kParamFilterMode, double(g.mode)}, Setting{kParamOSMode, double(g.os)}},
                               BaseBands());
  if (std::find(spec.modes.begin(), spec.modes.end(), g.mode) == spec.modes.end()) return;
  if (std::find(spec.oss.begin(), spec.oss.end(), g.os) == spec.oss.end()) return;
  SCOPED_TRACE(spec.name);
  // FIR modes start late by their latency: the change comes when they
  // (and a FIR mode switched to) have played for a while, so that the
  // signal's own start is not taken for the change's, and the run lasts
  // for the longest settling seen plus the latency a switch can add.
  const bool fir = g.mode != kZeroLatency || SwitchesToFir(spec);
  const bool max = g.mode == kMinimumPhaseMax || g.mode == kLinearPhaseMax || SwitchesToMax(spec);
  const double changeMs = max ? 1300.0 : fir ? 600.0 : 300.0;
  const int changeFrame = listening::BlockBoundary(listening::MsToFrames(changeMs), g.block);
  const int frames = changeFrame + listening::MsToFrames(fir ? 800.0 : 600.0);
  if (static_cast<int>(mInput.size()) != frames) mInput = listening::MakeSignal(g.signal, frames);
  const Settings before = Concat(base, spec.setup);
  Settings after = before;
  std::vector<Change> changes;
  int lastChange = changeFrame;
  for (int step = 0; step < spec.steps; ++step) {
    const int frame = listening::BlockBoundary(changeFrame + listening::MsToFrames(step * spec.stepMs), g.block);
    changes.push_back(Change{frame, StepSettings(spec, step), nullptr, spec.fromHostThread,
                             spec.pacedSwitch});
    after = Concat(after, StepSettings(spec, step));
    lastChange = frame;
  }
  if (!spec.during.empty()) {
    lastChange = listening::BlockBoundary(changeFrame + listening::MsToFrames(spec.duringMs), g.block);
    changes.push_back(Change{lastChange, spec.during, nullptr, false, false});
    after = Concat(after, spec.during);
  }
  if (spec.listen != Listen::kNone) {
    const bool on = spec.listen == Listen::kOn;
    changes = {Change{changeFrame, {}, [on](Brimlow& plug) { listening::Audition(plug, on); }}};
  }
  if (spec.restore) {
    const std::vector<unsigned char> state = StateAt(after, g.block);
    changes = {Change{changeFrame, {}, [state](Brimlow& plug) { PlugHost::RestoreState(plug, state); }}};
  }
  const Stereo& held0 = Held(before, spec.listen == Listen::kOff || spec.auditioned);
  const Stereo& held1 = Held(after, spec.listen == Listen::kOn || spec.auditioned);
  std::function<void(Brimlow&)> audition;
  if (spec.listen == Listen::kOff || spec.auditioned) {
    audition = [](Brimlow& plug) { listening::Audition(plug, true); };
  }
  const Stereo out = listening::Play(mInput, g.block, before, changes, audition);
  Figures f = listening::MeasureStereo(out, held0, held1, changeFrame, g.signal == Signal::kSine);
  if (!spec.during.empty()) {
    // The output passes through the settings of the first change alone:
    // it may rise as high as they do.
    const Stereo& between = Held(Concat(before, spec.change), spec.auditioned);
    f.overDb = listening::MeasureStereo(out, listening::Louder(held0, between), held1, changeFrame, false).overDb;
  }
  // A ramp settles from its last step.
  f.settleMs = std::max(0.0, f.settleMs - listening::FramesToMs(lastChange - changeFrame));

  std::printf("[listening] %-26s %-40s %s\n", GroupName(g).c_str(), spec.name.c_str(),
              listening::Describe(f).c_str());
  EXPECT_TRUE(f.finite);
  if (spec.twice) {
    const Stereo again = listening::Play(mInput, g.block, before, changes, audition);
    EXPECT_TRUE(again.left == out.left && again.right == out.right) << "a second run gave other bytes";
  }
  if (spec.fromHostThread) {
    EXPECT_GT(out.handOvers, 0) << "made in place, not by the builder";
  }
  // The loudness match's envelopes remember what played before the change
  // for seconds: the output comes near the instance at the new settings,
  // but not to within its bits in the run.
  const bool matched = LoudnessMatched(spec);
  if (!matched) {
    EXPECT_TRUE(f.settled) << "still apart from the instance at the new settings after " << f.settleMs << " ms";
  }
  if (spec.newOutputWithinMs > 0.0) {
    EXPECT_LE(f.settleMs, spec.newOutputWithinMs) << "the new output came late";
  }

  const bool targets = std::find(spec.targetModes.begin(), spec.targetModes.end(), g.mode) != spec.targetModes.end();
  Expect expect = IsFir(g.mode) && spec.firExpect != Expect::kRecord ? spec.firExpect
                  : targets                                           ? spec.expect
                                                                      : Expect::kRecord;
  const bool sine = g.signal == Signal::kSine;
  switch (expect) {
    case Expect::kRecord:
      break;
    case Expect::kInaudible:
      EXPECT_LE(f.residualDbfs, -100.0);
      break;
    case Expect::kSplit:
      EXPECT_LE(f.overDb, 0.5);
      EXPECT_EQ(f.gapMs, 0.0);
      if (sine) {
        EXPECT_LE(f.splatterDbfs, -60.0);
        EXPECT_LE(f.residualDbfs, -100.0);
      }
      EXPECT_LE(f.settleMs, kSettleMs);
      break;
    case Expect::kSwitch: {
      const double growthMs = listening::FramesToMs(std::max(0, held1.latency - held0.latency));
      const double changeMs = listening::FramesToMs(std::abs(held1.latency - held0.latency));
      EXPECT_LE(f.overDb, 0.5);
      EXPECT_LE(f.gapMs, growthMs);
      EXPECT_LE(f.dipMs, kSwitchDipMs + growthMs);
      if (sine) {
        EXPECT_LE(f.splatterDbfs, -50.0);
      }
      if (matched) {
        EXPECT_LE(f.strayDb, kMatchedStrayDb);
      } else {
        EXPECT_LE(f.settleMs, kSwitchSettleMs + changeMs);
      }
      break;
    }
    case Expect::kSwitchDuringASwitch:
      if (sine) {
        EXPECT_LE(f.overDb, 0.5);
        EXPECT_LE(f.splatterDbfs, -50.0);
      }
      EXPECT_LE(f.settleMs, kSwitchSettleMs);
      break;
    case Expect::kCrossfade: {
      const Figures ideal = listening::MeasureStereo(listening::Crossfade(held0, held1, changeFrame, 10.0), held0,
                                                     held1, changeFrame, sine);
      std::printf("[listening] %-26s %-40s %s\n", GroupName(g).c_str(), "  a 10 ms crossfade",
                  listening::Describe(ideal).c_str());
      EXPECT_LE(f.overDb, 0.5);
      EXPECT_EQ(f.gapMs, 0.0);
      if (sine) {
        EXPECT_LE(f.splatterDbfs, -50.0);
        EXPECT_LE(f.splatterDbfs, ideal.splatterDbfs + kCrossfadeSplatterDb);
      }
      EXPECT_LE(f.settleMs, kCrossfadeSettleMs);
      break;
    }
    case Expect::kAudible:
      EXPECT_LE(f.overDb, 0.5);
      EXPECT_EQ(f.gapMs, 0.0);
      if (sine) {
        EXPECT_LE(f.splatterDbfs, -60.0);
      }
      EXPECT_LE(f.settleMs, kSettleMs);
      break;
  }
}

TEST_P(Listening, EachChangeAsAListenerHearsIt) {
  for (const ChangeSpec& spec : Specs()) Check(spec);
}

// A switch of path, or between the FIR engines of one length, while a band
// is auditioned: the listener hears the band throughout, as the instances
// held at the settings before and after give it, never the full band of
// the incoming path nor a gap while a new latency's delay fills.
TEST_P(Listening, ASwitchWhileABandIsAuditioned) {
  const auto auditioned = [](ChangeSpec spec) {
    spec = Switched(spec);
    spec.auditioned = true;
    return spec;
  };
  for (const ChangeSpec& spec :
       {auditioned({"MinimumPhase High to LinearPhase High", {}, {Setting{kParamFilterMode, kLinearPhaseHigh}},
                    {kMinimumPhaseHigh}}),
        auditioned({"MinimumPhase High to LinearPhase Max", {}, {Setting{kParamFilterMode, kLinearPhaseMax}},
                    {kMinimumPhaseHigh}}),
        auditioned({"Zero Latency to LinearPhase High", {}, {Setting{kParamFilterMode, kLinearPhaseHigh}},
                    {kZeroLatency}}),
        auditioned({"LinearPhase High to Zero Latency", {}, {Setting{kParamFilterMode, kZeroLatency}},
                    {kLinearPhaseHigh}}),
        auditioned({"OS Off to 2x", {}, {Setting{kParamOSMode, kOs2x}}, kAllModes, {kOsOff}})}) {
    Check(spec);
  }
}

// A switch that moves the latency while a band away from the input's
// frequencies is auditioned (100 Hz under tones of 150, 400 and 997 Hz;
// 300 Hz on pink noise), made between two blocks on the thread that plays:
// what is heard is the band at the old latency crossfaded over 10 ms to the
// band at the new one, as the instances held at the two settings give
// them, never above the louder. Sections fed the input's own crossfade
// between the two latencies would ring with its moving phase, up to a few
// dB above both.
TEST(ListeningAuditioned, ASwitchThatMovesTheLatencyCrossfadesTheBandHeardAtEach) {
  struct Switch {
    const char* name;
    int fromMode, fromOs, toMode, toOs;
  };
  const Switch switches[] = {{"Zero Latency to LinearPhase High", kZeroLatency, kOsOff, kLinearPhaseHigh, kOsOff},
                             {"LinearPhase High to Zero Latency", kLinearPhaseHigh, kOsOff, kZeroLatency, kOsOff},
                             {"MinimumPhase High to LinearPhase High", kMinimumPhaseHigh, kOsOff, kLinearPhaseHigh,
                              kOsOff},
                             {"Zero Latency, OS Off to 2x", kZeroLatency, kOsOff, kZeroLatency, kOs2x}};
  constexpr int kBlock = 512;
  const int changeFrame = listening::BlockBoundary(listening::MsToFrames(600.0), kBlock);
  const int frames = changeFrame + listening::MsToFrames(400.0);
  std::vector<double> tones(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) {
    for (double hz : {150.0, 400.0, listening::kSineHz}) {
      tones[static_cast<size_t>(i)] += 0.1 * std::sin(2.0 * listening::kPi * hz * i / listening::kRate);
    }
  }
  struct Input {
    const char* name;
    std::vector<double> samples;
    double auditionHz;
  };
  const Input inputs[] = {{"tones", tones, 100.0}, {"pink noise", listening::Pink(frames), 300.0}};
  for (const Input& input : inputs) {
    const auto audition = [&input](Brimlow& plug) { GraphAudition(plug, true, input.auditionHz, 0.0); };
    for (const Switch& s : switches) {
      SCOPED_TRACE(std::string(s.name) + ", " + input.name);
      const Settings before = {Setting{kParamFilterMode, double(s.fromMode)}, Setting{kParamOSMode, double(s.fromOs)}};
      const Settings after = {Setting{kParamFilterMode, double(s.toMode)}, Setting{kParamOSMode, double(s.toOs)}};
      const Stereo held0 = listening::Play(input.samples, kBlock, before, {}, audition);
      const Stereo held1 = listening::Play(input.samples, kBlock, after, {}, audition);
      ASSERT_NE(held0.latency, held1.latency);
      const Stereo out =
          listening::Play(input.samples, kBlock, before, {Change{changeFrame, after, nullptr, false, false}}, audition);
      const bool tonal = &input == &inputs[0];
      const Figures f = listening::MeasureStereo(out, held0, held1, changeFrame, tonal);
      const double apartDb = listening::FromCrossfadeDb(out, held0, held1, changeFrame, HeardStage::kFadeMs);
      std::printf("[listening] %-26s %-40s %s  from the crossfade %6.1f dB\n", input.name, s.name,
                  listening::Describe(f).c_str(), apartDb);
      EXPECT_LE(f.overDb, 0.5);
      EXPECT_EQ(f.gapMs, 0.0);
      EXPECT_LE(f.dipMs, kSwitchDipMs);
      if (tonal) {
        EXPECT_LE(f.splatterDbfs, -50.0);
      }
      EXPECT_LE(apartDb, -80.0);
      EXPECT_LE(f.settleMs, kSwitchSettleMs);
    }
  }
}

// "AB" turned off while the fade of a switch goes on: what is heard is
// mixed after the switch's crossfade, so the output turns to the dry
// signal as smoothly as it would without the switch, no step in either
// path.
TEST_P(Listening, ABOffDuringASwitch) {
  const auto abOffDuring = [](ChangeSpec spec) {
    // Paced, the switch begins at the change's block, so that the second
    // change lands in its fade.
    spec = Switched(spec);
    spec.during = {Setting{kParamAB, 0}};
    spec.duringMs = 3.0;
    return spec;
  };
  for (const ChangeSpec& spec :
       {abOffDuring({"MinimumPhase High to LinearPhase Max, AB off", {}, {Setting{kParamFilterMode, kLinearPhaseMax}},
                     {kMinimumPhaseHigh}}),
        abOffDuring({"Zero Latency to LinearPhase High, AB off", {}, {Setting{kParamFilterMode, kLinearPhaseHigh}},
                     {kZeroLatency}}),
        abOffDuring({"OS Off to 2x, AB off", {}, {Setting{kParamOSMode, kOs2x}}, kAllModes, {kOsOff}})}) {
    Check(spec);
  }
}

// Every switch of filter mode and of "OS Mode" with something else heard
// than the filtered output alone ("AB" off, a band auditioned) or with the
// loudness match on ("DA-VI Lite fast"): judged, as the switches above,
// against instances held at the settings before and after (no gap beyond
// what the latency grows by, no dip beyond the crossfade, no rise, no
// step), and, but for the loudness match's memory, settling on the
// instance at the new settings. On the sine in 512-frame blocks: from each
// mode to every other at "OS Mode" Off, from each FIR mode to the other of
// its length at 2x and 4x too, and from each factor to every other in "Zero
// Latency" and "LinearPhase High".
TEST_P(Listening, EverySwitchWithTheDryInputAListenOrTheLoudnessMatchHeard) {
  const Group g = GetParam();
  if (g.block != 512 || g.signal != Signal::kSine) return;
  static const char* const kModeTexts[] = {"Zero Latency",     "MinimumPhase Eco", "MinimumPhase High",
                                           "MinimumPhase Max", "LinearPhase Eco",  "LinearPhase High",
                                           "LinearPhase Max"};
  static const char* const kOsTexts[] = {"Off", "2x", "4x"};
  const auto sameLength = [](int a, int b) {
    return IsFir(a) && IsFir(b) && FirImpulseBuilder::LengthFor(a, 1) == FirImpulseBuilder::LengthFor(b, 1);
  };
  std::vector<ChangeSpec> switches;
  for (int to = 0; to < 7; ++to) {
    if (to == g.mode || (g.os != kOsOff && !sameLength(g.mode, to))) continue;
#ifdef BRIMLOW_SLOW_BUILD
    // Sanitizer and Debug builds: the "Max" modes' second of latency is
    // left out here too.
    if (to == kMinimumPhaseMax || to == kLinearPhaseMax) continue;
#endif
    switches.push_back(Switched({std::string(kModeTexts[g.mode]) + " to " + kModeTexts[to], {},
                                 {Setting{kParamFilterMode, double(to)}}, {g.mode}, {g.os}}));
  }
  if (g.mode == kZeroLatency || g.mode == kLinearPhaseHigh) {
    for (int os = kOsOff; os <= kOs4x; ++os) {
      if (os == g.os) continue;
      switches.push_back(Switched({std::string("OS ") + kOsTexts[g.os] + " to " + kOsTexts[os], {},
                                   {Setting{kParamOSMode, double(os)}}, {g.mode}, {g.os}}));
    }
  }
  for (const ChangeSpec& plain : switches) {
    ChangeSpec abOff = plain, auditioned = plain, matched = plain;
    abOff.name += ", AB off";
    abOff.setup = {Setting{kParamAB, 0}};
    auditioned.name += ", auditioned";
    auditioned.auditioned = true;
    matched.name += ", DA-VI Lite fast";
    matched.setup = {Setting{kParamDAVILiteMode, 1}};
    for (const ChangeSpec& spec : {abOff, auditioned, matched}) Check(spec);
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, Listening, ::testing::ValuesIn(Groups()),
                         [](const ::testing::TestParamInfo<Group>& info) { return GroupName(info.param); });

// The modes and the factor the groups above leave out, on the sine in
// 512-frame blocks: there only what plays in every mode and factor ("AB"
// and the band audition) is played.
std::vector<Group> OtherModeGroups() {
  std::vector<Group> groups;
  for (int mode : kEveryMode) {
    const bool played = std::find(kAllModes.begin(), kAllModes.end(), mode) != kAllModes.end();
    for (int os : {kOsOff, kOs2x, kOs4x}) {
      if (played && os != kOs4x) continue;
#ifdef BRIMLOW_SLOW_BUILD
      // Sanitizer and Debug builds: the "Max" modes' second of latency
      // is left out.
      if (mode == kMinimumPhaseMax || mode == kLinearPhaseMax) continue;
#endif
      groups.push_back({mode, os, 512, Signal::kSine});
    }
  }
  return groups;
}

INSTANTIATE_TEST_SUITE_P(OtherModes, Listening, ::testing::ValuesIn(OtherModeGroups()),
                         [](const ::testing::TestParamInfo<Group>& info) { return GroupName(info.param); });

}  // namespace
