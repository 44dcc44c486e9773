#include <X11/keysym.h>

#include "platform/coretext/UTF8Sequence.h"
#include "platform/windowserver/X11State.h"

namespace platform {

namespace {

struct NamedKey {
  KeySym sym;
  int code;
  char character;
};

// Mac key codes; the arrows and function keys type the Mac's own codes for
// them (0x1C to 0x1F, 0x10).
const NamedKey kNamedKeys[] = {
    {XK_Return, kKeyReturn, '\r'},     {XK_KP_Enter, 76, 3},           {XK_Escape, kKeyEscape, 27},
    {XK_BackSpace, kKeyBackspace, 8},  {XK_Delete, kKeyForwardDelete, 127}, {XK_Tab, kKeyTab, '\t'},
    {XK_Left, kKeyLeftArrow, 0x1C},    {XK_Right, kKeyRightArrow, 0x1D}, {XK_Up, kKeyUpArrow, 0x1E},
    {XK_Down, kKeyDownArrow, 0x1F},    {XK_space, kKeySpace, ' '},      {XK_F1, 122, 0x10},
    {XK_F2, 120, 0x10},                {XK_F3, 99, 0x10},               {XK_F4, 118, 0x10},
    {XK_F5, 96, 0x10},                 {XK_F6, 97, 0x10},               {XK_F7, 98, 0x10},
    {XK_F8, 100, 0x10},                {XK_F9, 101, 0x10},              {XK_F10, 109, 0x10},
    {XK_F11, 103, 0x10},               {XK_F12, 111, 0x10},
};

}  // namespace

bool TranslateKey(KeySym sym, const std::string& text, KeyInput* out) {
  for (const NamedKey& k : kNamedKeys) {
    if (k.sym == sym) {
      *out = KeyInput();
      out->keyCode = k.code;
      out->character = k.character;
      return true;
    }
  }
  // Control characters (Ctrl held) type nothing.
  if (text.empty() || static_cast<unsigned char>(text[0]) < 32 || text[0] == 127) return false;
  *out = KeyTyping(text);
  return true;
}

std::string KeysymText(KeySym sym, const char* lookedUp, int length) {
  std::string text;
  if (sym >= 0x01000100 && sym <= 0x0110FFFF) {
    AppendUTF8Sequence(static_cast<uint32_t>(sym - 0x01000000), &text);
  } else if (sym >= 0xA0 && sym <= 0xFF) {
    AppendUTF8Sequence(static_cast<uint32_t>(sym), &text);
  } else if (length == 1 && static_cast<unsigned char>(lookedUp[0]) < 128) {
    // ASCII, the keypad's keys and the control characters among it.
    text.assign(lookedUp, 1);
  } else if (length > 0 || (sym >= 0x100 && sym < 0xFE00)) {
    // A character this cannot name (the legacy keysyms beyond Latin-1).
    AppendUTF8Sequence(0xFFFD, &text);
  }
  return text;
}

std::string KeyEventText(X11State& x, XKeyEvent* event, KeySym* sym) {
  char text[64];
  *sym = NoSymbol;
  if (x.keyContext) {
    Status status = 0;
    const int length = Xutf8LookupString(x.keyContext, event, text, sizeof text, sym, &status);
    if (status == XLookupChars || status == XLookupBoth) return std::string(text, static_cast<size_t>(length));
    if (status == XBufferOverflow) return "\xEF\xBF\xBD";
    // A keysym without characters: a key that types none, or a character
    // Xlib cannot name, which must not vanish either.
    return status == XLookupKeySym ? KeysymText(*sym, nullptr, 0) : std::string();
  }
  const int length = XLookupString(event, text, sizeof text, sym, nullptr);
  return KeysymText(*sym, text, length);
}

uint32_t TranslateModifiers(unsigned state) {
  uint32_t modifiers = 0;
  if (state & ShiftMask) modifiers |= kInputShift;
  if (state & ControlMask) modifiers |= kInputControl;
  if (state & Mod1Mask) modifiers |= kInputOption;
  if (state & Mod4Mask) modifiers |= kInputCommand;
  return modifiers;
}

}  // namespace platform
