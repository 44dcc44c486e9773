// X keys as the editor's windows get them: the text a keysym types, and
// the key that carries it. Nothing here needs a display.
#include <gtest/gtest.h>

#include <string>

#include "platform/windowserver/InputSink.h"

// Last: Xlib's macros would clash with the names above.
#include "platform/windowserver/X11State.h"

namespace {

using platform::KeyInput;

struct KeysymCase {
  KeySym sym;
  const char* lookedUp;  // what XLookupString gave in the C locale
  const char* text;      // UTF-8
};

class KeysymText : public ::testing::TestWithParam<KeysymCase> {};

TEST_P(KeysymText, IsTheCharacterTheKeyTypes) {
  const KeysymCase& c = GetParam();
  const std::string lookedUp = c.lookedUp;
  EXPECT_EQ(platform::KeysymText(c.sym, lookedUp.data(), static_cast<int>(lookedUp.size())), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Keysyms, KeysymText,
    ::testing::Values(KeysymCase{XK_a, "a", "a"}, KeysymCase{XK_KP_Subtract, "-", "-"},
                      KeysymCase{XK_KP_1, "1", "1"},
                      // Latin-1 and Unicode keysyms as UTF-8, whatever the lookup gave.
                      KeysymCase{XK_eacute, "\xE9", "\xC3\xA9"}, KeysymCase{0x1002212, "", "\xE2\x88\x92"},
                      KeysymCase{0x1010348, "", "\xF0\x90\x8D\x88"},
                      // A legacy keysym beyond Latin-1 (the Euro sign, a Cyrillic
                      // letter) stands for a character unknown here.
                      KeysymCase{XK_EuroSign, "", "\xEF\xBF\xBD"}, KeysymCase{XK_Cyrillic_a, "", "\xEF\xBF\xBD"},
                      // Keys that type nothing.
                      KeysymCase{XK_Shift_L, "", ""}, KeysymCase{XK_dead_acute, "", ""}, KeysymCase{XK_F13, "", ""}));

// A key that types a character, any character, reaches the window with it;
// named keys by their Mac codes; control characters and modifiers alone
// not at all.
TEST(X11Keys, EveryTypedCharacterIsPassedOn) {
  KeyInput key;
  ASSERT_TRUE(platform::TranslateKey(0x1002212, "\xE2\x88\x92", &key));
  EXPECT_EQ(platform::KeyText(key), "\xE2\x88\x92");
  EXPECT_EQ(key.character, 0);
  ASSERT_TRUE(platform::TranslateKey(XK_eacute, "\xC3\xA9", &key));
  EXPECT_EQ(platform::KeyText(key), "\xC3\xA9");
  ASSERT_TRUE(platform::TranslateKey(XK_3, "3", &key));
  EXPECT_EQ(key.character, '3');
  EXPECT_EQ(key.keyCode, 20);
  EXPECT_EQ(platform::KeyText(key), "3");
  ASSERT_TRUE(platform::TranslateKey(XK_EuroSign, "\xEF\xBF\xBD", &key));
  EXPECT_EQ(platform::KeyText(key), "\xEF\xBF\xBD");

  ASSERT_TRUE(platform::TranslateKey(XK_Return, "\r", &key));
  EXPECT_EQ(key.keyCode, platform::kKeyReturn);
  ASSERT_TRUE(platform::TranslateKey(XK_Left, "", &key));
  EXPECT_EQ(key.keyCode, platform::kKeyLeftArrow);
  EXPECT_EQ(platform::KeyText(key), "");

  EXPECT_FALSE(platform::TranslateKey(XK_a, "\x01", &key));  // Ctrl-A
  EXPECT_FALSE(platform::TranslateKey(XK_Shift_L, "", &key));
}

}  // namespace
