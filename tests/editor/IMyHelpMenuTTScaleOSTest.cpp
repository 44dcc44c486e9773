/*
 * Tests the help and settings popup control on a fake editor. `Make` attaches the control with the
 * layout's rectangle and URLs, a choice is queued with `Choose` or `Dismiss`, and `Open` clicks
 * inside the control so the fake graphics shows the menu and returns that choice. Each test checks
 * the menu's lines and flags, then which parameters changed, which browser or message-box calls
 * were made, and the About text. The `PlugInHelpMenu` tests use the real plug-in instance to check
 * that a stored scale takes effect and that scales the screen cannot hold are greyed.
 */
#include "editor/IMyHelpMenuTTScaleOS.h"

#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "editor/EditorControls.h"
#include "plugin/engine/ParamIndex.h"
#include "tests/editor/BrimlowEditor.h"
#include "tests/editor/EditorFixture.h"

namespace {

using Lines = std::vector<std::string>;

// Tag given for the "GUI Scale Reset" entry; choosing that entry appends this number to
// plug.mChanged, as OptionalEntriesAppearWhenGiven checks.
constexpr int kScaleResetTag = 150;

class HelpMenu : public EditorFixture {
 protected:
  // The layout's arguments, or all optional entries with the extras.
  IMyHelpMenuTTScaleOS* Make(bool extras = false) {
    // Passing -1 for the filter-mode, reset-tag and grid arguments leaves their entries out,
    // giving 9 lines; with extras the menu grows to 15 lines with the tolerances, reset and
    // oversampling entries.
    return Attach(new IMyHelpMenuTTScaleOS(&plug, IRECT(736, 37, 872, 77), EditorControls::kManualURL,
                                           EditorControls::kVersionHistoryURL, EditorTestPlug::kTooltips,
                                           extras ? EditorTestPlug::kFilterMode : -1, EditorTestPlug::kScale,
                                           extras ? kScaleResetTag : -1, extras ? EditorTestPlug::kShowGrid : -1));
  }
  // (750, 50) lies inside IRECT(736, 37, 872, 77), so the click lands on the control.
  void Open() { Click(750, 50); }
};

TEST_F(HelpMenu, TheLayoutsMenuHoldsExactlyItsItems) {
  IMyHelpMenuTTScaleOS* help = Make();
  EXPECT_EQ(help->GetRECT(), IRECT(736, 37, 872, 77));
  EXPECT_EQ(help->ParamIdx(), -1);
  // Scale index 4 in the list 50 %, 75 %, … 200 % is 150 %, so that submenu line carries the check
  // mark.
  plug.SetValue(EditorTestPlug::kScale, 4);  // "150%"
  graphics->mMouseDown = true;
  bool mouseDownDuringPopup = true;
  // The hook runs while the menu is up and records whether the fake still thought the button was
  // held; it must already be released by then.
  graphics->mDuringPopup = [&] { mouseDownDuringPopup = graphics->mMouseDown; };
  // No choice is queued, so the menu closes without touching any parameter, which is why mChanged
  // stays empty.
  graphics->Dismiss();
  Open();
  EXPECT_FALSE(mouseDownDuringPopup);
  const ShownMenu& shown = graphics->LastMenu();
  EXPECT_EQ(shown.Lines(), (Lines{"Info", "---", "About ...", "Open Manual ...", "Check Version ...", "---",
                                  "Enable Tooltips*", "---", "GUI Scale >"}));
  EXPECT_TRUE(shown.items[0].flags & IPopupMenuItem::kIndented);
  EXPECT_EQ(shown.SubmenuLines("GUI Scale"), (Lines{"50%", "75%", "100%", "125%", "150%*", "175%", "200%"}));
  EXPECT_TRUE(plug.mChanged.empty());
}

TEST_F(HelpMenu, OptionalEntriesAppearWhenGiven) {
  Make(true);
  // Tooltips at 0 drops the star, the grid at 1 checks the tolerances line, and filter mode 2
  // checks the third oversampling entry.
  plug.SetValue(EditorTestPlug::kTooltips, 0);
  plug.SetValue(EditorTestPlug::kShowGrid, 1);
  plug.SetValue(EditorTestPlug::kFilterMode, 2);
  graphics->Dismiss();
  Open();
  EXPECT_EQ(graphics->LastMenu().Lines(),
            (Lines{"Info", "---", "About ...", "Open Manual ...", "Check Version ...", "---", "Enable Tooltips", "---",
                   "Enable EQ Component Tolerances*", "---", "GUI Scale Reset", "---", "GUI Scale >", "---",
                   "Oversampling >"}));
  EXPECT_EQ(graphics->LastMenu().SubmenuLines("Oversampling")[2], "MinimumPhase High*");

  // Each is rebuilt on the next click, not added twice.
  graphics->Choose({10});
  // Item 10 is "GUI Scale Reset"; reopening must still show 15 lines, so the menu is rebuilt from
  // empty each time.
  Open();
  EXPECT_EQ(graphics->LastMenu().Lines().size(), 15u);
  EXPECT_EQ(plug.mChanged, std::vector<int>{kScaleResetTag});

  // Item 8 is the tolerances line, checked at 1, so choosing it stores 0 in the grid parameter.
  graphics->Choose({8});
  Open();
  EXPECT_EQ(plug.GetParam(EditorTestPlug::kShowGrid)->Value(), 0.0);
  // Item 14 opens the oversampling submenu and sub-item 6 stores filter mode 6.
  graphics->Choose({14, 6});
  Open();
  EXPECT_EQ(plug.GetParam(EditorTestPlug::kFilterMode)->Value(), 6.0);
  EXPECT_EQ(plug.mChanged, (std::vector<int>{kScaleResetTag, EditorTestPlug::kShowGrid, EditorTestPlug::kFilterMode}));
}

TEST_F(HelpMenu, TooltipsAndScaleAreStoredStraightIntoTheirParametersUnderTheMutex) {
  Make();
  // With the probe on, the plug notes for each change whether the mutex was held; all three
  // changes below must show true.
  plug.mProbeLock = true;
  graphics->Choose({6});  // "Enable Tooltips", checked at 1
  Open();
  // Tooltips start checked at 1, so one choice stores 0 and the next stores 1 again.
  EXPECT_EQ(plug.GetParam(EditorTestPlug::kTooltips)->Value(), 0.0);
  graphics->Choose({6});
  Open();
  EXPECT_EQ(plug.GetParam(EditorTestPlug::kTooltips)->Value(), 1.0);

  plug.SetValue(EditorTestPlug::kScale, 4);
  graphics->Choose({8, 1});  // "75%"
  Open();
  // Submenu row 1 is 75 %, stored as the index 1, not as a factor.
  EXPECT_EQ(plug.GetParam(EditorTestPlug::kScale)->Value(), 1.0);

  EXPECT_EQ(plug.mChanged, (std::vector<int>{EditorTestPlug::kTooltips, EditorTestPlug::kTooltips,
                                             EditorTestPlug::kScale}));
  EXPECT_EQ(plug.mLockHeldElsewhere, (std::vector<bool>{true, true, true}));
  // Neither the GUI-to-host path nor host values saw the changes: they are written directly into
  // the parameters.
  EXPECT_TRUE(plug.mFromGUI.empty());
  EXPECT_TRUE(plug.mHostValues.empty());
}

TEST_F(HelpMenu, PagesOpenInTheBrowserAndInfoDoesNothing) {
  Make();
  // Items 3 and 4 open the manual and version pages; item 0, "Info", has no action, so only two
  // URLs are recorded.
  for (int item : {3, 4, 0}) {
    graphics->Choose({item});
    Open();
  }
  EXPECT_EQ(graphics->mURLs, (std::vector<std::string>{EditorControls::kManualURL, EditorControls::kVersionHistoryURL}));
  EXPECT_TRUE(graphics->mMessageBoxes.empty());
  EXPECT_TRUE(plug.mChanged.empty());

  // A missing address opens as an empty one.
  Attach(new IMyHelpMenuTTScaleOS(&plug, IRECT(0, 0, 20, 20), nullptr, nullptr, -1, -1, -1, -1, -1));
  // Item 3 is "Open Manual ..." on the control built with null addresses.
  graphics->Choose({3});
  Click(5, 5);
  // With every optional index at -1, only the five fixed lines remain, and the tooltips line is
  // gone too.
  EXPECT_EQ(graphics->LastMenu().Lines(), (Lines{"Info", "---", "About ...", "Open Manual ...", "Check Version ..."}));
  EXPECT_EQ(graphics->mURLs.back(), "");
}

// "Mmm dd yyyy" as the compiler writes the build date, the day padded
// with a blank.
bool IsCompilerDate(const std::string& date) {
  // Month names are three letters each, so a match at an offset that is not a multiple of 3 (such
  // as "anF" found at 1) is rejected.
  static const std::string kMonths = "JanFebMarAprMayJunJulAugSepOctNovDec";
  if (date.size() != 11 || date[3] != ' ' || date[6] != ' ') return false;
  const std::string::size_type month = kMonths.find(date.substr(0, 3));
  if (month == std::string::npos || month % 3 != 0) return false;
  const auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
  // The day's tens place is a blank for single-digit days, otherwise 1 to 3; positions 7 to 10
  // hold the year.
  if (!(date[4] == ' ' || (date[4] >= '1' && date[4] <= '3')) || !digit(date[5])) return false;
  for (int i = 7; i < 11; ++i) {
    if (!digit(date[static_cast<size_t>(i)])) return false;
  }
  return true;
}

// getline drops each '\n', so a text ending in a newline gives no empty last line; the About box
// text splits into exactly 9 lines.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST_F(HelpMenu, TheAboutBoxTellsTheIdentityAndTheRunTimeFacts) {
  Make();
  // These connections should make the Channels line read "1-2", the connected inputs and outputs,
  // followed by "(2-2)".
  plug.SetInputChannelConnections(0, 1, true);
  plug.SetInputChannelConnections(1, 1, false);
  plug.SetOutputChannelConnections(0, 2, true);
  plug.SetSampleRate(48000.0);
  plug.SetLatency(64);
  plug.SetHost("ProTools", 0x080000);
  graphics->Choose({2});
  Open();
  ASSERT_EQ(graphics->mMessageBoxes.size(), 1u);
  const EditorGraphics::MessageBox& box = graphics->mMessageBoxes[0];
  EXPECT_EQ(box.caption, "About");
  EXPECT_EQ(box.type, 0);
  ASSERT_EQ(box.text.back(), '\n');
  const std::vector<std::string> lines = SplitLines(box.text);
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[0], "Manufacturer: Kestrelbay");
  EXPECT_EQ(lines[1], "Plugin name: Brimlow");
  EXPECT_EQ(lines[2], "Version: 3.2.3");
  // The build's own date, in the compiler's form: never a fixed one.
  EXPECT_EQ(lines[3].substr(0, 12), "Build date: ");
  EXPECT_TRUE(IsCompilerDate(lines[3].substr(12))) << lines[3];
  // The format line names the build's pointer width: 8-byte pointers give "x64", others "x32".
  EXPECT_EQ(lines[4], std::string("Format: RTAS ") + (sizeof(void*) == 8 ? "x64" : "x32"));
  EXPECT_EQ(lines[5], "Host: ProTools");
  EXPECT_EQ(lines[6], "Channels: 1-2 (2-2)");
  EXPECT_EQ(lines[7], "Plugin delay: 64 smp");
  EXPECT_EQ(lines[8], "Sample Rate: 48000.00 Hz");
}

