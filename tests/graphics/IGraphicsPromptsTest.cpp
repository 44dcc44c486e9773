#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/graphics/GraphicsFixtures.h"

namespace {

using Items = std::vector<std::string>;

class Prompt : public GraphicsFixture {
 protected:
  // A control bound to the parameter, showing its current value.
  ProbeControl* Bound(int paramIdx) {
    ProbeControl* c = Add(IRECT(10, 10, 50, 30), paramIdx);
    plug.RedrawParamControls();
    return c;
  }
  double Value(int paramIdx) const { return plug.GetParam(paramIdx)->Value(); }
};

TEST_F(Prompt, AChoiceParameterGetsAPopupOfItsDisplayTexts) {
  ProbeControl* mode = Bound(GraphicsTestPlug::kMode);
  IRECT area(1, 2, 3, 4);
  graphics->PromptUserInput(mode, plug.GetParam(GraphicsTestPlug::kMode), &area);
  EXPECT_EQ(graphics->mPopupItems, (Items{"Low", "Mid*", "High"}));
  EXPECT_EQ(graphics->mPopupArea, area);
  // Closed without a choice: nothing changes.
  EXPECT_EQ(Value(GraphicsTestPlug::kMode), 1.0);
  EXPECT_TRUE(plug.mChanged.empty());

  graphics->mPopupChoice = 2;
  graphics->PromptUserInput(mode, plug.GetParam(GraphicsTestPlug::kMode), &area);
  EXPECT_EQ(Value(GraphicsTestPlug::kMode), 2.0);
  EXPECT_EQ(mode->GetValue(), 1.0);

  ProbeControl* bypass = Bound(GraphicsTestPlug::kBypass);
  graphics->PromptUserInput(bypass, plug.GetParam(GraphicsTestPlug::kBypass), &area);
  EXPECT_EQ(graphics->mPopupItems, (Items{"Off*", "On"}));
  EXPECT_EQ(graphics->mEntryControl, nullptr);
}

TEST_F(Prompt, OtherParametersGetATextEntryWithTheirNumber) {
  ProbeControl* freq = Bound(GraphicsTestPlug::kFreq);
  IRECT area(1, 2, 3, 4);
  graphics->PromptUserInput(freq, plug.GetParam(GraphicsTestPlug::kFreq), &area);
  EXPECT_EQ(graphics->mEntryControl, freq);
  EXPECT_EQ(graphics->mEntryParam, plug.GetParam(GraphicsTestPlug::kFreq));
  EXPECT_EQ(graphics->mEntryText, "1000");
  EXPECT_EQ(graphics->mEntryRect, area);

  // Two states without display texts: typed, not chosen.
  ProbeControl* link = Bound(GraphicsTestPlug::kLink);
  graphics->PromptUserInput(link, plug.GetParam(GraphicsTestPlug::kLink), &area);
  EXPECT_EQ(graphics->mEntryControl, link);
  EXPECT_TRUE(graphics->mPopupItems.empty());

  graphics->PromptUserInput(nullptr, plug.GetParam(GraphicsTestPlug::kFreq), &area);
  graphics->PromptUserInput(freq, nullptr, &area);
  graphics->PromptUserInput(freq, plug.GetParam(GraphicsTestPlug::kFreq), nullptr);
  EXPECT_EQ(graphics->mEntryControl, link);
}

struct TypedCase {
  int paramIdx;
  const char* text;
  double expected;  // the parameter's plain value afterwards
};

class TypedText : public Prompt, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(TypedText, SetsTheParameter) {
  const TypedCase c = GetParam();
  ProbeControl* control = Bound(c.paramIdx);
  graphics->SetFromStringAfterPrompt(control, plug.GetParam(c.paramIdx), c.text);
  EXPECT_EQ(Value(c.paramIdx), c.expected) << '"' << c.text << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TypedText,
    ::testing::Values(
        // A k (or else a K) stands for the decimal point of thousands.
        TypedCase{GraphicsTestPlug::kFreq, "2k5", 2500.0}, TypedCase{GraphicsTestPlug::kFreq, "1.5k", 1500.0},
        TypedCase{GraphicsTestPlug::kFreq, "2K", 2000.0}, TypedCase{GraphicsTestPlug::kFreq, "k5", 500.0},
        TypedCase{GraphicsTestPlug::kFreq, " 750 Hz", 750.0}, TypedCase{GraphicsTestPlug::kFreq, "1.2 kHz", 1200.0},
        TypedCase{GraphicsTestPlug::kFreq, "2e3", 2000.0}, TypedCase{GraphicsTestPlug::kFreq, "-5", 0.0},
        TypedCase{GraphicsTestPlug::kFreq, "99999", 20000.0},
        TypedCase{GraphicsTestPlug::kFreq, "1.250e+04", 12500.0},
        // The minus sign U+2212 is a minus: below the range, its bottom.
        TypedCase{GraphicsTestPlug::kFreq, "\xE2\x88\x92" "5", 0.0},
        TypedCase{GraphicsTestPlug::kFreq, "2e\xE2\x88\x92" "3 kHz", 2.0},
        // No number at all: the value stays where it was.
        TypedCase{GraphicsTestPlug::kFreq, "", 1000.0}, TypedCase{GraphicsTestPlug::kFreq, "abc", 1000.0},
        TypedCase{GraphicsTestPlug::kFreq, "k", 1000.0}, TypedCase{GraphicsTestPlug::kFreq, "nan", 1000.0},
        TypedCase{GraphicsTestPlug::kFreq, nullptr, 1000.0},
        // Nor a text that is a number only in part: nothing of it is taken.
        TypedCase{GraphicsTestPlug::kFreq, "1,5", 1000.0}, TypedCase{GraphicsTestPlug::kFreq, "12abc", 1000.0},
        TypedCase{GraphicsTestPlug::kFreq, "0x10", 1000.0}, TypedCase{GraphicsTestPlug::kFreq, "750 dB", 1000.0},
        TypedCase{GraphicsTestPlug::kFreq, "1.5k3", 1000.0}, TypedCase{GraphicsTestPlug::kFreq, "12345678x", 1000.0},
        // A character that stands for one the keyboard typed and the field
        // could not know (U+FFFD) is no digit.
        TypedCase{GraphicsTestPlug::kFreq, "12\xEF\xBF\xBD", 1000.0},
        // Display texts map to their value; any other text selects 0.
        TypedCase{GraphicsTestPlug::kMode, "High", 2.0}, TypedCase{GraphicsTestPlug::kMode, "Loud", 0.0},
        TypedCase{GraphicsTestPlug::kMode, "", 0.0}, TypedCase{GraphicsTestPlug::kBypass, "On", 1.0},
        TypedCase{GraphicsTestPlug::kLink, "1", 1.0},
        // A parameter of whole steps takes the step nearest the number.
        TypedCase{GraphicsTestPlug::kLink, "0.7", 1.0}, TypedCase{GraphicsTestPlug::kLink, "0.3", 0.0}));

// What is typed is what the parameter holds, and so what a saved state or
// preset stores: on a log curve a value passed through its normalised form
// comes back a hair away (1234 as 1233.9999999999998, 2500 as
// 2499.999999999999). The host hears each change once, with the normalised
// value of what is held, and the control shows it.
TEST_F(Prompt, ATypedNumberIsHeldAsTypedOnALogCurve) {
  IParam* freq = plug.GetParam(GraphicsTestPlug::kFreq);
  freq->InitDouble("Freq", 1000.0, 10.0, 48000.0, 1.0, "Hz");
  freq->SetLogShape();
  ASSERT_GT(freq->GetShape(), 1.0);
  ProbeControl* control = Bound(GraphicsTestPlug::kFreq);
  std::vector<std::string> strays;
  for (int hz = 10; hz <= 48000; hz += hz < 3000 ? 1 : 7) {
    plug.mHostValues.clear();
    plug.mChanged.clear();
    graphics->SetFromStringAfterPrompt(control, freq, std::to_string(hz).c_str());
    if (freq->Value() != hz) strays.push_back(std::to_string(hz));
    ASSERT_EQ(plug.mChanged, std::vector<int>{GraphicsTestPlug::kFreq}) << hz;
    ASSERT_EQ(plug.mHostValues.size(), 1u) << hz;
    ASSERT_EQ(plug.mHostValues[0].second, freq->ToNormalizedParam(hz)) << hz;
    ASSERT_EQ(control->GetValue(), freq->ToNormalizedParam(hz)) << hz;
  }
  EXPECT_TRUE(strays.empty()) << strays.size() << " values held otherwise, the first " << strays.front();

  const struct {
    const char* typed;
    double held;
  } cases[] = {{"1k001", 1001.0}, {"2k5", 2500.0}, {"1234.5", 1234.5}, {"99999", 48000.0}, {"\xE2\x88\x92" "5", 10.0}};
  for (const auto& c : cases) {
    graphics->SetFromStringAfterPrompt(control, freq, c.typed);
    EXPECT_EQ(freq->Value(), c.held) << c.typed;
  }
  // The value held already: nothing to tell anyone.
  plug.mChanged.clear();
  graphics->SetFromStringAfterPrompt(control, freq, "10");
  EXPECT_TRUE(plug.mChanged.empty());
}

TEST_F(Prompt, TypedTextWithoutAParameterIsIgnored) {
  ProbeControl* freq = Bound(GraphicsTestPlug::kFreq);
  graphics->SetFromStringAfterPrompt(freq, nullptr, "5");
  graphics->SetFromStringAfterPrompt(nullptr, plug.GetParam(GraphicsTestPlug::kFreq), "5");
  EXPECT_TRUE(plug.mChanged.empty());
}

TEST_F(Prompt, APopupOpenedByAClickEndsTheEditAfterTheChoice) {
  ProbeControl* mode = Bound(GraphicsTestPlug::kMode);
  mode->SetPromptDisabled(false);
  graphics->mPopupChoice = 0;
  // The platform delivers the click's mouse-up while its menu is open,
  // somewhere else: the capture is gone by then.
  graphics->mDuringPopup = [this] {
    IMouseMod up;
    graphics->OnMouseUp(150, 90, &up);
  };
  IMouseMod right(false, true);
  graphics->OnMouseDown(20, 20, &right);
  EXPECT_EQ(plug.mEdits, (std::vector<std::string>{"B0", "V0", "E0"}));
  EXPECT_EQ(Value(GraphicsTestPlug::kMode), 0.0);

  // And a mouse-up after the menu closed ends nothing more.
  graphics->mDuringPopup = nullptr;
  graphics->mPopupChoice = -1;
  graphics->OnMouseDown(20, 20, &right);
  IMouseMod up;
  graphics->OnMouseUp(20, 20, &up);
  EXPECT_TRUE(plug.EditsBalanced());
  EXPECT_EQ(plug.mEdits.size(), 5u);
}

}  // namespace
