#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "plugin/engine/BandTypes.h"
#include "tests/plugin/ListeningHarness.h"

namespace {

using listening::Band;
using listening::Change;
using listening::Setting;
using listening::Settings;
using listening::Stereo;

constexpr int kLaneBand = 4;

// A lane a host automates: a point before every block, the value at block
// k of `block` frames.
struct Lane {
  std::string name;
  Settings setup;
  int field;
  std::function<double(int k, int block)> value;
  double seconds;
};

// Held at one setting: its level on the sine and above 5 kHz.
struct HeldLevel {
  double peak;
  double high;
};

class LaneJudge {
 public:
  LaneJudge(const Lane& lane, int block) : mLane(lane), mBlock(block) {}

  HeldLevel Held(double value) {
    auto it = mHeld.find(value);
    if (it != mHeld.end()) return it->second;
    const int frames = listening::MsToFrames(300.0);
    const std::vector<double> input = listening::Sine(frames);
    Settings s = mLane.setup;
    s.push_back(Band(kLaneBand, mLane.field, value));
    const Stereo out = listening::Play(input, 512, s);
    const std::vector<double> high = listening::HighPass(out.left);
    HeldLevel h{};
    for (int i = frames - listening::MsToFrames(20.0); i < frames; ++i) {
      h.peak = std::max(h.peak, std::fabs(out.left[static_cast<size_t>(i)]));
      h.high = std::max(h.high, std::fabs(high[static_cast<size_t>(i)]));
    }
    return mHeld[value] = h;
  }

