#include "framework/NumberText.h"

#include <charconv>
#include <clocale>
#include <cstdlib>
#include <locale.h>


int PrintFixedC(double value, char* buf, int bufSize) {
  if (!buf || bufSize < 1) return -1;
  // to_chars with a precision is printf in the C locale by definition, and
  // reads no global state, so it is safe on any thread.
  const std::to_chars_result r = std::to_chars(buf, buf + bufSize - 1, value, std::chars_format::fixed, 6);
  if (r.ec != std::errc()) {
    buf[0] = 0;
    return -1;
  }
  *r.ptr = 0;
  return static_cast<int>(r.ptr - buf);
}

int PrintExactC(double value, char* buf, int bufSize) {
  const int length = PrintFixedC(value, buf, bufSize);
  if (length < 0) return -1;
  double back = 0.0;
  const std::from_chars_result read = std::from_chars(buf, buf + length, back);
  if (read.ec == std::errc() && read.ptr == buf + length && back == value) return length;
  // Without a precision, to_chars gives the shortest text that reads back
  // as value, here in fixed notation.
  const std::to_chars_result r = std::to_chars(buf, buf + bufSize - 1, value, std::chars_format::fixed);
  if (r.ec != std::errc()) {
    buf[0] = 0;
    return -1;
  }
  *r.ptr = 0;
  return static_cast<int>(r.ptr - buf);
}

namespace {

locale_t CLocale() {
  // Made once and never freed: it outlives every reader.
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c;
}

}  // namespace

bool ScanDoubleC(const char* text, double* value) {
  if (!text || !value) return false;
  const locale_t c = CLocale();
  if (!c) return false;
  char* end = nullptr;
  // strtod_l accepts what "%lf" accepts (blanks, sign, decimals, exponent,
  // hexadecimal, inf, nan) but under the given locale, not the process's.
  const double v = strtod_l(text, &end, c);
  if (end == text) return false;
  *value = v;
  return true;
}

const char* DecimalNumberEnd(const char* text, bool fraction) {
  const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  const char* i = text;
  if (*i == '+' || *i == '-') ++i;
  int digits = 0;
  for (; isDigit(*i); ++i) ++digits;
  if (fraction && *i == '.') {
    for (++i; isDigit(*i); ++i) ++digits;
  }
  if (digits == 0) return nullptr;
  if (!fraction || (*i != 'e' && *i != 'E')) return i;
  const char* exponent = i + 1;
  if (*exponent == '+' || *exponent == '-') ++exponent;
  if (!isDigit(*exponent)) return nullptr;
  while (isDigit(*exponent)) ++exponent;
  return exponent;
}

bool ScanWholeDoubleC(const char* text, double* value) {
  if (!text || !value) return false;
  const char* begin = text;
  while (*begin == ' ' || *begin == '\t') ++begin;
  // Only a decimal number: strtod alone would also take a hexadecimal
  // number, an infinity or a NaN.
  const char* end = DecimalNumberEnd(begin, true);
  if (!end) return false;
  for (const char* rest = end; *rest; ++rest) {
    if (*rest != ' ' && *rest != '\t') return false;
  }
  const locale_t c = CLocale();
  if (!c) return false;
  char* stop = nullptr;
  const double v = strtod_l(begin, &stop, c);
  if (stop != end) return false;
  *value = v;
  return true;
}
