/*
 * Finds a character's Mac virtual key code from its position in a table, and builds the KeyInput
 * for one typed character.
 */
#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/windowserver/InputSink.h"

namespace platform {

int MacKeyCodeForCharacter(char c) {
  // The ANSI keyboard's virtual key codes, in code order.
  static const char kByCode[] = "asdfhgzxcv\0bqweryt123465=97-80]ou[ip\0lj'k;\\,/nm.";
  if (c == ' ') return kKeySpace;
  if (c == '\r') return kKeyReturn;
  if (c == '`') return 50;
  const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // The table has zero bytes at codes that type nothing, so a zero character is refused before the
  // search could match one of them.
  if (lower == 0) return -1;
  // Stopping one short skips the string literal's terminating zero.
  for (size_t code = 0; code < sizeof kByCode - 1; ++code) {
    if (kByCode[code] == lower) return static_cast<int>(code);
  }
  return -1;
}

KeyInput KeyTyping(const std::string& text) {
  KeyInput key;
  const unsigned char first = text.empty() ? 0 : static_cast<unsigned char>(text[0]);
  // Only a single ASCII byte gets a character and key code, with code 0 when none is known. Empty
  // or multi-byte text goes into text, with character and key code left at 0.
  if (text.size() == 1 && first < 128) {
    key.character = text[0];
    key.keyCode = std::max(MacKeyCodeForCharacter(text[0]), 0);
  } else {
    key.text = text;
  }
  return key;
}

}  // namespace platform
