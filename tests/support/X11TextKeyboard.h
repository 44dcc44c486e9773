#pragma once

// Include after everything else: Xlib's macros clash with other names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// Keys for any text, as a keyboard made for it has them: each character
// gets a spare key of its own (as xdotool does), so no shift level or
// layout stands between a test and the text it types, the minus sign
// U+2212 included. The keys are put back as they were at the end.
class TextKeyboard {
 public:
  explicit TextKeyboard(Display* d) : mDisplay(d) {
    int min = 0, max = 0, perCode = 0;
    XDisplayKeycodes(d, &min, &max);
    KeySym* map = XGetKeyboardMapping(d, static_cast<KeyCode>(min), max - min + 1, &perCode);
    for (int code = max; code >= min && map; --code) {
      bool empty = true;
      for (int j = 0; j < perCode; ++j) empty = empty && map[(code - min) * perCode + j] == NoSymbol;
      if (empty) mSpare.push_back(static_cast<KeyCode>(code));
    }
    if (map) XFree(map);
  }
  ~TextKeyboard() {
    for (const auto& [cp, code] : mGiven) {
      KeySym none[2] = {NoSymbol, NoSymbol};
      XChangeKeyboardMapping(mDisplay, code, 2, none, 1);
    }
    XSync(mDisplay, False);
  }
  // The text (UTF-8), a key a character, a little apart; false when the
  // keyboard has no spare key left.
  bool Type(const std::string& text) {
    for (const uint32_t cp : CodePoints(text)) {
      const KeyCode code = KeyFor(cp);
      if (!code) return false;
      XTestFakeKeyEvent(mDisplay, code, True, CurrentTime);
      XTestFakeKeyEvent(mDisplay, code, False, CurrentTime);
      XFlush(mDisplay);
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    return true;
  }
  // Keys for every character of the text, bound now and typing nothing: a
  // client that reads keys late then never sees the keyboard change under
  // the keys it has still to read. False when no spare key is left.
  bool Bind(const std::string& text) {
    for (const uint32_t cp : CodePoints(text)) {
      if (!KeyFor(cp)) return false;
    }
    return true;
  }

 private:
  static std::vector<uint32_t> CodePoints(const std::string& text) {
    std::vector<uint32_t> points;
    for (size_t at = 0; at < text.size();) {
      const unsigned char lead = static_cast<unsigned char>(text[at]);
      const int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
      uint32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
      for (int k = 1; k <= extra && at + k < text.size(); ++k) cp = cp << 6 | (text[at + k] & 0x3F);
      at += static_cast<size_t>(extra) + 1;
      points.push_back(cp);
    }
    return points;
  }

  KeyCode KeyFor(uint32_t cp) {
    for (const auto& [given, code] : mGiven) {
      if (given == cp) return code;
    }
    if (mSpare.empty()) return 0;
    const KeyCode code = mSpare.back();
    mSpare.pop_back();
    // The keysym on both levels, as xdotool binds one: a letter alone on a
    // key would type its lower case unshifted ("É" as "é").
    const KeySym sym = cp < 0x100 ? cp : 0x01000000 | cp;
    KeySym both[2] = {sym, sym};
    XChangeKeyboardMapping(mDisplay, code, 2, both, 1);
    XSync(mDisplay, False);
    // The client hears of the new key before the key comes, in order.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    mGiven.emplace_back(cp, code);
    return code;
  }

  Display* mDisplay;
  std::vector<KeyCode> mSpare;
  std::vector<std::pair<uint32_t, KeyCode>> mGiven;
};
