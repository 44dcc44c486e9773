// "Zero Latency" as a host automating it hears it: a lane moved every block
// (a bell's gain, a steep cut's frequency, a resonant steep cut's frequency
// in 1 % steps), at 32 to 512 frames, also through switches of "OS Mode"
// and of "Filter Mode" the builder makes meanwhile, each judged against
// instances held at each point; and a band edited 1 or 3 blocks after a
// switch into "Zero Latency" began, from either thread, against instances
// held at the settings before and after it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "plugin/engine/bands/BandDesign.h"
#include "plugin/engine/bands/BandProcessing.h"
#include "plugin/engine/bands/BandTypes.h"
#include "tests/plugin/ListeningHarness.h"

namespace {

using listening::Band;
using listening::Change;
using listening::Setting;
using listening::Settings;
using listening::Stereo;

constexpr int kLaneBand = 4;
constexpr int kZeroLatency = 0;
constexpr int kMinimumPhaseHigh = 2;
constexpr int kOsOff = 0, kOs2x = 1, kOs4x = 2;

// What the plug-in played, block by block: its output, and the path that
// ran each block (the builder makes switches when it is ready).
struct Played {
  Stereo out;
  std::vector<int> factor;     // running factor, per block
  std::vector<int> mode;       // running filter mode, per block
  std::vector<bool> switching;  // a switch of path fading, per block
  std::vector<int> latency;    // the engine's latency, per block
};

// A fresh instance at 48 kHz and the block size with the set-up made
// before its first block, playing input on both channels; before block k
// (on the playing thread, between blocks) beforeBlock(plug, k) may change
// settings, itself or from another thread.
Played PlayBlocks(const std::vector<double>& input, int block, const Settings& setup,
                  const std::function<void(Brimlow&, int)>& beforeBlock) {
  ScopedDataHome home;
  std::unique_ptr<Brimlow> plug = PlugHost::Started(listening::kRate, block);
  for (const Setting& s : setup) PlugHost::SetParam(*plug, s.param, s.value, false);
  const int frames = static_cast<int>(input.size());
  Played p;
  p.out.left.assign(input.size(), 0.0);
  p.out.right.assign(input.size(), 0.0);
  std::vector<float> in0(static_cast<size_t>(block)), in1(static_cast<size_t>(block));
  std::vector<float> out0(static_cast<size_t>(block)), out1(static_cast<size_t>(block));
  for (int k = 0, offset = 0; offset < frames; ++k, offset += block) {
    if (beforeBlock) beforeBlock(*plug, k);
    const int n = std::min(block, frames - offset);
    for (int i = 0; i < n; ++i) in0[i] = in1[i] = static_cast<float>(input[static_cast<size_t>(offset + i)]);
    float* in[2] = {in0.data(), in1.data()};
    float* outs[2] = {out0.data(), out1.data()};
    PlugHost::Render(*plug, in, outs, 2, n, false);
    for (int i = 0; i < n; ++i) {
      p.out.left[static_cast<size_t>(offset + i)] = out0[i];
      p.out.right[static_cast<size_t>(offset + i)] = out1[i];
    }
    WDL_MutexLock lock(plug->GetMutex());
    p.factor.push_back(plug->GetEngine().GetRunningFactor());
    p.mode.push_back(plug->GetEngine().GetRunningMode());
    p.switching.push_back(plug->GetEngine().IsSwitchFading());
    p.latency.push_back(plug->GetEngine().GetTotalLatency());
  }
  return p;
}

// A setting made from the host's thread while the playing thread waits
// between two blocks: the builder makes what it needs.
void FromHostThread(Brimlow& plug, int param, double value) {
  std::thread host([&] { PlugHost::SetParam(plug, param, value, false); });
  host.join();
}

// ---- Lanes ----------------------------------------------------------------

// The band a lane moves, and the field; the value at block k of `block`
// frames.
struct Lane {
  std::string name;
  int type, slope;
  double gainDb, frequencyHz, q;
  int field;
  std::function<double(int k, int block)> value;
  int points;  // how many blocks the lane moves for, at 512 frames; more in smaller blocks
  bool resonant;
};

Settings LaneSetup(const Lane& lane) {
  return {Band(kLaneBand, kBandActive, 1),         Band(kLaneBand, kBandType, lane.type),
          Band(kLaneBand, kBandSlope, lane.slope), Band(kLaneBand, kBandGain, lane.gainDb),
          Band(kLaneBand, kBandFreq, lane.frequencyHz), Band(kLaneBand, kBandQ, lane.q)};
}

// Loud: within 40 dB of the sine's own level.
constexpr double kLoud = 0.0025;

// What an instance held at a point gives the sine, the steady part of it,
// and above 5 kHz. Where the band passes the sine, its response there (as
// the instance designs the band at the rate it runs it, the peak's
// correction only at 1x). A resonant cut gives more than its response
// far down its slope: the float input's rounding, heard through its
// resonance, 84 dB up at Q 4; there, at 1x, the band itself run on the
// sine as the instance feeds it.
class HeldLevels {
 public:
  explicit HeldLevels(const Lane& lane) : mLane(lane) {
    const std::vector<double> sine = listening::Sine(listening::MsToFrames(200.0));
    const std::vector<double> high = listening::HighPass(sine);
    double peak = 0.0;
    for (size_t i = high.size() / 2; i < high.size(); ++i) peak = std::max(peak, std::fabs(high[i]));
    mHighPerLevel = peak / std::pow(10.0, listening::kSinePeakDbfs / 20.0);
  }
  // Peak amplitude of the held output at `value` of the lane's field.
  double Level(double value, int factor = 1) const {
    if (mLane.resonant && factor == 1) return Run(value).peak;
    BandFilter band;
    Design(band, value, factor);
    const double rate = factor * listening::kRate;
    return std::pow(10.0, (listening::kSinePeakDbfs + GetBandResponseDB(band, listening::kSineHz, rate)) / 20.0);
  }
  // Its peak above 5 kHz.
  double High(double value, int factor = 1) const {
    if (mLane.resonant && factor == 1) return Run(value).high;
    return Level(value, factor) * mHighPerLevel;
  }

