// The user default preset as both programs meet it: a file that is not a
// regular file, or too large, or no preset, leaves the defaults and is
// named once on standard error; a good one is taken without a word.
#include "tools/UserDefaultPreset.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "plugin/controller/Brimlow.h"
#include "tests/ProgramRun.h"
#include "tests/ScratchFolder.h"
#include "tools/HostSession.h"

namespace {

// Far longer than these runs take: a deadline, not a measurement.
constexpr double kDeadlineSeconds = 30.0;

const char* const kGoodPreset =
    "<?xml version=\"1.0\" ?>\n<PresetXMLTree version=\"1\">\n"
    "    <PluginVendor>Kestrelbay</PluginVendor>\n    <PluginName>Brimlow</PluginName>\n"
    "    <PluginVersion>3.2.3</PluginVersion>\n    <Preset name=\"Mine\">\n        <Parameter>\n"
    "            <Param name=\"Gain 1\" val=\"5.000000\" />\n        </Parameter>\n    </Preset>\n"
    "</PresetXMLTree>\n";

bool WriteText(const std::string& path, const std::string& text) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  return std::fclose(f) == 0 && ok;
}

// XDG_DATA_HOME points the program at `dataHome`; a run still going at the
// deadline is killed and reported as not ended.
ProgramEnd RunWithDataHome(const std::string& program, const std::vector<std::string>& args, const std::string& dataHome) {
  ScratchFolder capture;
  const char* old = std::getenv("XDG_DATA_HOME");
  const std::string saved = old ? old : "";
  setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
  const pid_t pid = SpawnProgram(program, args, capture.Path(), capture.PathOf("stdout"), capture.PathOf("stderr"));
  if (old) setenv("XDG_DATA_HOME", saved.c_str(), 1);
  else unsetenv("XDG_DATA_HOME");
  if (pid <= 0) return {};
  return WaitForProgram(pid, capture, kDeadlineSeconds);
}

enum class Kind { kFifo, kLinkToZero, kTooLarge, kNotAPreset, kFolder };

struct IgnoredCase {
  const char* name;
  Kind kind;
  const char* why;
};

void PrintTo(const IgnoredCase& c, std::ostream* os) { *os << c.name; }

class IgnoredUserDefault : public ::testing::TestWithParam<IgnoredCase> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(mHome.Ok());
    std::filesystem::create_directories(RtasFolder());
  }
  std::string RtasFolder() const { return mHome.PathOf("Brimlow/RTAS"); }
  std::string DefaultPath() const { return RtasFolder() + "/default.tps"; }
  void Make(Kind kind) const {
    const std::string path = DefaultPath();
    switch (kind) {
      case Kind::kFifo: ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); break;
      case Kind::kLinkToZero: ASSERT_EQ(symlink("/dev/zero", path.c_str()), 0); break;
      case Kind::kTooLarge: {
        // A good preset, padded past the cap with a comment.
        std::string text = kGoodPreset;
        text += "<!--" + std::string(kMaxBytes, ' ') + "-->\n";
        ASSERT_TRUE(WriteText(path, text));
        break;
      }
      case Kind::kNotAPreset: ASSERT_TRUE(WriteText(path, "<PresetXMLTree><oops")); break;
      case Kind::kFolder: ASSERT_TRUE(std::filesystem::create_directory(path)); break;
    }
  }
  static constexpr size_t kMaxBytes = size_t{1} << 20;
  ScratchFolder mHome;
  ScratchFolder mEmptyHome;
};

// Each program makes the plug-in at once, ends as it would with no user
// default (the same output, the defaults in force) and says why on one line.
TEST_P(IgnoredUserDefault, LeavesTheDefaultsAndSaysWhyOnce) {
  const IgnoredCase& c = GetParam();
  Make(c.kind);
  struct Program {
    const char* name;
    std::string path;
    std::vector<std::string> args;
  };
  for (const Program& p : {Program{"brimlow", BRIMLOW_PROGRAM, {"params"}},
                           Program{"brimlow", BRIMLOW_PROGRAM, {"presets"}},
                           Program{"brimlow-host", BRIMLOW_HOST_PROGRAM, {"--list-controls"}}}) {
    const ProgramEnd plain = RunWithDataHome(p.path, p.args, mEmptyHome.Path());
    ASSERT_TRUE(plain.ended && plain.ExitCode() == 0) << plain.err;
    const ProgramEnd r = RunWithDataHome(p.path, p.args, mHome.Path());
    ASSERT_TRUE(r.ended) << p.name << " " << p.args[0] << ": still running at the deadline";
    EXPECT_EQ(r.ExitCode(), 0) << r.err;
    EXPECT_TRUE(r.out == plain.out) << p.name << " " << p.args[0];
    EXPECT_EQ(r.err, std::string(p.name) + ": warning: the user default preset " + DefaultPath() + " is ignored (" +
                         c.why + ")\n");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, IgnoredUserDefault,
    ::testing::Values(IgnoredCase{"Fifo", Kind::kFifo, "a FIFO, not a regular file"},
                      IgnoredCase{"LinkToDevZero", Kind::kLinkToZero, "a character device, not a regular file"},
                      IgnoredCase{"TooLarge", Kind::kTooLarge, "larger than 1 MiB"},
                      IgnoredCase{"NotAPreset", Kind::kNotAPreset, "not a Brimlow preset, or damaged"},
                      IgnoredCase{"Folder", Kind::kFolder, "a folder, not a regular file"}),
    [](const ::testing::TestParamInfo<IgnoredCase>& info) { return std::string(info.param.name); });

// A good user default is taken without a word, by the program (the value
// it sets shows in the controls) and by the check.
TEST(UserDefaultPreset, GoodFileIsTakenSilently) {
  ScratchFolder home;
  std::filesystem::create_directories(home.PathOf("Brimlow/RTAS"));
  ASSERT_TRUE(WriteText(home.PathOf("Brimlow/RTAS/default.tps"), kGoodPreset));
  const ProgramEnd r = RunWithDataHome(BRIMLOW_HOST_PROGRAM, {"--list-controls"}, home.Path());
  ASSERT_TRUE(r.ended && r.ExitCode() == 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_NE(r.out.find("\tGain 1\tcontinuous 9601\t5.0\n"), std::string::npos) << r.out;
}

// The path the programs name is the one the plug-in reads.
TEST(UserDefaultPreset, PathIsThePlugInsOwn) {
  ScratchFolder home;
  const char* old = std::getenv("XDG_DATA_HOME");
  const std::string saved = old ? old : "";
  setenv("XDG_DATA_HOME", home.Path().c_str(), 1);
  {
    HostSession session;
    EXPECT_EQ(UserDefaultPresetPath(), std::string(session.Instance().HostFormatPath().Get()) + "default.tps");
    EXPECT_EQ(UserDefaultPresetProblem(), "");
  }
  if (old) setenv("XDG_DATA_HOME", saved.c_str(), 1);
  else unsetenv("XDG_DATA_HOME");
}

}  // namespace
