#include "framework/TypedNumber.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "framework/NumberText.h"

namespace {

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  return first == std::string::npos ? "" : text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The text without blanks around it and, when it ends in the unit (any
// case), without that either.
std::string WithoutUnit(const std::string& text, const char* unit) {
  std::string s = Trimmed(text);
  const size_t length = unit ? std::strlen(unit) : 0;
  if (length > 0 && s.size() > length && strcasecmp(s.c_str() + s.size() - length, unit) == 0) {
    s = Trimmed(s.substr(0, s.size() - length));
  }
  return s;
}

// The decimal number times 1000, still as text: the point moved three
// places through the exponent, so the number is read (and rounded) once,
// as typed. "1.234" times 1000 in doubles need not be 1234.
std::string Thousands(const std::string& number) {
  const size_t e = number.find_first_of("eE");
  if (e == std::string::npos) return number + "e3";
  std::string exponent = number.substr(e + 1);
  const bool negative = !exponent.empty() && exponent[0] == '-';
  if (!exponent.empty() && (exponent[0] == '-' || exponent[0] == '+')) exponent.erase(0, 1);
  if (exponent.empty() || exponent.find_first_not_of("0123456789") != std::string::npos) return number;
  exponent.erase(0, std::min(exponent.find_first_not_of('0'), exponent.size()));
  // An exponent this long puts the number beyond every double either way.
  if (exponent.size() > 6) return number;
  const long shifted = (negative ? -1 : 1) * std::stol(exponent.empty() ? "0" : exponent) + 3;
  return number.substr(0, e) + "e" + std::to_string(shifted);
}

}  // namespace

bool ReadTypedNumber(const std::string& text, const char* unit, double* value) {
  // A character 0 would end the text early, the rest unread.
  if (text.find('\0') != std::string::npos) return false;
  std::string s = WithoutUnit(text, unit);
  static const char kMinusSign[] = "\xE2\x88\x92";
  for (size_t at = s.find(kMinusSign); at != std::string::npos; at = s.find(kMinusSign, at)) {
    s.replace(at, sizeof kMinusSign - 1, "-");
  }
  std::string::size_type k = s.find('k');
  if (k == std::string::npos) k = s.find('K');
  const bool kilo = k != std::string::npos;
  if (kilo) {
    const std::string before = s.substr(0, k), after = s.substr(k + 1);
    // After a number that has its own point or exponent the k can only
    // multiply; after a whole number, digits after it are its fraction.
    if (after.find_first_not_of("0123456789") != std::string::npos) return false;
    if (!after.empty() && before.find_first_of(".eE") != std::string::npos) return false;
    // "1.2 kHz": the blank before the k goes.
    s = Thousands(Trimmed(after.empty() ? before : before + "." + after));
  }
  double v = 0.0;
  // An exponent can still overflow to infinity ("1e999").
  if (!ScanWholeDoubleC(s.c_str(), &v) || !std::isfinite(v)) return false;
  *value = v;
  return true;
}