 private:
  struct Heard {
    double peak, high;
  };
  void Design(BandFilter& band, double value, int factor) const {
    const double rate = factor * listening::kRate;
    double gain = mLane.gainDb, frequency = mLane.frequencyHz;
    (mLane.field == kBandGain ? gain : frequency) = value;
    DesignBand(band, mLane.type, ClampBandFrequency(frequency, rate), gain, mLane.q, mLane.slope, rate, factor > 1);
  }
  // The band at 1x on the sine as a held instance hears it (in floats)
  // for 300 ms, its last 20 ms.
  const Heard& Run(double value) const {
    auto it = mRuns.find(value);
    if (it != mRuns.end()) return it->second;
    BandFilter band;
    Design(band, value, 1);
    const std::vector<double> sine = listening::Sine(listening::MsToFrames(300.0));
    std::vector<double> out(sine.size());
    for (size_t i = 0; i < sine.size(); ++i) {
      out[i] = static_cast<float>(ProcessBandSample(band, static_cast<float>(sine[i])));
    }
    const std::vector<double> high = listening::HighPass(out);
    Heard h{0.0, 0.0};
    for (size_t i = out.size() - listening::MsToFrames(20.0); i < out.size(); ++i) {
      h.peak = std::max(h.peak, std::fabs(out[i]));
      h.high = std::max(h.high, std::fabs(high[i]));
    }
    return mRuns[value] = h;
  }

