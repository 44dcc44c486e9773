/*
 * Turns a command-line "NAME=VALUE" setting into a parameter index and a value.
 * ResolveParamSetting splits the text, FindParamByName matches the name loosely against each
 * parameter's host name, and ParseParamValue reads the value. ParseParamValue tries the
 * parameter's own display-text mapping first, then a loose match on its display texts, then a
 * typed number checked against range and type. Each failure throws CommandError naming the
 * parameter and what it takes.
 */
#include "tools/ParamSetting.h"

#include <cmath>
#include <vector>

#include "framework/IPlugBase.h"
#include "framework/TypedNumber.h"
#include "tools/CommandError.h"
#include "tools/LooseText.h"
#include "tools/NumberArgument.h"

namespace {

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// What a parameter takes, for the error message.
std::string Accepts(const IParam& param) {
  // The range always comes first; display texts are appended only when the parameter has some.
  std::string out = FormatNumber(param.GetMin()) + " to " + FormatNumber(param.GetMax());
  const int n = param.GetNDisplayTexts();
  if (n > 0) {
    out += " or one of ";
    for (int i = 0; i < n; ++i) {
      if (i > 0) out += ", ";
      out += Quoted(param.GetDisplayTextAtIdx(i));
    }
  }
  return out;
}

}  // namespace

int FindParamByName(const IPlugBase& plug, const std::string& name) {
  // An empty name matches nothing rather than reaching the loose search.
  if (name.empty()) return -1;
  std::vector<std::string> names;
  // Names are collected in index order, so the position FindByLooseName returns is the parameter's
  // index.
  for (int i = 0; i < plug.NParams(); ++i) names.push_back(plug.GetParam(i)->GetNameForHost());
  return FindByLooseName(names, name);
}

double ParseParamValue(const IParam& param, const std::string& text) {
  const std::string name = param.GetNameForHost();
  int mapped = 0;
  // An exact mapping wins before any loose comparison is tried.
  if (param.MapDisplayText(text.c_str(), &mapped)) return mapped;
  const std::string loose = LooseText(text);
  int matches = 0;
  for (int i = 0; i < param.GetNDisplayTexts(); ++i) {
    int value = 0;
    const char* display = param.GetDisplayTextAtIdx(i, &value);
    if (LooseText(display) == loose) {
      mapped = value;
      ++matches;
    }
  }
  // Only a single loose match is taken: two display texts that compare alike loosely are
  // ambiguous, and the text falls through to being read as a number.
  if (matches == 1) return mapped;

  double value = 0.0;
  // Read as the editor reads a value typed into its field.
  if (!ReadTypedNumber(text, param.GetLabelForHost(), &value)) {
    throw CommandError(name + ": " + Quoted(text) + " is not a value of this parameter (it takes " +
                       Accepts(param) + ")");
  }
  // Both ends are inclusive, so the minimum and maximum themselves are accepted.
  if (value < param.GetMin() || value > param.GetMax()) {
    throw CommandError(name + ": " + FormatNumber(value) + " is out of range (it takes " + Accepts(param) + ")");
  }
  // Parameters other than doubles need whole numbers: "2.5" is refused even inside the range,
  // while "2.0" is taken.
  if (param.Type() != IParam::kTypeDouble && value != std::floor(value)) {
    throw CommandError(name + ": " + FormatNumber(value) + " is not a whole number (it takes " + Accepts(param) +
                       ")");
  }
  return value;
}

ParamSetting ResolveParamSetting(const IPlugBase& plug, const std::string& text) {
  const size_t eq = text.find('=');
  // Only the first '=' splits, so "Mix=a=b" gives the name "Mix" and the value "a=b"; '=' at
  // position 0 means an empty name.
  if (eq == std::string::npos || eq == 0) throw CommandError("--set needs NAME=VALUE, not " + Quoted(text));
  const std::string name = text.substr(0, eq);
  ParamSetting setting;
  setting.paramIdx = FindParamByName(plug, name);
  if (setting.paramIdx < 0) throw CommandError("unknown parameter " + Quoted(name) + " (see brimlow params)");
  setting.value = ParseParamValue(*plug.GetParam(setting.paramIdx), text.substr(eq + 1));
  return setting;
}
