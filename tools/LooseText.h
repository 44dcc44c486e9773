#pragma once

#include <string>
#include <vector>

// A typed name or text reduced for a forgiving comparison: surrounding
// blanks dropped, ASCII letters lowered. Callers compare exactly first and
// fall back to this only when the loose match is unique.
inline std::string LooseText(const std::string& text) {
  size_t b = 0, e = text.size();
  while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
  while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
  std::string out = text.substr(b, e - b);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// The index of text among names: an exact match first, else the one loose
// match; -1 when there is none or the loose match is ambiguous.
inline int FindByLooseName(const std::vector<std::string>& names, const std::string& text) {
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i] == text) return static_cast<int>(i);
  }
  const std::string loose = LooseText(text);
  int found = -1;
  for (size_t i = 0; i < names.size() && !loose.empty(); ++i) {
    if (LooseText(names[i]) != loose) continue;
    if (found >= 0) return -1;
    found = static_cast<int>(i);
  }
  return found;
}
