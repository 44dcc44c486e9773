/*
 * Words a list for messages, and resolves a typed choice against a list of names: as a number
 * first, then as a name.
 */
#include "tools/ChoiceText.h"

#include "tools/LooseText.h"
#include "tools/NumberArgument.h"

std::string Listed(const std::vector<std::string>& items) {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) {
    // Each item after the first gets ", " except the last, which gets " or ", so {a, b, c} gives
    // "a, b or c"; a single item gets no separator.
    if (i > 0) out += i + 1 == items.size() ? " or " : ", ";
    out += items[i];
  }
  return out;
}

NamedChoice FindNamedChoice(const std::vector<std::string>& names, const std::string& text) {
  NamedChoice choice;
  // Any whole number counts as one, so one out of range is told as such.
  choice.byNumber = ParseIntegerArgument(text, -(1ll << 40), 1ll << 40, &choice.number);
  if (choice.byNumber) {
    if (choice.number >= 0 && choice.number < static_cast<long long>(names.size())) {
      choice.index = static_cast<int>(choice.number);
    }
    return choice;
  }
  choice.index = FindByLooseName(names, text);
  return choice;
}
