// "DA-VI Lite Mode" switched on, off or to another speed while the plug-in
// plays, once or as a lane, under a bell that cuts the tone by 6 dB (the
// match has 6 dB to give): a 10 ms turn, as "Phase", "Output Gain", "AB" and
// the audition have, against the instances held at each setting crossfaded
// over 10 ms at each turn. Switched hard, the match's gain stepped at the
// first sample (off: to unity; on: to the ratio of two envelopes started
// over): above 5 kHz -47 dBFS in "Zero Latency" at 64 frames and -26 dBFS
// in "LinearPhase High" at 512 on the -12 dBFS tone, where the crossfade
// leaves -117 to -123 dBFS.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "plugin/engine/output/OutputStages.h"
#include "tests/plugin/ListeningHarness.h"

namespace {

using listening::Band;
using listening::Change;
using listening::Concat;
using listening::Setting;
using listening::Settings;
using listening::Stereo;

constexpr int kOff = 0, kFast = 1, kSlow = 2;

// The held instances `held[mode]` joined by raised cosines of 10 ms, from
// each turn's frame on, from where the last one left the mix.
Stereo Crossfades(const std::vector<const Stereo*>& held, int first, const std::vector<Change>& turns) {
  Stereo out = *held[static_cast<size_t>(first)];
  const int fade = listening::MsToFrames(OutputStages::kTurnMs);
  std::vector<double> weights(held.size(), 0.0), start = weights;
  weights[static_cast<size_t>(first)] = 1.0;
  size_t next = 0;
  int from = -1, target = first;
  for (size_t i = 0; i < out.left.size(); ++i) {
    if (next < turns.size() && static_cast<int>(i) == turns[next].frame) {
      from = turns[next].frame;
      start = weights;
      target = static_cast<int>(turns[next].settings[0].value);
      ++next;
    }
    if (from >= 0) {
      const int k = static_cast<int>(i) - from + 1;
      const double s = k >= fade ? 1.0 : 0.5 - 0.5 * std::cos(listening::kPi * k / fade);
      for (size_t h = 0; h < held.size(); ++h) weights[h] = start[h] * (1.0 - s) + (static_cast<int>(h) == target ? s : 0.0);
    }
    out.left[i] = out.right[i] = 0.0;
    for (size_t h = 0; h < held.size(); ++h) {
      out.left[i] += weights[h] * held[h]->left[i];
      out.right[i] += weights[h] * held[h]->right[i];
    }
  }
  return out;
}

// The peak above 5 kHz (dBFS) of either channel over [from, to).
double SplatterDbfs(const Stereo& x, int from, int to) {
  double peak = 0.0;
  for (const std::vector<double>* ch : {&x.left, &x.right}) {
    const std::vector<double> high = listening::HighPass(*ch);
    for (int i = from; i < to; ++i) peak = std::max(peak, std::fabs(high[static_cast<size_t>(i)]));
  }
  return listening::ToDb(peak);
}

struct Path {
  const char* name;
  int filterMode, block;
};

struct Turns {
  const char* name;
  int from;
  std::vector<int> to;  // one mode per turn, 100 ms apart
};

TEST(ListeningMatchTurn, OnOffAndAnotherSpeedTurnOverTenMillisecondsLikeACrossfadeOfTheHeldInstances) {
  const Path paths[] = {{"Zero Latency", 0, 64}, {"LinearPhase High", 5, 512}};
  const Turns turnsList[] = {
      {"on", kOff, {kFast}},
      {"off", kFast, {kOff}},
      {"fast to slow", kFast, {kSlow}},
      {"a lane, on and off every 100 ms", kOff, {kFast, kOff, kFast, kOff, kFast, kOff, kFast, kOff}},
  };
  for (const Path& p : paths) {
    // The match has learnt the tone by the first turn.
    const int changeFrame = listening::BlockBoundary(listening::MsToFrames(1500.0), p.block);
    const std::vector<double> input = listening::Sine(changeFrame + listening::MsToFrames(1200.0));
    const Settings base = {Setting{kParamFilterMode, double(p.filterMode)}, Band(4, kBandActive, 1),
                           Band(4, kBandFreq, listening::kSineHz), Band(4, kBandGain, -6), Band(4, kBandQ, 1)};
    std::vector<Stereo> held;
    for (int mode : {kOff, kFast, kSlow}) {
      held.push_back(listening::Play(input, p.block, Concat(base, {Setting{kParamDAVILiteMode, double(mode)}})));
    }
    const std::vector<const Stereo*> heldAt = {&held[0], &held[1], &held[2]};
    for (const Turns& t : turnsList) {
      const std::string name = std::string(p.name) + ", " + t.name;
      SCOPED_TRACE(name);
      std::vector<Change> changes;
      for (size_t k = 0; k < t.to.size(); ++k) {
        const int at = listening::BlockBoundary(changeFrame + static_cast<int>(k) * listening::MsToFrames(100.0), p.block);
        changes.push_back(Change{at, {Setting{kParamDAVILiteMode, double(t.to[k])}}, nullptr});
      }
      const Stereo out = listening::Play(input, p.block, Concat(base, {Setting{kParamDAVILiteMode, double(t.from)}}),
                                         changes);
      const Stereo ideal = Crossfades(heldAt, t.from, changes);
      const int end = changes.back().frame + listening::MsToFrames(200.0);
      const double splatter = SplatterDbfs(out, changeFrame, end);
      const double crossfade = SplatterDbfs(ideal, changeFrame, end);
      // Never above the louder of the settings it passes through; once the
      // last turn is over, at the last one's.
      Stereo louder = held[static_cast<size_t>(t.from)];
      for (int mode : t.to) louder = listening::Louder(louder, held[static_cast<size_t>(mode)]);
      const int last = t.to.back();
      const listening::Figures f =
          listening::MeasureStereo(out, louder, held[static_cast<size_t>(last)], changeFrame, false);
      std::printf("[match turn] %-50s splatter %7.1f dBFS (crossfade %7.1f)  over %+5.2f dB  settle %s%6.1f ms\n",
                  name.c_str(), splatter, crossfade, f.overDb, f.settled ? "" : ">", f.settleMs);
      EXPECT_LE(splatter, crossfade + 3.0);
      EXPECT_LE(f.overDb, 1.0);
      if (last == kOff) {
        // Off, it is the instance held off once the turn is over.
        EXPECT_TRUE(f.settled);
        EXPECT_LE(f.settleMs, listening::FramesToMs(changes.back().frame - changeFrame) + OutputStages::kTurnMs);
      }
    }
  }
}

}  // namespace
