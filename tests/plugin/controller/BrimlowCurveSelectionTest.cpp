/*
 * Checks how the five curve switches follow band edits and clicks: a change made through an editor
 * control while the mouse is down selects curves, and the same change from the host selects none.
 * Each check reads the switches in four places that must agree: the mirrors, the parameters, their
 * controls and the graph. The fixture writes the last mouse modifiers by hand, so calling Mouse
 * before SetViaControl decides whether a change counts as a click.
 */
#include "plugin/controller/Brimlow.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "editor/display/IScope.h"
#include "graphics/IGraphics.h"
#include "plugin/engine/ParamIndex.h"
#include "plugin/engine/bands/BandTypes.h"
#include "tests/plugin/controller/PlugTestSupport.h"

namespace {

using plugtest::ControlOf;
using plugtest::SetFromHost;
using plugtest::SetViaControl;
using Curves = std::array<int, 5>;  // All, Left, Right, Mid, Side

class CurveSelectionTest : public ::testing::Test {
 protected:
  ScopedDataHome mHome;
  // mHome is declared before mPlug, so the data home exists before the plug is made.
  std::unique_ptr<Brimlow> mPlug{MakePlug()};
  Brimlow& Plug() { return *mPlug; }

  // A control change made after this is read as a click with these buttons; for example,
  // Mouse(true, true) is a shift-click.
  void Mouse(bool down, bool shift = false) { Plug().GetGUI()->mLastMouseMod = IMouseMod(down, false, shift); }

  // Mirrors, parameters, their controls and the graph all agree on `want`.
  void ExpectCurves(const Curves& want) {
    for (int c = 0; c < 5; ++c) {
      EXPECT_EQ(Plug().Mirrors().showCurve[c], want[c]) << "curve " << c;
      EXPECT_EQ(Plug().GetParam(kParamShowCurveAll + c)->Value(), want[c]) << "curve " << c;
      EXPECT_EQ(ControlOf(Plug(), kParamShowCurveAll + c)->GetValue(), want[c]) << "curve " << c;
      EXPECT_EQ(Plug().GetScope()->mShowCurve[c], want[c]) << "curve " << c;
    }
  }

  // Both fields come from the host, so neither selects a curve, whatever the order.
  void Band(int band, int chMode, int active) {
    SetFromHost(Plug(), BandParamIndex(band, kBandChMode), chMode);
    SetFromHost(Plug(), BandParamIndex(band, kBandActive), active);
  }
};

TEST_F(CurveSelectionTest, WithAllCurvesEveryActiveBandShowsItsChannel) {
  Band(2, kChannelLeft, 1);
  Band(5, kChannelSide, 1);
  Band(7, kChannelMid, 0);  // inactive: no curve
  ExpectCurves({1, 0, 0, 0, 0});  // the host's changes select nothing

  Mouse(true);
  SetViaControl(Plug(), BandParamIndex(5, kBandChMode), kChannelRight);
  // Band 5 now shows Right and band 2 still shows Left, so All goes off.
  ExpectCurves({0, 1, 1, 0, 0});
  SetViaControl(Plug(), BandParamIndex(2, kBandActive), 0);
  // Band 2 turned off takes its Left curve with it; band 5 keeps Right.
  ExpectCurves({0, 0, 1, 0, 0});
  SetViaControl(Plug(), BandParamIndex(0, kBandActive), 1);  // "All"
  ExpectCurves({1, 0, 1, 0, 0});
}

TEST_F(CurveSelectionTest, WithOnlyTheSelectedCurveTheClickedBandDecides) {
  Band(3, kChannelMid, 1);
  Band(4, kChannelSide, 0);
  Mouse(true);
  // Turning the option on clears every switch until a band is clicked.
  SetViaControl(Plug(), kParamShowOnlySelectedCurve, 1);
  ExpectCurves({0, 0, 0, 0, 0});
  SetViaControl(Plug(), BandParamIndex(3, kBandChMode), kChannelLeft);
  ExpectCurves({0, 1, 0, 0, 0});
  // An inactive band leaves the switches alone.
  SetViaControl(Plug(), BandParamIndex(4, kBandChMode), kChannelRight);
  ExpectCurves({0, 1, 0, 0, 0});
  SetViaControl(Plug(), BandParamIndex(4, kBandActive), 1);
  ExpectCurves({0, 0, 1, 0, 0});
}

TEST_F(CurveSelectionTest, ShiftClickOnACurveSwitchShowsItAlone) {
  Band(1, kChannelLeft, 1);
  Mouse(true);
  SetViaControl(Plug(), kParamShowCurveMid, 1);
  ExpectCurves({1, 0, 0, 1, 0});
  Mouse(true, true);
  // With shift held, Side replaces both All and Mid.
  SetViaControl(Plug(), kParamShowCurveSide, 1);
  ExpectCurves({0, 0, 0, 0, 1});
  // Shift on a switch that is on: it stays the only one.
  SetViaControl(Plug(), kParamShowCurveAll, 1);
  ExpectCurves({1, 0, 0, 0, 0});
}

TEST_F(CurveSelectionTest, ClearCurveSelectionTurnsEverySwitchOff) {
  Mouse(true);
  SetViaControl(Plug(), kParamShowCurveRight, 1);
  {
    // ClearCurveSelection is called with the plug mutex held.
    WDL_MutexLock lock(Plug().GetMutex());
    Plug().ClearCurveSelection();
  }
  ExpectCurves({0, 0, 0, 0, 0});
}

}  // namespace
