/*
 * Parses a timing program's arguments once, in the constructor, into switch names and (flag,
 * value) pairs kept in the order given. The typed readers then look values up by flag name:
 * Integer and Number allow a flag once through OnlyValue, while Integers, OneOf and Choices read
 * every repeat through ValuesOf. Each reader returns its fallback when the flag is absent, and
 * otherwise throws BenchFlagError with a one-line message that main can pass to RefuseFlags.
 */
#include "bench/BenchFlags.h"

#include <algorithm>
#include <cstdio>

#include "tools/ChoiceText.h"
#include "tools/NumberArgument.h"

namespace {

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

bool Contains(const std::vector<std::string>& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

// Builds the message as FLAG needs TAKES, not "TEXT", for example --os needs a whole number from 1
// to 4, not "x", and always throws instead of returning.
[[noreturn]] void Refuse(const std::string& flag, const std::string& takes, const std::string& text) {
  throw BenchFlagError(flag + " needs " + takes + ", not " + Quoted(text));
}

std::string WholeRange(long long minValue, long long maxValue) {
  return "a whole number from " + std::to_string(minValue) + " to " + std::to_string(maxValue);
}

}  // namespace

BenchFlags::BenchFlags(int argc, const char* const* argv, std::vector<std::string> valueFlags,
                       std::vector<std::string> switches) {
  for (int i = 1; i < argc; ++i) {
    std::string flag = argv[i], value;
    bool hasValue = false;
    // Only a "--" argument is split at its first '=', so "--block=64" gives flag --block and value
    // 64, and "--block=" gives an empty value that still counts as given. Any other argument must
    // match a name whole.
    const size_t eq = flag.find('=');
    if (flag.compare(0, 2, "--") == 0 && eq != std::string::npos) {
      value = flag.substr(eq + 1);
      flag.resize(eq);
      hasValue = true;
    }
    // Switches are checked before value flags, so a name in both lists is treated as a switch.
    if (Contains(switches, flag)) {
      if (hasValue) throw BenchFlagError(flag + " takes no value");
      mSwitches.push_back(flag);
      continue;
    }
    if (!Contains(valueFlags, flag)) {
      std::vector<std::string> known = valueFlags;
      known.insert(known.end(), switches.begin(), switches.end());
      throw BenchFlagError("unknown option " + Quoted(flag) + " (the options are " + Listed(known) + ")");
    }
    // Without '=', the next argument is the value whatever it looks like, so "--block --os" gives
    // --block the value "--os". The ++i stops that argument from being read again as a flag.
    if (!hasValue) {
      if (i + 1 >= argc) throw BenchFlagError(flag + " needs a value");
      value = argv[++i];
    }
    mValues.emplace_back(flag, value);
  }
}

bool BenchFlags::Has(const std::string& flag) const { return Contains(mSwitches, flag); }

std::vector<std::string> BenchFlags::ValuesOf(const std::string& flag) const {
  std::vector<std::string> values;
  for (const auto& [name, value] : mValues) {
    if (name == flag) values.push_back(value);
  }
  return values;
}

std::optional<std::string> BenchFlags::OnlyValue(const std::string& flag) const {
  const std::vector<std::string> values = ValuesOf(flag);
  // Repeats are checked before absence, so a flag given twice throws even when the caller passes a
  // fallback.
  if (values.size() > 1) throw BenchFlagError(flag + " given twice");
  if (values.empty()) return std::nullopt;
  return values[0];
}

int BenchFlags::Integer(const std::string& flag, int minValue, int maxValue, int fallback) const {
  const std::optional<std::string> text = OnlyValue(flag);
  if (!text) return fallback;
  long long value = 0;
  if (!ParseIntegerArgument(*text, minValue, maxValue, &value)) Refuse(flag, WholeRange(minValue, maxValue), *text);
  return static_cast<int>(value);
}

double BenchFlags::Number(const std::string& flag, double minValue, double maxValue, double fallback) const {
  const std::optional<std::string> text = OnlyValue(flag);
  if (!text) return fallback;
  double value = 0.0;
  // The bounds are inclusive and are checked only after a successful parse, so unreadable text and
  // an out-of-range value get the same message.
  if (!ParseNumberArgument(*text, &value) || value < minValue || value > maxValue) {
    Refuse(flag, "a number from " + FormatNumber(minValue) + " to " + FormatNumber(maxValue), *text);
  }
  return value;
}

std::vector<int> BenchFlags::Integers(const std::string& flag, int minValue, int maxValue,
                                      std::vector<int> fallback) const {
  const std::vector<std::string> texts = ValuesOf(flag);
  if (texts.empty()) return fallback;
  std::vector<int> values;
  for (const std::string& text : texts) {
    long long value = 0;
    if (!ParseIntegerArgument(text, minValue, maxValue, &value)) Refuse(flag, WholeRange(minValue, maxValue), text);
    values.push_back(static_cast<int>(value));
  }
  return values;
}

std::vector<int> BenchFlags::OneOf(const std::string& flag, const std::vector<int>& allowed,
                                   std::vector<int> fallback) const {
  const std::vector<std::string> texts = ValuesOf(flag);
  if (texts.empty()) return fallback;
  std::vector<std::string> allowedTexts;
  for (int v : allowed) allowedTexts.push_back(std::to_string(v));
  std::vector<int> values;
  for (const std::string& text : texts) {
    long long value = 0;
    // The parse is bounded by the smallest and largest allowed values, and membership is checked
    // after it. With allowed {1, 2, 4}, "8" fails the parse and "3" passes it but is not in the
    // list; both are refused with the allowed values listed.
    const bool number = ParseIntegerArgument(text, *std::min_element(allowed.begin(), allowed.end()),
                                             *std::max_element(allowed.begin(), allowed.end()), &value);
    if (!number || std::find(allowed.begin(), allowed.end(), value) == allowed.end()) {
      Refuse(flag, Listed(allowedTexts), text);
    }
    values.push_back(static_cast<int>(value));
  }
  return values;
}

std::vector<int> BenchFlags::Choices(const std::string& flag, const std::vector<std::string>& names,
                                     const std::string& what, std::vector<int> fallback) const {
  const std::vector<std::string> texts = ValuesOf(flag);
  if (texts.empty()) return fallback;
  std::vector<int> values;
  for (const std::string& text : texts) {
    // A negative index means the text matched no name and no number. The message then numbers
    // every name from 0.
    const int found = FindNamedChoice(names, text).index;
    if (found < 0) {
      std::vector<std::string> numbered;
      for (size_t i = 0; i < names.size(); ++i) numbered.push_back(std::to_string(i) + " " + Quoted(names[i]));
      Refuse(flag, what + " by name or number (" + Listed(numbered) + ")", text);
    }
    values.push_back(found);
  }
  return values;
}

// Prints "program: message" on standard error and returns 2 for main to pass on as its exit
// status.
int RefuseFlags(const char* program, const BenchFlagError& error) {
  std::fprintf(stderr, "%s: %s\n", program, error.what());
  return 2;
}
