#pragma once

#include <string>

// A data folder of the program's own, made in the temporary folder and set
// as XDG_DATA_HOME while this lives, so the plug-in instances a benchmark
// makes write their folders and presets there and not into the user's;
// removed, with all they wrote, when this goes.
class PrivateDataHome {
 public:
  // prefix: the start of the folder's name ("host_play_bench").
  explicit PrivateDataHome(const std::string& prefix);
  ~PrivateDataHome();
  PrivateDataHome(const PrivateDataHome&) = delete;
  PrivateDataHome& operator=(const PrivateDataHome&) = delete;

  // "" when no folder could be made (XDG_DATA_HOME is then left alone).
  const std::string& Path() const { return mPath; }

 private:
  std::string mPath;
  std::string mSaved;
  bool mHadSaved = false;
};