// The plug-in's instance: stereo at 44.1 kHz without latency, and the
// GUI scale taking effect when the menu stores it.
class PlugInHelpMenu : public BrimlowEditorTest {};

TEST_F(PlugInHelpMenu, TheAboutBoxOfAStereoInstanceAndTheScaleMenu) {
  auto* help = new IMyHelpMenuTTScaleOS(plug.get(), IRECT(736, 37, 872, 77), EditorControls::kManualURL,
                                        EditorControls::kVersionHistoryURL, kParamToggleTooltips, -1, kParamGUIScale,
                                        -1, -1);
  graphics->AttachControl(help);
  // AboutText can be read without opening the menu, so no message box is needed here.
  const std::vector<std::string> lines = SplitLines(help->AboutText());
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[6], "Channels: 2-2 (2-2)");
  EXPECT_EQ(lines[7], "Plugin delay: 0 smp");
  EXPECT_EQ(lines[8], "Sample Rate: 44100.00 Hz");

  graphics->Choose({8, 1});  // "75%"
  Click(800, 50);
  // Index 1 is 75 %: the plug-in's horizontal factor becomes 0.75 and it asks for a resize.
  EXPECT_EQ(plug->GetParam(kParamGUIScale)->Value(), 1.0);
  EXPECT_EQ(plug->GuiScaleX(), 0.75);
  EXPECT_TRUE(plug->IsResizeRequested());
}

