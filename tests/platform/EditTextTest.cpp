/*
 * Drives a Unicode edit-text control inside a shown, headless window. The fixture resets the
 * window server, creates the window, and adds the field under the root view. The tests send keys
 * through the window's input sink, not to the field, so keyboard focus must be set first. They
 * read the result back through the edit field info or the control-data calls.
 */
#include "platform/hitoolbox/EditText.h"

#include <gtest/gtest.h>

#include "platform/hitoolbox/HIView.h"
#include "platform/windowserver/HeadlessBackend.h"
#include "platform/windowserver/InputSink.h"
#include "platform/windowserver/ScreenWindow.h"

namespace {

class EditField : public ::testing::Test {
 protected:
  EditField() {
    platform::ResetWindowServer();
    const Rect content{0, 0, 100, 200};
    CreateNewWindow(kDocumentWindowClass, kWindowCompositingAttribute, &content, &window);
    ShowWindow(window);
    HIViewRef root = HIViewGetRoot(window);
    const Rect bounds{10, 10, 30, 90};
    CreateEditUnicodeTextControl(nullptr, &bounds, nullptr, false, nullptr, &field);
    HIViewAddSubview(root, field);
  }
  ~EditField() override { DisposeWindow(window); }

  // The key goes to the window's sink, so it reaches the field only while the field holds keyboard
  // focus.
  void Key(int code, char c) { platform::ScreenWindowOf(window)->Sink()->Key(platform::KeyInput{code, c, 0, false}); }
  platform::EditFieldInfo Info() {
    platform::EditFieldInfo info;
    platform::GetEditFieldInfo(field, &info);
    return info;
  }
  // The text is set before the selection because a selection past the end is cut to the text that
  // is there (see the last test).
  void SetText(const char* text, int selStart, int selEnd) {
    CFStringRef s = CFStringCreateWithCString(nullptr, text, kCFStringEncodingUTF8);
    SetControlData(field, kControlEntireControl, kControlEditTextCFStringTag, sizeof s, &s);
    CFRelease(s);
    const ControlEditTextSelectionRec sel{static_cast<int16_t>(selStart), static_cast<int16_t>(selEnd)};
    SetControlData(field, kControlEntireControl, kControlEditTextSelectionTag, sizeof sel, &sel);
  }

  WindowRef window = nullptr;
  ControlRef field = nullptr;
};

TEST_F(EditField, TypingReplacesTheSelectionAndTheKeysEdit) {
  SetKeyboardFocus(window, field, kControlEditTextPart);
  SetText("1000", 0, 4);
  // The selection 0..4 covers all of "1000", so '2' replaces it and '5' follows: "25".
  Key(18, '2');
  Key(19, '5');
  EXPECT_EQ(Info().text, "25");
  // The caret moves between '2' and '5', so '0' lands there and gives "205". Backspace then
  // removes '0', and forward delete removes '5'.
  Key(platform::kKeyLeftArrow, 0x1C);
  Key(29, '0');
  EXPECT_EQ(Info().text, "205");
  Key(platform::kKeyBackspace, 8);
  EXPECT_EQ(Info().text, "25");
  Key(platform::kKeyForwardDelete, 127);
  EXPECT_EQ(Info().text, "2");
  Key(platform::kKeyReturn, '\r');
  EXPECT_EQ(Info().text, "2");
  Size length = 0;
  GetControlDataSize(field, kControlEntireControl, kControlEditTextTextTag, &length);
  // The text tag's size is the byte count of "2".
  EXPECT_EQ(length, 1);
  CFStringRef text = nullptr;
  ASSERT_EQ(GetControlData(field, kControlEntireControl, kControlEditTextCFStringTag, sizeof text, &text, nullptr),
            noErr);
  char buffer[8];
  ASSERT_TRUE(CFStringGetCString(text, buffer, sizeof buffer, kCFStringEncodingUTF8));
  EXPECT_STREQ(buffer, "2");
  CFRelease(text);
}

// A key's Unicode text goes in whole, however many bytes it takes, and
// the keys edit by characters; a character code beyond ASCII with no text
// stands for a character the field cannot know, never for nothing.
TEST_F(EditField, AKeysUnicodeTextIsTypedWhole) {
  SetKeyboardFocus(window, field, kControlEditTextPart);
  const auto type = [this](const std::string& text) {
    platform::ScreenWindowOf(window)->Sink()->Key(platform::KeyTyping(text));
  };
  type("\xE2\x88\x92");  // the minus sign U+2212
  type("3");
  EXPECT_EQ(Info().text, "\xE2\x88\x92" "3");
  Key(platform::kKeyLeftArrow, 0x1C);
  Key(platform::kKeyLeftArrow, 0x1C);
  type("1");
  // The first left arrow steps over '3' and the second over the whole three-byte minus sign, which
  // shows that arrows move by characters.
  EXPECT_EQ(Info().text, "1\xE2\x88\x92" "3");
  Key(platform::kKeyForwardDelete, 127);
  EXPECT_EQ(Info().text, "13");
  Key(0, static_cast<char>(0xD0));
  // Code 0 with byte 0xD0 and no text becomes U+FFFD, inserted at the caret between '1' and '3'.
  EXPECT_EQ(Info().text, "1\xEF\xBF\xBD" "3");
}

TEST_F(EditField, TheWindowServerIsToldWhileTheFieldHasAShownWindowsFocus) {
  platform::HeadlessLog& log = platform::Headless()->Log();
  // openTextFields counts fields that have focus in a shown window. It drops on hide, rises again
  // on show, and drops when the field leaves its view.
  EXPECT_EQ(log.openTextFields, 0);
  SetKeyboardFocus(window, field, kControlEditTextPart);
  EXPECT_EQ(log.openTextFields, 1);
  HideWindow(window);
  EXPECT_EQ(log.openTextFields, 0);
  ShowWindow(window);
  EXPECT_EQ(log.openTextFields, 1);
  HIViewRemoveFromSuperview(field);
  EXPECT_EQ(log.openTextFields, 0);
  // The field is stored first, so a null result proves that GetKeyboardFocus wrote the cleared
  // focus.
  ControlRef focus = field;
  GetKeyboardFocus(window, &focus);
  EXPECT_EQ(focus, nullptr);
}

TEST_F(EditField, ControlDataOfAnotherKindOrControlIsRefused) {
  const Boolean yes = true;
  // A data tag that the edit field does not handle is refused.
  EXPECT_EQ(SetControlData(field, kControlEntireControl, 0x78787878, sizeof yes, &yes), errDataNotSupported);
  ControlRef pane = nullptr;
  const Rect bounds{0, 0, 10, 10};
  // The user pane is not an edit field, so even the edit-text tag is refused for it.
  CreateUserPaneControl(window, &bounds, 0, &pane);
  EXPECT_EQ(SetControlData(pane, kControlEntireControl, kControlEditTextSingleLineTag, sizeof yes, &yes),
            errDataNotSupported);
  // A selection past the end is cut to it.
  SetText("abc", 1, 99);
  EXPECT_EQ(Info().selStart, 1);
  EXPECT_EQ(Info().selEnd, 3);
  DisposeControl(pane);
}

}  // namespace
