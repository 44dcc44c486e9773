/*
 * Finds where the user default preset lives and tests it with the plug-in's own reader and preset
 * check. When that file would be left unused, it prints one warning per run on standard error.
 */
#include "tools/UserDefaultPreset.h"

#include <cstdio>

#include "framework/PresetFileBytes.h"
#include "framework/PresetXML.h"
#include "platform/foundation/SearchPaths.h"

namespace {

// The texts the plug-in checks a preset file against.
constexpr const char* kVendor = "Kestrelbay";
constexpr const char* kProduct = "Brimlow";

}  // namespace

std::string UserDefaultPresetPath() {
  const std::vector<std::string> folders =
      NSSearchPathForDirectoriesInDomains(NSApplicationSupportDirectory, NSUserDomainMask, true);
  // With no data folder the path is "". UserDefaultPresetProblem then returns "", so no warning is
  // printed.
  if (folders.empty()) return "";
  return folders.front() + "/Brimlow/RTAS/default.tps";
}

std::string UserDefaultPresetProblem() {
  const std::string path = UserDefaultPresetPath();
  if (path.empty()) return "";
  // The plug-in's own reader and check, so the reason is the plug-in's.
  const PresetFileBytes file = ReadPresetFileBytes(path.c_str());
  // Any read result other than kRead takes its wording from PresetFileBytes.
  if (file.result != PresetFileBytes::Result::kRead) return file.Problem();
  PresetXML doc;
  if (!doc.ParseFileBytes(file.bytes) || !doc.Check(kVendor, kProduct)) return "not a Brimlow preset, or damaged";
  return "";
}

void WarnOfIgnoredUserDefault(const char* program) {
  // The flag is set before the check, so later calls print nothing even when the first call found
  // no problem.
  static bool warned = false;
  if (warned) return;
  warned = true;
  const std::string problem = UserDefaultPresetProblem();
  if (problem.empty()) return;
  std::fprintf(stderr, "%s: warning: the user default preset %s is ignored (%s)\n", program,
               UserDefaultPresetPath().c_str(), problem.c_str());
}
