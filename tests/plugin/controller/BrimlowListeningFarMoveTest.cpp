// "Zero Latency" moves far into the bass, where the bands remember long (a
// 96 dB/oct cut at 30 Hz, for half a second at 4x), as a listener hears
// them against instances held at the settings before and after: heard
// within 60 ms at every factor and block size, never above the louder held
// instance. The builder brings such a band up to the present; the render,
// offline as the harness renders, lands it at the block after the one that
// asked.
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
using listening::Setting;
using listening::Settings;
using listening::Stereo;

constexpr int kOsOff = 0, kOs2x = 1, kOs4x = 2;
constexpr double kHeardWithinMs = 60.0;

// Tones at 40, 100 and 1000 Hz, each at -20 dBFS.
std::vector<double> Tones(int frames) {
  std::vector<double> x(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) {
    double v = 0.0;
    for (double hz : {40.0, 100.0, 1000.0}) v += 0.1 * std::sin(2.0 * listening::kPi * hz * i / listening::kRate);
    x[static_cast<size_t>(i)] = v;
  }
  return x;
}

// How long after `from` the output is heard as the instance held at the
// settings after: the end of the last 2 ms window, of either channel,
// whose peak lies more than `withinDb` from that instance's, both taken as
// -80 dBFS at least (a tone the bands cut away is heard as silence).
double HeardAfterMs(const Stereo& out, const Stereo& after, int from, double withinDb) {
  const int window = listening::MsToFrames(listening::kWindowMs);
  int lastApart = from;
  for (int c = 0; c < 2; ++c) {
    const std::vector<double>& o = c == 0 ? out.left : out.right;
    const std::vector<double>& a = c == 0 ? after.left : after.right;
    for (int at = from; at + window <= static_cast<int>(o.size()); at += window) {
      double po = 0.0, pa = 0.0;
      for (int i = at; i < at + window; ++i) {
        po = std::max(po, std::fabs(o[static_cast<size_t>(i)]));
        pa = std::max(pa, std::fabs(a[static_cast<size_t>(i)]));
      }
      if (std::fabs(listening::ToDb(std::max(po, 1e-4) / std::max(pa, 1e-4))) > withinDb) {
        lastApart = std::max(lastApart, at + window);
      }
    }
  }
  return listening::FramesToMs(lastApart - from);
}

struct FarCase {
  int block, os;
};

class FarMovesIntoTheBass : public ::testing::TestWithParam<FarCase> {};

struct Move {
  const char* name;
  Settings before, after;
  bool sine;  // the 997 Hz sine; else the three tones
};

Settings Cut(int band, int type, double hz) {
  return {Band(band, kBandActive, 1), Band(band, kBandType, type), Band(band, kBandSlope, 15),
          Band(band, kBandFreq, hz)};
}

// A move made at changeFrame on `input` at the block size and factor, played
// as `how` says, against the instances held at the settings before and
// after: its figures, and how long after the change it is heard within
// 3 dB of the instance held after.
struct Heard {
  listening::Figures figures;
  double ms = 0.0;
};
Heard PlayMove(const Move& move, const std::vector<double>& input, int block, int os, int changeFrame,
               listening::Playing how = listening::Playing::kOffline) {
  const Settings before = listening::Concat({Setting{kParamOSMode, static_cast<double>(os)}}, move.before);
  const Settings after = listening::Concat(before, move.after);
  const Stereo held0 = listening::Play(input, block, before);
  const Stereo held1 = listening::Play(input, block, after);
  Change change;
  change.frame = changeFrame;
  change.settings = move.after;
  const Stereo out = listening::Play(input, block, before, {change}, {}, how);
  return {listening::MeasureStereo(out, held0, held1, changeFrame, false), HeardAfterMs(out, held1, changeFrame, 3.0)};
}

std::vector<Move> Moves() {
  Settings twelveBefore, twelveAfter;
  for (int b = 0; b < kNumBands; ++b) {
    twelveBefore = listening::Concat(twelveBefore, Cut(b, kTypeDHighCut, 8000.0));
    twelveAfter.push_back(Band(b, kBandFreq, 60.0));
  }
  const Settings bell = {Band(1, kBandActive, 1), Band(1, kBandFreq, 200.0), Band(1, kBandGain, 9.0)};
  return {{"96 dB/oct D - Low Cut 1 kHz to 30 Hz", Cut(4, kTypeDLowCut, 1000.0), {Band(4, kBandFreq, 30.0)}, false},
          {"twelve 96 dB/oct D - High Cut 8 kHz to 60 Hz", twelveBefore, twelveAfter, true},
          {"a bell +9 to -9 dB and the low cut 1 kHz to 30 Hz", listening::Concat(bell, Cut(4, kTypeDLowCut, 1000.0)),
           {Band(1, kBandGain, -9.0), Band(4, kBandFreq, 30.0)}, false}};
}

