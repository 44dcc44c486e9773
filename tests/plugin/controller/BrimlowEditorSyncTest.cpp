// A host's change from another thread than the editor's leaves the open
// editor as it was (the drawing reads its controls and graph without a
// lock) until the editor's timer ticks; then the editor is what the same
// change made on the editor's own thread gives: the same controls, the
// same graph, the same picture.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "editor/display/IScope.h"
#include "plugin/engine/ParamIndex.h"
#include "tests/plugin/controller/NoiseBlocks.h"
#include "tests/plugin/controller/OpenEditor.h"
#include "tests/plugin/controller/PlugHost.h"

namespace {

constexpr int kBlock = 256;

std::unique_ptr<Brimlow> StartedPlug() { return PlugHost::Started(48000.0, kBlock); }

// Everything of the editor that drawing and the mouse read: each control's
// value, state and place, and the graph's display fields, ranges, handles
// and spectrum views.
std::vector<double> EditorState(Brimlow& plug) {
  std::vector<double> s;
  IGraphics* graphics = plug.GetGUI();
  for (int i = 0; i < graphics->NControls(); ++i) {
    const IControl* c = graphics->GetControl(i);
    const IRECT& r = c->GetRECT();
    s.insert(s.end(), {c->GetValue(), double(c->IsGrayed()), double(c->IsHidden()), double(r.L), double(r.T),
                       double(r.R), double(r.B)});
  }
  const IScope& g = *plug.GetScope();
  s.insert(s.end(), {double(g.mAB), double(g.mShowPre), double(g.mShowReference), double(g.mShowPost),
                     g.mSpecDbOffset, g.mSlope, g.mRefGain, double(g.mShowGrid), double(g.mShowAddCurves),
                     double(g.mShowNote), double(g.mCheatSheet), double(g.mSmoothMode), double(g.mShowMax),
                     double(g.mShowRunning), double(g.mShowAverage), double(g.mFreqTracking),
                     double(g.mSpectrogramMode), double(g.mPredictivePost), double(g.mAnalyzerChannel),
                     double(g.mShowDelta), g.mSampleRate, g.mFreqMin, g.mFreqMax, g.mSpecDbLo, g.mSpecDbHi,
                     g.mEqDbLo, g.mEqDbHi, double(graphics->mShowTooltips)});
  for (int c = 0; c < IScope::kNumCurveChannels; ++c) s.push_back(g.mShowCurve[c]);
  for (int b = 0; b < IScope::kMaxBands; ++b) {
    s.insert(s.end(), {double(g.mHandleCentre[b].x), double(g.mHandleCentre[b].y), double(g.mBandType[b]),
                       g.mBandGain[b], double(g.mBandActive[b])});
  }
  for (const SpectrumView& v : g.mSpectrumViews) s.insert(s.end(), {double(v.bandCount), double(v.binCount)});
  return s;
}

struct HostChange {
  const char* name;
  std::function<void(Brimlow&)> apply;
};

std::vector<unsigned char> OtherState() {
  std::unique_ptr<Brimlow> other = StartedPlug();
  PlugHost::SetParam(*other, BandParamIndex(3, kBandType), 7, false);  // "A - Band Pass": no gain
  PlugHost::SetParam(*other, BandParamIndex(3, kBandActive), 1, false);
  PlugHost::SetParam(*other, kParamLargeScope, 1, false);
  PlugHost::SetParam(*other, kParamGScale, 0.2, true);
  PlugHost::SetParam(*other, kParamSpectrogramMode, 1, false);
  return PlugHost::SaveState(*other);
}

void PrintTo(const HostChange& change, std::ostream* os) { *os << change.name; }

const auto kSet = [](int idx, double normalized) {
  return [idx, normalized](Brimlow& plug) { PlugHost::SetParam(plug, idx, normalized, true); };
};

class EditorSync : public ::testing::TestWithParam<HostChange> {
 protected:
  ScopedDataHome mHome;
};

TEST_P(EditorSync, AChangeFromAnotherThreadIsShownAtTheEditorsTick) {
  ASSERT_TRUE(mHome.Ok());
  platform::ResetRunLoop();
  std::unique_ptr<Brimlow> fromHost = StartedPlug();
  std::unique_ptr<Brimlow> fromEditor = StartedPlug();
  {
    OpenEditor hostEditor(*fromHost);
    OpenEditor editor(*fromEditor);
    OpenEditor::Tick();
    ASSERT_EQ(EditorState(*fromHost), EditorState(*fromEditor));
    const std::vector<double> before = EditorState(*fromHost);

    std::thread([&] { GetParam().apply(*fromHost); }).join();
    GetParam().apply(*fromEditor);
    EXPECT_EQ(EditorState(*fromHost), before) << "the editor changed under its drawing";
    EXPECT_NE(EditorState(*fromEditor), before) << "the change shows nothing: the case tests nothing";

    OpenEditor::Tick();
    EXPECT_EQ(EditorState(*fromHost), EditorState(*fromEditor));
    const platform::ScreenWindow& a = hostEditor.Screen();
    const platform::ScreenWindow& b = editor.Screen();
    ASSERT_EQ(a.PixelWidth(), b.PixelWidth());
    ASSERT_EQ(a.PixelHeight(), b.PixelHeight());
    const size_t bytes = a.RowBytes() * static_cast<size_t>(a.PixelHeight());
    EXPECT_TRUE(std::equal(a.Pixels(), a.Pixels() + bytes, b.Pixels())) << "the pictures differ";
  }
  platform::ResetRunLoop();
}

INSTANTIATE_TEST_SUITE_P(
    Changes, EditorSync,
    ::testing::Values(HostChange{"HiResAnalyzer", kSet(kParamHiResAnalyzer, 1.0)},
                      HostChange{"BandTypeGreysGain", kSet(BandParamIndex(2, kBandType), 1.0 / 15.0)},
                      HostChange{"BandGainMovesItsHandle", kSet(BandParamIndex(0, kBandGain), 0.8)},
                      HostChange{"AnalyzerMode", kSet(kParamAnalyzerMode, 1.0)},
                      HostChange{"GainScale", kSet(kParamGScale, 0.3)},
                      HostChange{"FrequencyOffset", kSet(kParamFOffset, 0.6)},
                      HostChange{"LargeScope", kSet(kParamLargeScope, 1.0)},
                      HostChange{"UnlinkEQ", kSet(kParamLinkEQ, 0.0)},
                      HostChange{"ShowCurveMid", kSet(kParamShowCurveMid, 1.0)},
                      HostChange{"TooltipsOff", kSet(kParamToggleTooltips, 0.0)},
                      HostChange{"AB", kSet(kParamAB, 0.0)},
                      HostChange{"StateRestore",
                                 [](Brimlow& plug) { EXPECT_GT(PlugHost::RestoreState(plug, OtherState()), 0); }},
                      HostChange{"ResetAtAnotherRate",
                                 [](Brimlow& plug) {
                                   WDL_MutexLock lock(plug.GetMutex());
                                   plug.SetSampleRate(96000.0);
                                   plug.Reset();
                                 }}),
    [](const ::testing::TestParamInfo<HostChange>& info) { return std::string(info.param.name); });

// Sets the curves the graph draws apart from zero: noise through the
// plug-in, then the display's refresh.
void FeedTheAnalysers(Brimlow& plug) {
  NoiseBlocks noise(5, kBlock);
  std::vector<float> out0(kBlock), out1(kBlock);
  float* out[2] = {out0.data(), out1.data()};
  for (int block = 0; block < 200; ++block) {
    noise.Next();
    PlugHost::Render(plug, noise.in, out, 2, kBlock, false);
  }
  plug.UpdateAnalyzers();
}

std::vector<double> PreCurve(const Brimlow& plug) {
  const SpectrumView& v = plug.GetScope()->mSpectrumViews[IScope::kPreView];
  return std::vector<double>(v.bandRunning, v.bandRunning + v.bandCount);
}

// The analysers are cleared and set up again under the plug mutex by any
// thread; what the graph draws changes only at the editor's own refresh.
TEST(EditorSync, TheGraphDrawsTheCurvesItsLastRefreshTook) {
  ScopedDataHome home;
  ASSERT_TRUE(home.Ok());
  std::unique_ptr<Brimlow> plug = StartedPlug();
  FeedTheAnalysers(*plug);
  const std::vector<double> fed = PreCurve(*plug);
  ASSERT_FALSE(fed.empty());
  ASSERT_TRUE(std::any_of(fed.begin(), fed.end(), [](double v) { return v > 0.0; }));

  // "Analyzer Mode" empties both analysers; "HiRes Analyzer" sets them up
  // with four times the bins.
  std::thread([&] {
    PlugHost::SetParam(*plug, kParamAnalyzerMode, 1, false);
    PlugHost::SetParam(*plug, kParamHiResAnalyzer, 1, false);
  }).join();
  EXPECT_EQ(PreCurve(*plug), fed);
  const int bins = plug->GetScope()->mSpectrumViews[IScope::kPreView].binCount;

  plug->UpdateAnalyzers();
  const std::vector<double> cleared = PreCurve(*plug);
  ASSERT_EQ(cleared.size(), fed.size());
  EXPECT_TRUE(std::all_of(cleared.begin(), cleared.end(), [](double v) { return v == 0.0; }));
  EXPECT_EQ(plug->GetScope()->mSpectrumViews[IScope::kPreView].binCount, 4 * bins);
}

// The state with its capture section replaced by a reference of count
// points: frequencies rising from 10 Hz, magnitudes a line in frequency.
// The chunk's words as they are stored: little-endian, no padding.
std::vector<unsigned char> WithReference(std::vector<unsigned char> state, std::vector<double>* magnitudes) {
  const unsigned char captureTag[4] = {0xC5, 0xD2, 0xE1, 0xF0};
  const auto at = std::search(state.begin() + 8, state.end(), captureTag, captureTag + 4);
  EXPECT_NE(at, state.end());
  state.erase(at, state.end());
  const auto putWord = [&](uint32_t w) {
    for (int i = 0; i < 4; ++i) state.push_back(static_cast<unsigned char>(w >> (8 * i)));
  };
  const auto putDouble = [&](double d) {
    uint64_t bits = 0;
    std::memcpy(&bits, &d, sizeof bits);
    for (int i = 0; i < 8; ++i) state.push_back(static_cast<unsigned char>(bits >> (8 * i)));
  };
  const int n = kReferencePointCount;
  putWord(0xF0E1D2C5u);
  putWord(static_cast<uint32_t>(8 + 16 * n));
  putWord(1);  // the capture format
  putWord(static_cast<uint32_t>(n));
  std::vector<double> freqs(n);
  magnitudes->resize(n);
  for (int i = 0; i < n; ++i) {
    freqs[i] = 10.0 * std::pow(2205.0, i / (n - 1.0));
    (*magnitudes)[i] = 0.01 + 1e-4 * freqs[i];
  }
  for (double f : freqs) putDouble(f);
  for (double m : *magnitudes) putDouble(m);
  putWord(0xF0E1D2C6u);  // the reserved section, empty
  putWord(0);
  return state;
}

// A restore on another thread lays its reference on the grid under the
// plug mutex; the graph takes the reference, points and grid, at its next
// refresh, and never half of it.
TEST(EditorSync, TheGraphDrawsTheReferenceItsLastRefreshTook) {
  ScopedDataHome home;
  ASSERT_TRUE(home.Ok());
  std::unique_ptr<Brimlow> plug = StartedPlug();
  std::vector<double> magnitudes;
  const std::vector<unsigned char> chunk = WithReference(PlugHost::SaveState(*plug), &magnitudes);
  plug->UpdateAnalyzers();
  const SpectrumView& shown = plug->GetScope()->mSpectrumViews[IScope::kReferenceView];
  ASSERT_EQ(shown.bandCount, kReferencePointCount);
  ASSERT_GT(shown.binCount, 0);
  EXPECT_EQ(shown.bandRunning[0], 0.0);
  EXPECT_EQ(shown.binRunning[shown.binCount / 2], 0.0);

  std::thread([&] { EXPECT_GT(PlugHost::RestoreState(*plug, chunk), 0); }).join();
  EXPECT_EQ(shown.bandRunning[0], 0.0);
  EXPECT_EQ(shown.binRunning[shown.binCount / 2], 0.0);

  plug->UpdateAnalyzers();
  EXPECT_TRUE(std::equal(magnitudes.begin(), magnitudes.end(), shown.bandRunning));
  ASSERT_EQ(shown.binCount, plug->ReferenceGridCount());
  EXPECT_TRUE(std::equal(plug->ReferenceGrid(), plug->ReferenceGrid() + shown.binCount, shown.binRunning));
  EXPECT_GT(shown.binRunning[shown.binCount / 2], 0.0);
}

// "Solo" on one band clears the others' as a user's click does; from the
// host's thread their controls take it at the tick, the parameters and the
// host at once. The mouse the editor last saw is no part of a host change:
// no curve selection follows it.
TEST(EditorSync, AHostsSoloFromAnotherThreadClearsTheOthersWithoutTouchingTheControls) {
  ScopedDataHome home;
  ASSERT_TRUE(home.Ok());
  std::unique_ptr<Brimlow> plug = StartedPlug();
  IGraphics* graphics = plug->GetGUI();
  const int soloOne = BandParamIndex(1, kBandSolo);
  const int soloFour = BandParamIndex(4, kBandSolo);
  PlugHost::SetParam(*plug, soloOne, 1, false);
  ASSERT_EQ(graphics->GetControlOfParam(soloOne)->GetValue(), 1.0);
  graphics->mLastMouseMod.L = true;  // the user's last click, on the editor's thread

  std::thread([&] {
    PlugHost::SetParam(*plug, soloFour, 1, false);
    PlugHost::SetParam(*plug, BandParamIndex(4, kBandChMode), 3, false);  // "Mid"
  }).join();
  EXPECT_EQ(plug->GetParam(soloOne)->Value(), 0.0);
  EXPECT_EQ(plug->Mirrors().bandSolo[1], 0);
  EXPECT_EQ(graphics->GetControlOfParam(soloOne)->GetValue(), 1.0);
  EXPECT_EQ(plug->GetParam(kParamShowCurveAll)->Value(), 1.0);
  EXPECT_EQ(plug->GetParam(kParamShowCurveMid)->Value(), 0.0);

  graphics->OnGUIIdle();
  EXPECT_EQ(graphics->GetControlOfParam(soloOne)->GetValue(), 0.0);
  EXPECT_EQ(graphics->GetControlOfParam(soloFour)->GetValue(), 1.0);
}

}  // namespace
