/*
 * Makes a uniquely named folder in the temporary folder with mkdtemp and points XDG_DATA_HOME at
 * it, saving any earlier value. The destructor puts back or unsets that variable and then deletes
 * the folder tree.
 */
#include "bench/PrivateDataHome.h"

#include <stdlib.h>

#include <filesystem>
#include <system_error>

PrivateDataHome::PrivateDataHome(const std::string& prefix) {
  std::error_code error;
  std::string pattern = (std::filesystem::temp_directory_path(error) / (prefix + ".XXXXXX")).string();
  // On failure mPath stays empty, so the destructor touches neither the variable nor any folder.
  if (error || !mkdtemp(pattern.data())) return;
  mPath = pattern;
  const char* saved = getenv("XDG_DATA_HOME");
  mHadSaved = saved != nullptr;
  if (saved) mSaved = saved;
  setenv("XDG_DATA_HOME", mPath.c_str(), 1);
}

PrivateDataHome::~PrivateDataHome() {
  if (mPath.empty()) return;
  if (mHadSaved) setenv("XDG_DATA_HOME", mSaved.c_str(), 1);
  else unsetenv("XDG_DATA_HOME");
  std::error_code ignored;
  std::filesystem::remove_all(mPath, ignored);
}
