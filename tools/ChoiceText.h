#pragma once

#include <string>
#include <vector>

// "a", "a or b", "a, b or c": the items of a list in a sentence.
std::string Listed(const std::vector<std::string>& items);

// What a typed choice among names (in index order) picks: a whole number
// picks by index, else the name as it stands, else the one name that
// differs only in case and surrounding blanks.
struct NamedChoice {
  int index = -1;         // -1 when nothing matches, or the number is out of range
  bool byNumber = false;  // text was a whole number (names of digits alone are shadowed)
  long long number = 0;
};
NamedChoice FindNamedChoice(const std::vector<std::string>& names, const std::string& text);
