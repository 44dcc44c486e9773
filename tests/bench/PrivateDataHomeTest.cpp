#include "bench/PrivateDataHome.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "plugin/controller/Brimlow.h"

namespace {

// A benchmark's plug-in instances write their data folders (Brimlow/RTAS)
// into its private folder, which goes with all of it when the run ends:
// nothing is left in the temporary folder, and the user's XDG_DATA_HOME
// is back as it was.
TEST(PrivateDataHome, TakesWhatThePlugInWroteWithIt) {
  setenv("XDG_DATA_HOME", "/the/users/data", 1);
  std::string path;
  {
    const PrivateDataHome home("private_data_home_test");
    path = home.Path();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(std::string(getenv("XDG_DATA_HOME")), path);
    std::unique_ptr<Brimlow> plug(MakePlug());
    EXPECT_TRUE(std::filesystem::is_directory(path + "/Brimlow/RTAS"));
  }
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(std::string(getenv("XDG_DATA_HOME")), "/the/users/data");
  unsetenv("XDG_DATA_HOME");
}

}  // namespace