  const Lane& mLane;
  double mHighPerLevel = 0.0;
  mutable std::map<double, Heard> mRuns;
};

// Held instances say so themselves at a few points: where they are loud,
// their steady level on the sine is what HeldLevels gives, within 0.05 dB.
void ExpectHeldLevelsAreTheInstances(const Lane& lane, const HeldLevels& levels) {
  const std::vector<double> input = listening::Sine(listening::MsToFrames(400.0));
  for (int k : {0, lane.points / 5, lane.points / 3, lane.points / 2}) {
    const double value = lane.value(k, 512);
    Settings setup = LaneSetup(lane);
    setup.push_back(Band(kLaneBand, lane.field, value));
    const Stereo held = listening::Play(input, 512, setup);
    double peak = 0.0;
    for (size_t i = input.size() - listening::MsToFrames(20.0); i < input.size(); ++i) {
      peak = std::max(peak, std::fabs(held.left[i]));
    }
    if (levels.Level(value) < kLoud) continue;
    EXPECT_NEAR(listening::ToDb(peak), listening::ToDb(levels.Level(value)), 0.05) << lane.name << " at " << value;
  }
}

// The worst of a lane's windows.
struct LaneFigures {
  double underDb = -400.0;    // below the quieter held point, where both are loud
  double overDb = -400.0;     // above the louder held point, where it is loud
  double quietOverDb = -400.0;  // above the louder, where that is quiet
  double highOverDb = -400.0;   // above 5 kHz, over what held instances leave there
  double highDbfs = -400.0;
};

// The splatter filter's own floor: what it leaves of held instances is
// judged from about -100 dBFS up.
constexpr double kHighFloor = 1e-5;
// A point is heard in full within the longest fade, 10 ms, of its block.
constexpr double kFollowMs = 10.0;

// In 2 ms windows from the lane's first point to its last: the output's
// peak against the levels held instances give at the points of the window
// and of the 10 ms before it, as late as the latency (at 2x and 4x the
// converters' delays what the bands make of each point); windows where
// skip(point) is true are left out (a switch of path).
LaneFigures JudgeLane(const Stereo& out, const std::vector<double>& values, int lead, int block,
                      const HeldLevels& levels, const std::function<int(int)>& factorOf,
                      const std::function<bool(int)>& skip,
                      const std::function<int(int)>& latencyOf = [](int) { return 0; }) {
  const std::vector<double> high = listening::HighPass(out.left);
  const int window = listening::MsToFrames(listening::kWindowMs);
  const int follow = listening::MsToFrames(kFollowMs);
  const int points = static_cast<int>(values.size());
  LaneFigures f;
  for (int at = lead + window; at + window <= lead + points * block; at += window) {
    const int here = std::min(points - 1, (at - lead) / block);
    const int latency = latencyOf(here);
    if (at - latency - follow < lead) continue;
    const int first = std::max(0, (at - latency - follow - lead) / block);
    const int last = std::min(points - 1, (at + window - 1 - lead) / block);
    bool skipped = false;
    for (int k = first; k <= last + 1 && !skipped; ++k) skipped = skip(k);
    if (skipped) continue;
    double lo = 1e300, hi = 0.0, heldHigh = 0.0;
    for (int k = first; k <= last; ++k) {
      const double level = levels.Level(values[static_cast<size_t>(k)], factorOf(k));
      lo = std::min(lo, level);
      hi = std::max(hi, level);
      heldHigh = std::max(heldHigh, levels.High(values[static_cast<size_t>(k)], factorOf(k)));
    }
    double o = 0.0, oh = 0.0;
    for (int c = 0; c < 2; ++c) {
      const std::vector<double>& x = c == 0 ? out.left : out.right;
      for (int i = at; i < at + window; ++i) o = std::max(o, std::fabs(x[static_cast<size_t>(i)]));
    }
    for (int i = at; i < at + window; ++i) oh = std::max(oh, std::fabs(high[static_cast<size_t>(i)]));
    if (lo > kLoud) f.underDb = std::max(f.underDb, listening::ToDb(lo / std::max(o, 1e-30)));
    if (hi > kLoud) {
      f.overDb = std::max(f.overDb, listening::ToDb(o / hi));
    } else {
      f.quietOverDb = std::max(f.quietOverDb, listening::ToDb(o / hi));
    }
    f.highOverDb = std::max(f.highOverDb, listening::ToDb(oh / std::max(heldHigh, kHighFloor)));
    f.highDbfs = std::max(f.highDbfs, listening::ToDb(oh));
  }
  return f;
}

std::string Describe(const LaneFigures& f) {
  char text[200];
  std::snprintf(text, sizeof text,
                "under %5.2f dB  over %5.2f dB  where quiet over %6.1f dB  above 5 kHz %7.1f dBFS (%+6.1f dB)",
                f.underDb, f.overDb, f.quietOverDb, f.highDbfs, f.highOverDb);
  return text;
}

// A triangle over `seconds`: from a to b and back, in even steps or
// (logarithmic) even ratios.
std::function<double(int, int)> Triangle(double a, double b, double seconds, bool logarithmic) {
  return [=](int k, int block) {
    const double t = k * block / listening::kRate / seconds;
    const double share = t < 0.5 ? 2.0 * t : std::max(0.0, 2.0 - 2.0 * t);
    return logarithmic ? a * std::pow(b / a, share) : a + (b - a) * share;
  };
}

// 1 % a block, from `from` on.
std::function<double(int, int)> Steps(double from, double ratio) {
  return [=](int k, int) { return from * std::pow(ratio, k); };
}

std::vector<Lane> Lanes() {
  return {
      {"bell gain -12 to +12 to -12 dB", kTypeAPeak, 0, -12.0, 1000.0, 1.0, kBandGain,
       Triangle(-12.0, 12.0, 2.0, false), 188, false},
      {"96 dB/oct D - High Cut 200 Hz to 8 kHz and back", kTypeDHighCut, 15, 0.0, 200.0, 0.7, kBandFreq,
       Triangle(200.0, 8000.0, 2.0, true), 188, false},
      {"96 dB/oct D - Low Cut 200 Hz to 8 kHz and back", kTypeDLowCut, 15, 0.0, 200.0, 0.7, kBandFreq,
       Triangle(200.0, 8000.0, 2.0, true), 188, false},
      {"A - High Cut slope 15 Q 4 up from 200 Hz", kTypeAHighCut, 15, 0.0, 200.0, 4.0, kBandFreq, Steps(200.0, 1.01),
       300, true},
      {"A - Low Cut slope 15 Q 4 down from 5 kHz", kTypeALowCut, 15, 0.0, 5000.0, 4.0, kBandFreq,
       Steps(5000.0, 1.0 / 1.01), 300, true},
      {"A - High Cut slope 7 Q 2 up from 200 Hz", kTypeAHighCut, 7, 0.0, 200.0, 2.0, kBandFreq, Steps(200.0, 1.01),
       300, true},
  };
}

// A lane of `seconds` (the triangles) or of steps a block (the resonant
// cuts) through an instance in "Zero Latency" at 1x, a point before every
// block from the playing thread, on the sine.
LaneFigures PlayLane(const Lane& lane, int block, const HeldLevels& levels) {
  const int lead = listening::BlockBoundary(listening::MsToFrames(300.0), block);
  const int points = lane.resonant ? lane.points : lane.points * 512 / block;
  const std::vector<double> input = listening::Sine(lead + points * block + listening::MsToFrames(50.0));
  std::vector<double> values;
  for (int k = 0; k < points; ++k) values.push_back(lane.value(k, block));
  Settings setup = LaneSetup(lane);
  setup.push_back(Band(kLaneBand, lane.field, values[0]));
  const int leadBlocks = lead / block;
  const Played p = PlayBlocks(input, block, setup, [&](Brimlow& plug, int k) {
    if (k >= leadBlocks && k - leadBlocks < points) {
      PlugHost::SetParam(plug, BandParamIndex(kLaneBand, lane.field), values[static_cast<size_t>(k - leadBlocks)], false);
    }
  });
  return JudgeLane(p.out, values, lead, block, levels, [](int) { return 1; }, [](int) { return false; });
}

class ZeroLatencyLanes : public ::testing::TestWithParam<int> {};

// Each lane follows its points, a block behind at most (within 1 dB of
// the instances held at the points of the last 10 ms where they are loud),
// and leaves above 5 kHz no more than 20 dB over what they leave there
// (on the sine, a point a block's move: the crossfade of its step). A
// resonant steep cut moved 1 % a block never rises more than 6 dB above
// the louder held instance where that is loud, nor 20 dB where it is
// quiet: a move must not ring at the resonance.
TEST_P(ZeroLatencyLanes, FollowEachPointWithoutRingingOrZipper) {
  const int block = GetParam();
  for (const Lane& lane : Lanes()) {
    SCOPED_TRACE(lane.name);
    const HeldLevels levels(lane);
    if (block == 512) ExpectHeldLevelsAreTheInstances(lane, levels);
    const LaneFigures f = PlayLane(lane, block, levels);
    std::printf("[lane] %-48s %4d frames: %s\n", lane.name.c_str(), block, Describe(f).c_str());
    std::fflush(stdout);
    if (lane.resonant) {
      EXPECT_LE(f.overDb, 6.0);
      EXPECT_LE(f.quietOverDb, 20.0);
    } else {
      EXPECT_LE(f.underDb, 1.0);
      EXPECT_LE(f.overDb, 1.0);
      EXPECT_LE(f.highOverDb, 20.0);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Blocks, ZeroLatencyLanes, ::testing::Values(32, 64, 128, 256, 512));

// ---- Lanes through switches of path -----------------------------------------

// A switch the host asks for from its thread at a moment of the lane (s),
// and whether the lane rests from it until the next switch (a FIR mode
// plays meanwhile).
struct PathSwitch {
  double atSeconds;
  int param, value;
  bool laneRests;
};

struct SwitchLane {
  std::string name;
  std::vector<PathSwitch> switches;
};

std::vector<SwitchLane> SwitchLanes() {
  return {{"through 2x, 4x and back to Off",
           {{0.4, kParamOSMode, kOs2x, false}, {0.9, kParamOSMode, kOs4x, false}, {1.4, kParamOSMode, kOsOff, false}}},
          {"to MinimumPhase High and back to Zero Latency",
           {{0.5, kParamFilterMode, kMinimumPhaseHigh, true}, {1.0, kParamFilterMode, kZeroLatency, false}}}};
}

class ZeroLatencySwitchLanes : public ::testing::TestWithParam<int> {};

// A 96 dB/oct "D - High Cut" moved every block from the playing thread
// while the host switches "OS Mode", or goes to a FIR mode and back to
// "Zero Latency", from its thread, the builder making the switches when
// it is ready and the blocks playing on meanwhile (the bands heard play on
// as they were until the switch's crossfade, which goes to the new path's
// bands at the lane's point then): the bands that take over after a switch
// are the ones that ran at its factor, with their fades and their state,
// never bands of another factor redesigned on a state they do not hold
// (which burst to +476 dBFS). Judged against instances held at each point,
// as late as the latency: within 1 dB where they are loud once a switch is
// over, never 1 dB above the louder of them,
// and above 5 kHz never beyond -80 dBFS (a switch's crossfade, a step's),
// -40 dBFS where the cut jumps fourfold and back in one block each.
TEST_P(ZeroLatencySwitchLanes, FollowThroughSwitchesTheBuilderMakes) {
  const int block = GetParam();
  const Lane lane{"96 dB/oct D - High Cut 200 Hz to 8 kHz and back", kTypeDHighCut, 15, 0.0, 200.0, 0.7,
                  kBandFreq, Triangle(200.0, 8000.0, 2.0, true), 188, false};
  const HeldLevels levels(lane);
  for (const SwitchLane& sl : SwitchLanes()) {
    SCOPED_TRACE(sl.name);
    const int lead = listening::BlockBoundary(listening::MsToFrames(300.0), block);
    const int points = static_cast<int>(2.0 * listening::kRate / block);
    const std::vector<double> input = listening::Sine(lead + points * block + listening::MsToFrames(50.0));
    const int leadBlocks = lead / block;
    std::vector<double> values;
    for (int k = 0; k < points; ++k) values.push_back(lane.value(k, block));
    Settings setup = LaneSetup(lane);
    setup.push_back(Band(kLaneBand, lane.field, values[0]));
    // Each switch comes with a far jump of the cut (a fourfold frequency
    // for two blocks), and the lane goes on while the builder works; three
    // blocks on, the blocks wait for it, so that it makes the switch within
    // the lane however fast they are played.
    bool resting = false;
    int waitAt = -1;
    std::vector<int> askedAt;
    double held = values[0];
    std::vector<double> heard(static_cast<size_t>(points));
    int jumpFrom = -10;
    const Played p = PlayBlocks(input, block, setup, [&](Brimlow& plug, int k) {
      const int point = k - leadBlocks;
      if (point < 0 || point >= points) return;
      for (const PathSwitch& sw : sl.switches) {
        if (point == static_cast<int>(sw.atSeconds * listening::kRate / block)) {
          FromHostThread(plug, sw.param, sw.value);
          askedAt.push_back(k);
          resting = sw.laneRests;
          waitAt = point + 3;
          jumpFrom = point;
        }
      }
      if (point == waitAt) {
        for (int waited = 0; !plug.ChangeBuilt() && waited < 60000; ++waited) {
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
      }
      if (!resting) {
        held = values[static_cast<size_t>(point)] * (point - jumpFrom < 2 ? 4.0 : 1.0);
        PlugHost::SetParam(plug, BandParamIndex(kLaneBand, lane.field), held, false);
      }
      heard[static_cast<size_t>(point)] = held;
    });
    // From a switch's request to its end (the bands play on as they were
    // until the new path's crossfade begins), and the blocks a FIR mode
    // plays: only what must hold everywhere is judged there.
    std::vector<bool> pending(p.factor.size(), false);
    for (int asked : askedAt) {
      for (int k = asked; k < static_cast<int>(p.factor.size()); ++k) {
        if (k > asked && (p.factor[k] != p.factor[asked] || p.mode[k] != p.mode[asked])) break;
        pending[static_cast<size_t>(k)] = true;
      }
    }
    const auto settled = [&](int point) {
      const int k = point + leadBlocks;
      const int margin = listening::MsToFrames(40.0) / block + 1;
      for (int j = std::max(0, k - margin); j <= k && j < static_cast<int>(pending.size()); ++j) {
        if (pending[static_cast<size_t>(j)]) return false;
      }
      for (int j = std::max(0, k - margin); j <= k + 1 && j < static_cast<int>(p.switching.size()); ++j) {
        if (p.switching[static_cast<size_t>(j)] || p.mode[static_cast<size_t>(j)] != kZeroLatency ||
            p.factor[static_cast<size_t>(j)] != p.factor[static_cast<size_t>(std::max(0, k - margin))]) {
          return false;
        }
      }
      return true;
    };
    const auto factorOf = [&](int point) { return p.factor[static_cast<size_t>(point + leadBlocks)]; };
    // Where the latency changes (a switch: its crossfade plays both paths),
    // the points of both latencies.
    const auto latencyOf = [&](int point) {
      const int k = point + leadBlocks;
      const int span = listening::MsToFrames(20.0) / block + 2;
      int most = 0;
      for (int j = std::max(0, k - span); j <= k + span && j < static_cast<int>(p.latency.size()); ++j) {
        most = std::max(most, p.latency[static_cast<size_t>(j)]);
      }
      return most;
    };
    const LaneFigures steady = JudgeLane(p.out, heard, lead, block, levels, factorOf,
                                         [&](int point) { return !settled(point); }, latencyOf);
    const LaneFigures everywhere =
        JudgeLane(p.out, heard, lead, block, levels, factorOf, [](int) { return false; }, latencyOf);
    // Away from the jumps, whose one-block crossfades of 20 dB splatter.
    const LaneFigures smooth = JudgeLane(
        p.out, heard, lead, block, levels, factorOf,
        [&](int point) {
          for (int j = point - listening::MsToFrames(kFollowMs) / block - 2; j <= point + 1; ++j) {
            if (j >= 0 && j < points && heard[static_cast<size_t>(j)] != values[static_cast<size_t>(j)]) return true;
            if (j >= 1 && j < points && heard[static_cast<size_t>(j - 1)] != values[static_cast<size_t>(j - 1)]) return true;
          }
          return false;
        },
        latencyOf);
    int switches = 0;
    for (size_t k = 1; k < p.factor.size(); ++k) {
      switches += p.factor[k] != p.factor[k - 1] || p.mode[k] != p.mode[k - 1];
    }
    std::printf(
        "[switch lane] %-46s %4d frames: %d switches made; settled: %s; throughout: over %5.2f dB, above 5 kHz %7.1f "
        "dBFS (%7.1f dBFS away from the jumps)\n",
        sl.name.c_str(), block, switches, Describe(steady).c_str(), everywhere.overDb, everywhere.highDbfs,
        smooth.highDbfs);
    std::fflush(stdout);
    EXPECT_EQ(switches, static_cast<int>(sl.switches.size()));
    EXPECT_LE(steady.underDb, 1.0);
    EXPECT_LE(steady.overDb, 1.0);
    EXPECT_LE(everywhere.overDb, 1.0);
    EXPECT_LE(smooth.highDbfs, -80.0);
    EXPECT_LE(everywhere.highDbfs, -40.0);
  }
}

INSTANTIATE_TEST_SUITE_P(Blocks, ZeroLatencySwitchLanes, ::testing::Values(32, 64, 128, 256, 512));

// ---- Band edits just after a switch into "Zero Latency" ---------------------

// A low cut, bells at 100 Hz, 3 kHz and 8 kHz, and the band the edits act
// on: a bell at 1 kHz, flat.
Settings EditedBands() {
  return {Band(0, kBandActive, 1),  Band(0, kBandType, kTypeALowCut), Band(0, kBandFreq, 40),
          Band(0, kBandSlope, 1),   Band(1, kBandActive, 1),          Band(1, kBandFreq, 100),
          Band(1, kBandGain, 3),    Band(2, kBandActive, 1),          Band(2, kBandFreq, 3000),
          Band(2, kBandGain, -4),   Band(2, kBandQ, 1.5),             Band(3, kBandActive, 1),
          Band(3, kBandFreq, 8000), Band(3, kBandGain, 2),            Band(kLaneBand, kBandActive, 1),
          Band(kLaneBand, kBandFreq, 1000), Band(kLaneBand, kBandGain, 0)};
}

struct SwitchInto {
  std::string name;
  Settings from;  // the path that plays first
  Setting to;     // the switch the host asks for
};

struct BandEdit {
  std::string name;
  Settings change;
};

std::vector<SwitchInto> SwitchesIntoZeroLatency() {
  return {{"MinimumPhase High to Zero Latency", {Setting{kParamFilterMode, kMinimumPhaseHigh}},
           Setting{kParamFilterMode, kZeroLatency}},
          {"Zero Latency Off to 2x", {Setting{kParamOSMode, kOsOff}}, Setting{kParamOSMode, kOs2x}},
          {"Zero Latency 4x to Off", {Setting{kParamOSMode, kOs4x}}, Setting{kParamOSMode, kOsOff}}};
}

std::vector<BandEdit> EditsAfterASwitch() {
  return {{"bell 0 to +12 dB", {Band(kLaneBand, kBandGain, 12)}},
          {"3 kHz bell off", {Band(2, kBandActive, 0)}},
          {"solo the 1 kHz bell", {Band(kLaneBand, kBandGain, 6), Band(kLaneBand, kBandSolo, 1)}}};
}

struct EditCase {
  int block;
  int blocksAfter;  // the edit this many blocks after the switch's first
  bool fromHost;
};

class EditsAfterASwitchIntoZeroLatency : public ::testing::TestWithParam<EditCase> {};

// A switch into "Zero Latency" the builder makes (from a FIR mode, or to
// another factor), and a band edit 1 or 3 blocks after its crossfade began,
// from the host's thread or the one that plays: the bands that take over
// follow the edit as bands that play do, so it is heard as a 10 ms fade
// (splatter above 5 kHz at most -50 dBFS on the sine; a hard switch gave
// -9 to -18 dBFS), never above the louder of the instances held at the
// path and settings before and at those after, and ending on the instance
// held at the settings after.
TEST_P(EditsAfterASwitchIntoZeroLatency, AreFadedByTheBandsThatTakeOver) {
  const EditCase c = GetParam();
  for (const SwitchInto& sw : SwitchesIntoZeroLatency()) {
    for (const BandEdit& edit : EditsAfterASwitch()) {
      SCOPED_TRACE(sw.name + ", " + edit.name);
      const bool fir = sw.from[0].param == kParamFilterMode;
      const int askAt = listening::BlockBoundary(listening::MsToFrames(fir ? 600.0 : 300.0), c.block) / c.block;
      const int frames = (askAt + 20) * c.block + listening::MsToFrames(600.0);
      const std::vector<double> input = listening::Sine(frames);
      const Settings before = Concat(sw.from, EditedBands());
      int began = -1, editBlock = -1;
      const Played p = PlayBlocks(input, c.block, before, [&](Brimlow& plug, int k) {
        if (k == askAt) FromHostThread(plug, sw.to.param, sw.to.value);
        if (k > askAt && began < 0) {
          {
            WDL_MutexLock lock(plug.GetMutex());
            if (plug.GetEngine().IsSwitchFading()) began = k - 1;
          }
          // The switch begins at the block after the builder is done.
          for (int waited = 0; began < 0 && !plug.ChangeBuilt() && waited < 60000; ++waited) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
          }
        }
        if (began >= 0 && editBlock < 0 && k == began + c.blocksAfter) {
          editBlock = k;
          for (const Setting& s : edit.change) {
            if (c.fromHost) {
              FromHostThread(plug, s.param, s.value);
            } else {
              PlugHost::SetParam(plug, s.param, s.value, false);
            }
          }
        }
      });
      ASSERT_GE(editBlock, 0) << "the switch never began";
      const Settings switched = Concat(before, {sw.to});
      const Stereo oldPath = listening::Play(input, c.block, before);
      const Stereo heldBefore = listening::Play(input, c.block, switched);
      const Stereo heldAfter = listening::Play(input, c.block, Concat(switched, edit.change));
      const int editFrame = editBlock * c.block;
      const listening::Figures f = listening::MeasureStereo(
          p.out, listening::Louder(oldPath, heldBefore), heldAfter, editFrame, true);
      std::printf("[edit after switch] %-34s %-20s %3d frames, %d blocks after, %s thread: %s\n", sw.name.c_str(),
                  edit.name.c_str(), c.block, c.blocksAfter, c.fromHost ? "host" : "playing",
                  listening::Describe(f).c_str());
      std::fflush(stdout);
      EXPECT_TRUE(f.finite);
      EXPECT_LE(f.overDb, 0.5);
      EXPECT_LE(f.splatterDbfs, -50.0);
      EXPECT_TRUE(f.settled) << "still apart from the instance at the settings after";
    }
  }
}

std::vector<EditCase> EditCases() {
  std::vector<EditCase> cases;
  for (int block : {64, 512}) {
    for (int blocksAfter : {1, 3}) {
      for (bool fromHost : {false, true}) cases.push_back({block, blocksAfter, fromHost});
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, EditsAfterASwitchIntoZeroLatency, ::testing::ValuesIn(EditCases()),
                         [](const ::testing::TestParamInfo<EditCase>& info) {
                           return "Block" + std::to_string(info.param.block) + "_" +
                                  std::to_string(info.param.blocksAfter) + "After_" +
                                  (info.param.fromHost ? "Host" : "Playing");
                         });

// ---- Twelve steep cuts moved far at once ------------------------------------

struct FarMoveCase {
  int block, os;
};

class TwelveSteepCutsMovedAtOnce : public ::testing::TestWithParam<FarMoveCase> {};

// Twelve 96 dB/oct cuts in a row, all moved far in one change (a preset
// recalled while playing does this), on pink noise: each band is primed
// with the bands before it, and the change lands as one crossfade, never
// more than 1 dB above the louder of instances held at the settings before
// and after (the bands after a moved one hear a step in their input when
// it lands, and rang from it 4 to 5 dB over both), nor silent between
// them; from 0.9 s on (the move down at 4x lands after 0.3 s) the output
// is the after instance's, within 0.5 dB in every window.
TEST_P(TwelveSteepCutsMovedAtOnce, LandAsOneChangeBetweenTheHeldInstances) {
  const FarMoveCase c = GetParam();
  struct Move {
    const char* name;
    int type;
    double from, to;
  };
  const Move moves[] = {{"D - High Cut 8 kHz to 60 Hz", kTypeDHighCut, 8000.0, 60.0},
                        {"D - High Cut 60 Hz to 8 kHz", kTypeDHighCut, 60.0, 8000.0},
                        {"D - Low Cut 30 Hz to 1 kHz", kTypeDLowCut, 30.0, 1000.0},
                        {"D - Low Cut 1 kHz to 30 Hz", kTypeDLowCut, 1000.0, 30.0}};
  const int changeFrame = listening::BlockBoundary(listening::MsToFrames(400.0), c.block);
  const std::vector<double> input = listening::Pink(changeFrame + listening::MsToFrames(1500.0));
  const int lateFrame = changeFrame + listening::MsToFrames(800.0);
  for (const Move& move : moves) {
    SCOPED_TRACE(move.name);
    Settings before{Setting{kParamOSMode, static_cast<double>(c.os)}}, after;
    for (int b = 0; b < kNumBands; ++b) {
      before = Concat(before, {Band(b, kBandActive, 1), Band(b, kBandType, move.type), Band(b, kBandSlope, 15),
                               Band(b, kBandFreq, move.from)});
      after.push_back(Band(b, kBandFreq, move.to));
    }
    const Stereo held0 = listening::Play(input, c.block, before);
    const Stereo held1 = listening::Play(input, c.block, Concat(before, after));
    Change change;
    change.frame = changeFrame;
    change.settings = after;
    const Stereo out = listening::Play(input, c.block, before, {change});
    const listening::Figures f = listening::MeasureStereo(out, held0, held1, changeFrame, false);
    // Its stray is counted from 100 ms after the frame given.
    const listening::Figures late = listening::MeasureStereo(out, held0, held1, lateFrame, false);
    std::printf("[far move] %-30s %3d frames OS %d: %s; from 0.9 s stray %.2f dB\n", move.name, c.block, c.os,
                listening::Describe(f).c_str(), late.strayDb);
    std::fflush(stdout);
    EXPECT_TRUE(f.finite);
    EXPECT_LE(f.overDb, 1.0);
    EXPECT_EQ(f.gapMs, 0.0);
    EXPECT_LE(late.strayDb, 0.5);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, TwelveSteepCutsMovedAtOnce,
                         ::testing::Values(FarMoveCase{64, kOsOff}, FarMoveCase{64, kOs2x}, FarMoveCase{64, kOs4x},
                                           FarMoveCase{512, kOs2x}, FarMoveCase{512, kOs4x}),
                         [](const ::testing::TestParamInfo<FarMoveCase>& info) {
                           return "Block" + std::to_string(info.param.block) + "_Os" + std::to_string(info.param.os);
                         });

}  // namespace
