/*
 * Tests a value button bound to the gain parameter, built by the fixture at (20, 30, 80, 52) with
 * its own text style and a value of 0.5. Each test drives it through the fixture's clicks, the
 * graphics' double-click and the plug-in's parameters. It then checks the button's value, what the
 * plug-in heard from the GUI, the prompt it opened or the pixels it drew.
 */
#include "graphics/controls/IParameterButtonExt.h"

#include "tests/graphics/controls/ControlsFixture.h"

namespace {

class ValueButton : public ControlsFixture {
 protected:
  // The button keeps a pointer to style, so style must be built before it and outlive it; members
  // are built in declaration order, which gives this.
  ValueButton() : style(13, kColorWhite) {
    button = Attach(new IParameterButtonExt(&plug, IRECT(20, 30, 80, 52), ControlsTestPlug::kGain, &style));
    button->SetValueFromPlug(0.5);
  }

  // Declared first so it is built before the style and the button and torn down after them.
  TestFontScope testFont;
  IText style;
  IParameterButtonExt* button;
};

TEST_F(ValueButton, TheFieldIsItsOwnTextAndPromptRectangle) {
  EXPECT_EQ(button->GetRECT(), IRECT(20, 30, 80, 52));
  EXPECT_EQ(button->GetTextRECT(), button->GetRECT());
  EXPECT_EQ(button->GetPromptRECT(), button->GetRECT());
  EXPECT_EQ(button->GetDirection(), IKnobControlExt::kVertical);
  EXPECT_EQ(button->GetGearing(), 8.0);
  EXPECT_FALSE(button->IsPromptDisabled());
  EXPECT_EQ(button->GetDisplayParamIdx(), ControlsTestPlug::kGain);
}

TEST_F(ValueButton, OptionClickReturnsToTheDefaultWhenThereIsOne) {
  // The same flags the Cocoa table gives a left click with the Alternate key: left plus the fifth
  // flag.
  const IMouseMod option(true, false, false, false, true);
  button->SetValueFromPlug(0.8);
  Click(30, 40, option);
  EXPECT_EQ(button->GetValue(), 0.5);
  EXPECT_EQ(plug.mFromGUI.back().second, 0.5);

  plug.mFromGUI.clear();
  button->SetValueFromPlug(0.8);
  // A negative default stands for no default: the next option-click leaves 0.8 in place and sends
  // nothing to the plug-in.
  button->SetDefaultValue(-1.0);
  Click(30, 40, option);
  EXPECT_EQ(button->GetValue(), 0.8);
  EXPECT_TRUE(plug.mFromGUI.empty());
}

TEST_F(ValueButton, ADoubleClickTakesEvenANegativeDefaultClampedToTheBottom) {
  button->SetValueFromPlug(0.8);
  IMouseMod left(true);
  graphics->OnMouseDblClick(30, 40, &left);
  EXPECT_EQ(button->GetValue(), 0.5);
  // A double-click applies even this -1 default, clamped to the bottom of the range, 0.0, and
  // reports 0.0 to the plug-in.
  button->SetDefaultValue(-1.0);
  graphics->OnMouseDblClick(30, 40, &left);
  EXPECT_EQ(button->GetValue(), 0.0);
  EXPECT_EQ(plug.mFromGUI.back().second, 0.0);
}

TEST_F(ValueButton, ARightClickPromptsOverThePromptRectangle) {
  Click(30, 40, IMouseMod(false, true));
  EXPECT_EQ(graphics->mEntryControl, button);
  EXPECT_EQ(graphics->mEntryRect, button->GetPromptRECT());
  EXPECT_EQ(graphics->mEntryText, "0.00");
}

TEST_F(ValueButton, ShowsTheDisplayParametersTextAtHalfAlphaWhenGreyed) {
  // The two parameters get different values, so the drawn text shows which one the button reads.
  plug.GetParam(ControlsTestPlug::kGain)->Set(12.25);
  plug.GetParam(ControlsTestPlug::kFreq)->Set(440.0);
  ReferencePicture reference(kWidth, kHeight);
  const auto expected = [&](const char* text, int alpha) {
    return reference.Draw([&](IGraphics* g) {
      IRECT r(20, 30, 80, 52);
      IText s = style;
      // Greyed out, the text is drawn at alpha 127, half of the full 255.
      s.mColor.A = alpha;
      g->DrawIText(&s, text, &r);
    });
  };
  EXPECT_TRUE(SamePicture(Drawn(), expected("12.25", 255), kWidth));
  button->GrayOut(true);
  EXPECT_TRUE(SamePicture(Drawn(), expected("12.25", 127), kWidth));
  button->GrayOut(false);
  // The value shown is the display parameter's, not the bound one's.
  button->SetDisplayParamIdx(ControlsTestPlug::kFreq);
  EXPECT_TRUE(SamePicture(Drawn(), expected("440.000", 255), kWidth));
}

TEST_F(ValueButton, AnEmptyTextDrawsNothing) {
  // Index -1 gives an empty text, so every pixel stays kClear.
  button->SetDisplayParamIdx(-1);
  EXPECT_EQ(Drawn(), std::vector<LICE_pixel>(kWidth * kHeight, kClear));
}

}  // namespace