  const Lane& mLane;
  int mBlock;
  std::map<double, HeldLevel> mHeld;
};

struct LaneFigures {
  double underDb = -400.0;  // worst below the quieter held point, where loud
  double overDb = -400.0;   // worst above the louder held point, where loud
  double quietOverDb = -400.0;  // worst above the louder, where quiet
  double highOverDb = -400.0;   // above 5 kHz, worst over the held points'
  double highDbfs = -400.0;
  double worstHighValue = 0, worstOverValue = 0, worstQuietValue = 0;
};

LaneFigures PlayLane(const Lane& lane, int block) {
  const int lead = listening::BlockBoundary(listening::MsToFrames(300.0), block);
  const int points = static_cast<int>(lane.seconds * listening::kRate / block);
  const int frames = lead + points * block + listening::MsToFrames(100.0);
  const std::vector<double> input = listening::Sine(frames);
  std::vector<Change> changes;
  std::vector<double> values;
  for (int k = 0; k < points; ++k) {
    values.push_back(lane.value(k, block));
    changes.push_back(Change{lead + k * block, {Band(kLaneBand, lane.field, values.back())}, nullptr, false, false});
  }
  Settings setup = lane.setup;
  setup.push_back(Band(kLaneBand, lane.field, lane.value(0, block)));
  const Stereo out = listening::Play(input, block, setup, changes);
  const std::vector<double> high = listening::HighPass(out.left);
  if (std::getenv("DUMP")) {
    int worst = 0;
    for (int i = lead; i < lead + points * block; ++i) if (std::fabs(high[i]) > std::fabs(high[worst])) worst = i;
    for (int i = worst - 2 * block; i < worst + 2 * block; i += 8) {
      double p = 0; for (int j = i; j < i + 8; ++j) p = std::max(p, std::fabs(high[j]));
      std::printf("%6d (%4d in block) %7.1f  out %g\n", i, (i - lead) % block, listening::ToDb(p), out.left[i]);
    }
  }
  LaneJudge judge(lane, block);
  LaneFigures f;
  const int window = listening::MsToFrames(2.0);
  const int lag = listening::MsToFrames(10.0);
  for (int at = lead + window; at + window <= lead + points * block; at += window) {
    double lo = 1e300, hi = 0.0, highHeld = 0.0;
    const int first = std::max(0, (at - lag - lead) / block), last = std::min(points - 1, (at + window - lead) / block);
    for (int k = first; k <= last; k += std::max(1, (last - first) / 8)) {
      const HeldLevel h = judge.Held(values[static_cast<size_t>(k)]);
      lo = std::min(lo, h.peak);
      hi = std::max(hi, h.peak);
      highHeld = std::max(highHeld, h.high);
    }
    const HeldLevel h = judge.Held(values[static_cast<size_t>(last)]);
    lo = std::min(lo, h.peak);
    hi = std::max(hi, h.peak);
    highHeld = std::max(highHeld, h.high);
    double o = 0.0, oh = 0.0;
    for (int i = at; i < at + window; ++i) {
      o = std::max(o, std::fabs(out.left[static_cast<size_t>(i)]));
      oh = std::max(oh, std::fabs(high[static_cast<size_t>(i)]));
    }
    const double loud = 0.01;  // -40 dBFS
    if (lo > loud) f.underDb = std::max(f.underDb, listening::ToDb(lo / std::max(o, 1e-30)));
    if (hi > loud) f.overDb = std::max(f.overDb, listening::ToDb(o / hi));
    if (hi <= loud) f.quietOverDb = std::max(f.quietOverDb, listening::ToDb(o / hi));
    f.highOverDb = std::max(f.highOverDb, listening::ToDb(oh / std::max(highHeld, 1e-30)));
    if (listening::ToDb(oh) > f.highDbfs) f.worstHighValue = values[static_cast<size_t>(last)];
    f.highDbfs = std::max(f.highDbfs, listening::ToDb(oh));
    if (hi > loud && listening::ToDb(o / hi) > f.overDb - 1e-9) f.worstOverValue = values[static_cast<size_t>(last)];
    if (hi <= loud && listening::ToDb(o / hi) >= f.quietOverDb - 1e-9) f.worstQuietValue = values[static_cast<size_t>(last)];
  }
  std::printf("[lane] %-46s %4d frames: under %6.2f dB  over %6.2f dB  quiet over %6.1f dB  high %7.1f dBFS (%+6.1f dB over held)  %zu held\n",
              lane.name.c_str(), block, f.underDb, f.overDb, f.quietOverDb, f.highDbfs, f.highOverDb,
              judge.mHeld.size());
  std::printf("       worst high at %g, over at %g, quiet over at %g\n", f.worstHighValue, f.worstOverValue, f.worstQuietValue);
  std::fflush(stdout);
  return f;
}

Settings OneBand(int type, int slope, double gain, double freq, double q) {
  return {Band(kLaneBand, kBandActive, 1), Band(kLaneBand, kBandType, type), Band(kLaneBand, kBandSlope, slope),
          Band(kLaneBand, kBandGain, gain), Band(kLaneBand, kBandFreq, freq), Band(kLaneBand, kBandQ, q)};
}

// A triangle over `seconds`: from a to b and back.
std::function<double(int, int)> Triangle(double a, double b, double seconds, bool logarithmic) {
  return [=](int k, int block) {
    const double t = k * block / listening::kRate / seconds;
    const double share = t < 0.5 ? 2.0 * t : 2.0 - 2.0 * t;
    return logarithmic ? a * std::pow(b / a, share) : a + (b - a) * share;
  };
}

TEST(ZeroLatencyLanes, Measure) {
  std::vector<Lane> lanes;
  lanes.push_back({"bell gain -12 to +12 to -12 dB", OneBand(kTypeAPeak, 0, -12.0, 1000.0, 1.0), kBandGain,
                   Triangle(-12.0, 12.0, 2.0, false), 2.0});
  lanes.push_back({"96 dB/oct D - High Cut 200 Hz to 8 kHz", OneBand(kTypeDHighCut, 15, 0.0, 200.0, 0.7),
                   kBandFreq, Triangle(200.0, 8000.0, 2.0, true), 2.0});
  lanes.push_back({"96 dB/oct D - Low Cut 200 Hz to 8 kHz", OneBand(kTypeDLowCut, 15, 0.0, 200.0, 0.7),
                   kBandFreq, Triangle(200.0, 8000.0, 2.0, true), 2.0});
  lanes.push_back({"A - High Cut slope 15 Q 4 from 200 Hz, 1 %", OneBand(kTypeAHighCut, 15, 0.0, 200.0, 4.0),
                   kBandFreq, [](int k, int) { return 200.0 * std::pow(1.01, std::min(k, 300)); }, 2.0});
  const char* only = std::getenv("LANE");
  const char* blocks = std::getenv("BLOCKS");
  for (const Lane& lane : lanes) {
    if (only && lane.name.find(only) == std::string::npos) continue;
    for (int block : {32, 64, 96, 128, 192, 256, 512}) {
      if (blocks && std::string(blocks).find(std::to_string(block)) == std::string::npos) continue;
      PlayLane(lane, block);
    }
  }
}

}  // namespace