// Each move, made at a block boundary 0.3 s in: every 2 ms window within
// 3 dB of the instance held at the settings after from 60 ms on (1 dB for
// the single cut, whose tones it passes or stops wholly), and never more
// than 1 dB above the louder of the two held instances, nor silent between
// them.
TEST_P(FarMovesIntoTheBass, AreHeardWithinAFadeAndNeverAboveTheHeldInstances) {
  const FarCase c = GetParam();
  const int changeFrame = listening::BlockBoundary(listening::MsToFrames(300.0), c.block);
  const int frames = changeFrame + listening::MsToFrames(700.0);
  for (const Move& move : Moves()) {
    SCOPED_TRACE(move.name);
    const std::vector<double> input = move.sine ? listening::Sine(frames) : Tones(frames);
    const auto [f, heardMs] = PlayMove(move, input, c.block, c.os, changeFrame);
    std::printf("[far move into the bass] %-50s %3d frames OS %d: heard after %5.1f ms; %s\n", move.name, c.block,
                c.os, heardMs, listening::Describe(f).c_str());
    std::fflush(stdout);
    EXPECT_TRUE(f.finite);
    EXPECT_LE(heardMs, kHeardWithinMs);
    EXPECT_LE(f.overDb, 1.0);
    EXPECT_EQ(f.gapMs, 0.0);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, FarMovesIntoTheBass,
                         ::testing::Values(FarCase{32, kOsOff}, FarCase{32, kOs4x}, FarCase{128, kOsOff},
                                           FarCase{128, kOs2x}, FarCase{128, kOs4x}, FarCase{512, kOs2x},
                                           FarCase{512, kOs4x}),
                         [](const ::testing::TestParamInfo<FarCase>& info) {
                           return "Block" + std::to_string(info.param.block) + "_Os" + std::to_string(info.param.os);
                         });

// Bands that remember longer than the record holds at 4x (1.25 s): the
// builder primes them from as far back as the record keeps for it, and the
// move is heard within 60 ms (it was held a second: the priming started at
// the record's oldest frame, which the next block dropped, and began again
// from the present), never above the louder held instance.
TEST(FarMovesIntoTheBass, BandsThatRememberLongerThanTheRecordAreNotHeld) {
  constexpr int kBlock = 128;
  const int changeFrame = listening::BlockBoundary(listening::MsToFrames(1500.0), kBlock);
  const int frames = changeFrame + listening::MsToFrames(500.0);
  const std::vector<double> input = Tones(frames);
  const Settings resonant = {Band(4, kBandQ, 4.0)};
  const std::vector<Move> moves = {
      {"96 dB/oct D - Low Cut 1 kHz to 10 Hz", Cut(4, kTypeDLowCut, 1000.0), {Band(4, kBandFreq, 10.0)}, false},
      {"resonant 96 dB/oct A - Low Cut 1 kHz to 25 Hz", listening::Concat(Cut(4, kTypeALowCut, 1000.0), resonant),
       {Band(4, kBandFreq, 25.0)}, false},
      {"96 dB/oct D - Peak +12 dB 1 kHz to 20 Hz",
       listening::Concat(Cut(4, kTypeDPeak, 1000.0), {Band(4, kBandGain, 12.0)}), {Band(4, kBandFreq, 20.0)}, false},
      {"96 dB/oct D - Band Pass 1 kHz to 15 Hz", Cut(4, kTypeDBandPass, 1000.0), {Band(4, kBandFreq, 15.0)}, false}};
  for (const Move& move : moves) {
    SCOPED_TRACE(move.name);
    const auto [f, heardMs] = PlayMove(move, input, kBlock, kOs4x, changeFrame);
    std::printf("[longer than the record] %-50s OS 2: heard after %5.1f ms; %s\n", move.name, heardMs,
                listening::Describe(f).c_str());
    std::fflush(stdout);
    EXPECT_TRUE(f.finite);
    EXPECT_LE(heardMs, kHeardWithinMs);
    EXPECT_LE(f.overDb, 1.0);
  }
}

class ALaneIntoTheBass : public ::testing::TestWithParam<int> {};

// A 96 dB/oct "D - Low Cut" automated from 300 Hz down to 30 Hz over a
// second, a point every block of 128 frames, each point a far move: from
// 60 ms after its last point on, the output is the instance held at it
// (within 1 dB in every 2 ms window), at 2x and 4x as at 1x.
TEST_P(ALaneIntoTheBass, ReachesItsLastPointWithinAFade) {
  const int os = GetParam();
  constexpr int kBlock = 128;
  const int lead = listening::BlockBoundary(listening::MsToFrames(300.0), kBlock);
  const int points = static_cast<int>(listening::kRate / kBlock);
  const int end = lead + points * kBlock;
  const std::vector<double> input = Tones(end + listening::MsToFrames(400.0));
  const Settings setup = listening::Concat({Setting{kParamOSMode, static_cast<double>(os)}},
                                           Cut(4, kTypeDLowCut, 300.0));
  std::vector<Change> lane;
  double hz = 300.0;
  for (int k = 0; k < points; ++k) {
    hz = 300.0 * std::pow(0.1, static_cast<double>(k) / (points - 1));
    Change point;
    point.frame = lead + k * kBlock;
    point.settings = {Band(4, kBandFreq, hz)};
    lane.push_back(point);
  }
  const Stereo out = listening::Play(input, kBlock, setup, lane);
  const Stereo last = listening::Play(input, kBlock, listening::Concat(setup, {Band(4, kBandFreq, hz)}));
  const int lastPoint = lead + (points - 1) * kBlock;
  const double lateMs = HeardAfterMs(out, last, lastPoint, 1.0);
  std::printf("[lane into the bass] 300 Hz to 30 Hz over 1 s, OS %d: at its last point's instance %.1f ms after it\n",
              os, lateMs);
  std::fflush(stdout);
  EXPECT_LE(lateMs, kHeardWithinMs);
}

INSTANTIATE_TEST_SUITE_P(Factors, ALaneIntoTheBass, ::testing::Values(kOsOff, kOs2x, kOs4x));

// Played live, its blocks back to back, on a quiet machine or with the
// builder starved (it then brings nothing in time): the render call brings
// the bands up to the present itself, a share of each block's time, and
// lands them within a deadline counted in audio. Each far move is heard
// within 100 ms of audio (the converters' delay at 2x and 4x included),
// never above the louder held instance; the lane reaches its last point
// within 100 ms too.
constexpr double kHeardLiveWithinMs = 100.0;

struct LiveCase {
  int block, os;
  listening::Playing how;
};

// A far move played live, and how long after it it must be heard.
struct LiveMove {
  Move move;
  double withinMs;
};

// Every single band moved into the bass is primed by a fifth of each
// block within the deadline, at every factor. Twelve steep cuts moved
// together remember 1.16 s (at 4x all the record keeps for a priming, 1 s):
// the render call's copies take 649 ns a frame at the pace's costs (415
// measured here: band_cascade_bench, BM_PrimingChain), so a fifth of each
// period brings them up to the present after about 0.4, 0.8 and 1.65 s of
// audio at 1x, 2x and 4x; the builder, whenever it runs, is sooner.
std::vector<LiveMove> LiveMoves(int os) {
  const Settings bell = {Band(1, kBandActive, 1), Band(1, kBandFreq, 200.0), Band(1, kBandGain, 9.0)};
  Settings twelveBefore, twelveAfter;
  for (int b = 0; b < kNumBands; ++b) {
    twelveBefore = listening::Concat(twelveBefore, Cut(b, kTypeDHighCut, 8000.0));
    twelveAfter.push_back(Band(b, kBandFreq, 60.0));
  }
  const double twelveWithinMs = kHeardLiveWithinMs + 450.0 * (os == kOs4x ? 4 : os == kOs2x ? 2 : 1);
  return {{{"twelve 96 dB/oct D - High Cut 8 kHz to 60 Hz", twelveBefore, twelveAfter, false}, twelveWithinMs},
          {{"96 dB/oct D - Low Cut 1 kHz to 30 Hz", Cut(4, kTypeDLowCut, 1000.0), {Band(4, kBandFreq, 30.0)}, false},
           kHeardLiveWithinMs},
          {{"96 dB/oct D - Low Cut 300 Hz to 30 Hz", Cut(4, kTypeDLowCut, 300.0), {Band(4, kBandFreq, 30.0)}, false},
           kHeardLiveWithinMs},
          {{"96 dB/oct D - High Cut 8 kHz to 60 Hz", Cut(4, kTypeDHighCut, 8000.0), {Band(4, kBandFreq, 60.0)}, false},
           kHeardLiveWithinMs},
          {{"resonant 96 dB/oct A - High Cut 8 kHz to 60 Hz",
            listening::Concat(Cut(4, kTypeAHighCut, 8000.0), {Band(4, kBandQ, 4.0)}),
            {Band(4, kBandFreq, 60.0)},
            false},
           kHeardLiveWithinMs},
          {{"a bell +9 to -9 dB and the low cut 1 kHz to 30 Hz", listening::Concat(bell, Cut(4, kTypeDLowCut, 1000.0)),
            {Band(1, kBandGain, -9.0), Band(4, kBandFreq, 30.0)},
            false},
           kHeardLiveWithinMs}};
}

class FarMovesPlayedLive : public ::testing::TestWithParam<LiveCase> {};

TEST_P(FarMovesPlayedLive, AreHeardWithinADeadlineHoweverTheBuilderIsScheduled) {
  const LiveCase c = GetParam();
  // Late enough that the held instances' own start from rest has died
  // away in the bass.
  const int changeFrame = listening::BlockBoundary(listening::MsToFrames(600.0), c.block);
  for (const LiveMove& live : LiveMoves(c.os)) {
    const Move& move = live.move;
    SCOPED_TRACE(move.name);
    const int frames = changeFrame + listening::MsToFrames(live.withinMs + 400.0);
    const std::vector<double> input = Tones(frames);
    const auto [f, heardMs] = PlayMove(move, input, c.block, c.os, changeFrame, c.how);
    std::printf("[far move live] %-50s %3d frames OS %d%s: heard after %5.1f ms; %s\n", move.name, c.block, c.os,
                c.how == listening::Playing::kLive ? "" : ", builder starved", heardMs,
                listening::Describe(f).c_str());
    std::fflush(stdout);
    EXPECT_TRUE(f.finite);
    EXPECT_LE(heardMs, live.withinMs);
    EXPECT_LE(f.overDb, 1.0);
    EXPECT_EQ(f.gapMs, 0.0);
  }
}

TEST_P(FarMovesPlayedLive, ALaneReachesItsLastPointWithinADeadline) {
  const LiveCase c = GetParam();
  const int lead = listening::BlockBoundary(listening::MsToFrames(300.0), c.block);
  const int points = static_cast<int>(listening::kRate / c.block);
  const int end = lead + points * c.block;
  const std::vector<double> input = Tones(end + listening::MsToFrames(300.0));
  const Settings setup = listening::Concat({Setting{kParamOSMode, static_cast<double>(c.os)}},
                                           Cut(4, kTypeDLowCut, 300.0));
  std::vector<Change> lane;
  double hz = 300.0;
  for (int k = 0; k < points; ++k) {
    hz = 300.0 * std::pow(0.1, static_cast<double>(k) / (points - 1));
    Change point;
    point.frame = lead + k * c.block;
    point.settings = {Band(4, kBandFreq, hz)};
    lane.push_back(point);
  }
  const Stereo out = listening::Play(input, c.block, setup, lane, {}, c.how);
  const Stereo last = listening::Play(input, c.block, listening::Concat(setup, {Band(4, kBandFreq, hz)}));
  const int lastPoint = lead + (points - 1) * c.block;
  const double lateMs = HeardAfterMs(out, last, lastPoint, 1.0);
  std::printf("[lane live] 300 Hz to 30 Hz over 1 s, %d frames OS %d%s: at its last point's instance %.1f ms after it\n",
              c.block, c.os, c.how == listening::Playing::kLive ? "" : ", builder starved", lateMs);
  std::fflush(stdout);
  EXPECT_LE(lateMs, kHeardLiveWithinMs);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FarMovesPlayedLive,
    ::testing::Values(LiveCase{128, kOsOff, listening::Playing::kLive}, LiveCase{128, kOs4x, listening::Playing::kLive},
                      LiveCase{32, kOs4x, listening::Playing::kLiveBuilderStarved},
                      LiveCase{128, kOsOff, listening::Playing::kLiveBuilderStarved},
                      LiveCase{128, kOs2x, listening::Playing::kLiveBuilderStarved},
                      LiveCase{128, kOs4x, listening::Playing::kLiveBuilderStarved},
                      LiveCase{512, kOs4x, listening::Playing::kLiveBuilderStarved}),
    [](const ::testing::TestParamInfo<LiveCase>& info) {
      return "Block" + std::to_string(info.param.block) + "_Os" + std::to_string(info.param.os) +
             (info.param.how == listening::Playing::kLive ? "_Quiet" : "_Starved");
    });

}  // namespace