// On a 1280 x 900 screen the editor fits up to 125 % (1090 x 790); 150 %
// (1308 x 948) and above are greyed, as a window that large would put the
// menu that brings it back out of reach. A greyed scale cannot be chosen.
// With the screen unknown, every scale is offered.
TEST_F(PlugInHelpMenu, ScalesTheScreenCannotHoldAreGreyed) {
  struct Screen {
    int width, height;
    std::vector<bool> offered;  // 50 % to 200 %
  };
  // Each row gives a screen size and, for the seven scales from 50 % to 200 %, whether that scale
  // must stay selectable.
  const Screen screens[] = {
      {1280, 900, {true, true, true, true, false, false, false}},
      {1744, 1264, {true, true, true, true, true, true, true}},
      {400, 300, {true, false, false, false, false, false, false}},  // the smallest stays the way down
      {0, 0, {true, true, true, true, true, true, true}},
  };
  for (const Screen& screen : screens) {
    graphics->mScreenWidth = screen.width;
    graphics->mScreenHeight = screen.height;
    // Nothing is chosen, so only the menu's greying is observed and the scale stays unchanged
    // between rows.
    graphics->Dismiss();
    Click(800, 50);  // the layout's "SETTINGS"
    const ShownMenu& shown = graphics->LastMenu();
    ASSERT_EQ(shown.items.back().text, "GUI Scale");
    const std::vector<ShownMenu::Item>& scales = shown.items.back().submenu;
    ASSERT_EQ(scales.size(), screen.offered.size());
    for (size_t i = 0; i < scales.size(); ++i) {
      // The scaled width only labels a failure message; the greying itself comes from the control.
      const int w = static_cast<int>(872 * Brimlow::GuiScaleOfIndex(static_cast<int>(i)));
      EXPECT_EQ(!(scales[i].flags & IPopupMenuItem::kDisabled), screen.offered[i])
          << scales[i].text << " (" << w << " wide) on " << screen.width << " x " << screen.height;
    }
  }
  graphics->mScreenWidth = 1280;
  graphics->mScreenHeight = 900;
  // Submenu row 6 is 200 %, which is greyed on 1280 x 900, so choosing it must store nothing.
  graphics->Choose({8, 6});  // "200%", greyed
  Click(800, 50);
  EXPECT_EQ(plug->GetParam(kParamGUIScale)->Value(), 2.0);  // "100%" still
  EXPECT_EQ(plug->GuiScaleX(), 1.0);
}

}  // namespace
