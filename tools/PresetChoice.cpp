#include "tools/PresetChoice.h"

#include "tools/CommandError.h"
#include "tools/ChoiceText.h"

int FindPreset(const std::vector<std::string>& names, const std::string& text) {
  if (names.empty()) throw CommandError("the plug-in has no presets");
  // A name made of digits alone would be shadowed; no preset is named so.
  const NamedChoice choice = FindNamedChoice(names, text);
  if (choice.byNumber && choice.index < 0) {
    throw CommandError("no preset number " + std::to_string(choice.number) + " (the presets are 0 to " +
                       std::to_string(names.size() - 1) + ")");
  }
  if (choice.index < 0) throw CommandError("unknown preset \"" + text + "\" (see brimlow presets)");
  return choice.index;
}
