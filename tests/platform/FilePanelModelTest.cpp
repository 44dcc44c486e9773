/*
 * Checks the file panel's model with no display: what it lists, what Return and double clicks do
 * when saving or opening, how arrows move the selection and caret, the name-length limit, the
 * starting folder and path normalisation. The PanelFolder fixture fills a scratch folder with
 * mixed-case presets, another file, hidden entries and subfolders. Request aims a PanelRequest at
 * that folder. Type feeds text as single key presses, and Names renders the listing for
 * comparison. Each test builds a fresh FilePanelModel and drives it only through its public calls,
 * so no state is shared between tests.
 */
#include "platform/windowserver/FilePanelModel.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/ScratchFolder.h"

namespace {

using platform::FilePanelModel;
using platform::PanelRequest;

// A folder as a user's might be: presets, other files, hidden ones and
// folders, their names in mixed case.
class PanelFolder : public ::testing::Test {
 protected:
  PanelFolder() {
    // "upper.TPS" shows up only when no types are asked for, so extensions are matched
    // case-sensitively; ".hidden.tps" never appears in any listing.
    for (const char* name : {"a.tps", "B.tps", "c.wav", ".hidden.tps", "upper.TPS"}) folder.Write(name, {1});
    for (const char* name : {"sub", "Zed", ".git"}) mkdir(folder.PathOf(name).c_str(), 0700);
    // Written after the loop above has made "sub", which it needs to exist.
    folder.Write("sub/inner.tps", {1});
  }

  // An empty types vector means any file is allowed, as the third listing expects.
  PanelRequest Request(bool save, std::vector<std::string> types = {"tps"}) const {
    PanelRequest r;
    r.save = save;
    r.folder = folder.Path();
    r.types = std::move(types);
    return r;
  }

  static std::vector<std::string> Names(const FilePanelModel& m) {
    std::vector<std::string> names;
    // A trailing "/" marks folders, so "../" and "sub/" can be told from files in the expected
    // vectors.
    for (const platform::FolderEntry& e : m.Entries()) names.push_back(e.name + (e.folder ? "/" : ""));
    return names;
  }

  static void Type(FilePanelModel& m, const std::string& text) {
    // One Insert per byte, like single key presses; UTF-8 text goes through Insert whole instead
    // (see the length and caret tests), since this would split it.
    for (char c : text) m.Insert(std::string(1, c));
  }

  ScratchFolder folder;
};

// "sub" comes before "Zed" and "a.tps" before "B.tps", although byte order would put the capitals
// first, so the sort ignores case.
TEST_F(PanelFolder, ListsFoldersThenTheAllowedFilesWithTheirExactExtensionHiddenOnesLeftOut) {
  EXPECT_EQ(Names(FilePanelModel(Request(false))),
            (std::vector<std::string>{"../", "sub/", "Zed/", "a.tps", "B.tps"}));
  EXPECT_EQ(Names(FilePanelModel(Request(false, {"tps", "wav"}))),
            (std::vector<std::string>{"../", "sub/", "Zed/", "a.tps", "B.tps", "c.wav"}));
  // No types: every file.
  EXPECT_EQ(Names(FilePanelModel(Request(false, {}))),
            (std::vector<std::string>{"../", "sub/", "Zed/", "a.tps", "B.tps", "c.wav", "upper.TPS"}));
}

struct AcceptCase {
  bool save;
  const char* typed;
  FilePanelModel::Outcome outcome;
  // The empty-string convention lets one table describe both outcomes that choose a path and ones
  // that don't.
  const char* path;    // relative to the scratch folder; "" when there is none
  const char* folder;  // where the panel is afterwards, relative to it
};

class PanelAccepts : public PanelFolder, public ::testing::WithParamInterface<AcceptCase> {};

TEST_P(PanelAccepts, ReturnTakesAFileOfAnAllowedTypeOrEntersAFolder) {
  const AcceptCase c = GetParam();
  FilePanelModel m(Request(c.save));
  Type(m, c.typed);
  std::string path;
  EXPECT_EQ(m.Accept(&path), c.outcome) << c.typed;
  EXPECT_EQ(path, *c.path ? folder.PathOf(c.path) : std::string()) << c.typed;
  // An empty folder field means the panel is still in the scratch folder itself.
  EXPECT_EQ(m.Folder(), *c.folder ? folder.PathOf(c.folder) : folder.Path()) << c.typed;
  // Whatever is refused says why.
  EXPECT_EQ(m.StatusText().empty(), c.outcome != FilePanelModel::kStay || std::string(c.folder) != "") << c.typed;
}

// Saving appends ".tps" unless the name already ends in exactly ".tps", so "mix.TPS" becomes
// "mix.TPS.tps". "a" hits the existing a.tps and asks to replace it. Opening "B" finds B.tps by
// adding the extension, but "upper.TPS" is refused.
INSTANTIATE_TEST_SUITE_P(
    Table, PanelAccepts,
    ::testing::Values(
        // Saving: the extension added when missing, exactly as the reader wants it.
        AcceptCase{true, "mix", FilePanelModel::kChosen, "mix.tps", ""},
        AcceptCase{true, "mix.tps", FilePanelModel::kChosen, "mix.tps", ""},
        AcceptCase{true, "mix.TPS", FilePanelModel::kChosen, "mix.TPS.tps", ""},
        AcceptCase{true, "mix.wav", FilePanelModel::kChosen, "mix.wav.tps", ""},
        AcceptCase{true, ".tps", FilePanelModel::kChosen, ".tps.tps", ""},
        AcceptCase{true, "sub/x", FilePanelModel::kChosen, "sub/x.tps", ""},
        AcceptCase{true, "sub/../y", FilePanelModel::kChosen, "y.tps", ""},
        AcceptCase{true, "a", FilePanelModel::kConfirmReplace, "a.tps", ""},
        AcceptCase{true, "sub", FilePanelModel::kStay, "", "sub"},
        AcceptCase{true, "", FilePanelModel::kStay, "", ""},
        AcceptCase{true, "none/x", FilePanelModel::kStay, "", ""},
        AcceptCase{true, "x/", FilePanelModel::kStay, "", ""},
        // Opening: only an existing file of an allowed type.
        AcceptCase{false, "a.tps", FilePanelModel::kChosen, "a.tps", ""},
        AcceptCase{false, "B", FilePanelModel::kChosen, "B.tps", ""},
        AcceptCase{false, "sub/inner.tps", FilePanelModel::kChosen, "sub/inner.tps", ""},
        AcceptCase{false, "c.wav", FilePanelModel::kStay, "", ""},
        AcceptCase{false, "upper.TPS", FilePanelModel::kStay, "", ""},
        AcceptCase{false, "missing.tps", FilePanelModel::kStay, "", ""},
        AcceptCase{false, "", FilePanelModel::kStay, "", ""},
        AcceptCase{false, "Zed", FilePanelModel::kStay, "", "Zed"}));

// Here the file that "odd" would become, odd.tps, is a folder, so the save is refused with a
// reason rather than offered for replacement.
TEST_F(PanelFolder, SaveOverAFolderNamedLikeTheFileIsRefused) {
  mkdir(folder.PathOf("odd.tps").c_str(), 0700);
  FilePanelModel m(Request(true));
  Type(m, "odd");
  std::string path;
  EXPECT_EQ(m.Accept(&path), FilePanelModel::kStay);
  EXPECT_TRUE(path.empty());
  EXPECT_FALSE(m.StatusText().empty());
}

// The listing is "..", sub, Zed, a.tps, B.tps. Ten downs stop at index 4, two ups reach Zed at 2,
// one more reaches sub, and Return enters it.
TEST_F(PanelFolder, ClicksAndArrowsWalkTheListAndTheFoldersUpAndDown) {
  FilePanelModel m(Request(false));
  std::string path;
  // Down from nothing selects the first entry; the list's end holds.
  for (int i = 0; i < 10; ++i) m.MoveSelection(1);
  // Selected is cast before indexing because it is a signed index; the typing test below checks it
  // is non-negative first.
  EXPECT_EQ(m.Entries()[static_cast<size_t>(m.Selected())].name, "B.tps");
  EXPECT_EQ(m.Name(), "B.tps");
  m.MoveSelection(-2);
  EXPECT_EQ(m.Entries()[static_cast<size_t>(m.Selected())].name, "Zed");
  // On opening, a folder clears the name so that Return goes into it.
  EXPECT_EQ(m.Name(), "");
  m.MoveSelection(-1);
  EXPECT_EQ(m.Accept(&path), FilePanelModel::kStay);
  EXPECT_EQ(m.Folder(), folder.PathOf("sub"));
  ASSERT_EQ(Names(m), (std::vector<std::string>{"../", "inner.tps"}));
  // A double click on a file takes it.
  EXPECT_EQ(m.Activate(1, &path), FilePanelModel::kChosen);
  EXPECT_EQ(path, folder.PathOf("sub/inner.tps"));
  // Up again: the folder left is the one selected.
  EXPECT_EQ(m.Activate(0, &path), FilePanelModel::kStay);
  EXPECT_EQ(m.Folder(), folder.Path());
  EXPECT_EQ(m.Entries()[static_cast<size_t>(m.Selected())].name, "sub");
}

// While saving, selecting a folder leaves the typed name alone. Activate(1) enters sub, and Accept
// then saves "take 2.tps" inside it.
TEST_F(PanelFolder, SavingKeepsTheTypedNameWhileBrowsing) {
  FilePanelModel m(Request(true));
  Type(m, "take 2");
  std::string path;
  m.Select(1);  // "sub"
  EXPECT_EQ(m.Name(), "take 2");
  EXPECT_EQ(m.Activate(1, &path), FilePanelModel::kStay);
  EXPECT_EQ(m.Accept(&path), FilePanelModel::kChosen);
  EXPECT_EQ(path, folder.PathOf("sub/take 2.tps"));
}

// A name is taken up to the longest the folder's file system holds, the
// extension added counted; one byte more is refused with the alert that
// says why, the name kept for mending.
TEST_F(PanelFolder, ANameLongerThanTheFileSystemTakesIsRefused) {
  // The limit is read from the file system, and the byte counts below assume 255.
  ASSERT_EQ(pathconf(folder.Path().c_str(), _PC_NAME_MAX), 255);
  std::string path;
  FilePanelModel fits(Request(true));
  const std::string longest = std::string(249, 'a') + "\xC3\xA9";  // 251 bytes, 255 with ".tps"
  fits.Insert(longest);
  EXPECT_EQ(fits.Accept(&path), FilePanelModel::kChosen);
  EXPECT_EQ(path, folder.PathOf(longest + ".tps"));

  FilePanelModel over(Request(true));
  // One more byte makes 256 with the extension, the figure the alert quotes.
  over.Insert(longest + "b");
  EXPECT_EQ(over.Accept(&path), FilePanelModel::kRefused);
  EXPECT_EQ(over.Refusal().header, "The name is too long.");
  EXPECT_NE(over.Refusal().message.find("at most 255 bytes"), std::string::npos) << over.Refusal().message;
  EXPECT_NE(over.Refusal().message.find("is 256."), std::string::npos) << over.Refusal().message;
  EXPECT_EQ(over.StatusText(), "The name is too long.");
  // The refused name stays for editing; one Backspace brings it back to 255 bytes, which is taken.
  EXPECT_EQ(over.Name(), longest + "b");
  over.Backspace();
  EXPECT_EQ(over.Accept(&path), FilePanelModel::kChosen);
}

TEST_F(PanelFolder, TheNameIsEditedAtTheCaretACharacterAtATime) {
  FilePanelModel m(Request(true));
  Type(m, "ab");
  // Caret moves from 2 to 1, so the X lands between the letters; DeleteForward then removes the
  // "b".
  m.MoveCaret(-1);
  m.Insert("X");
  EXPECT_EQ(m.Name(), "aXb");
  m.DeleteForward();
  EXPECT_EQ(m.Name(), "aX");
  // A character of several bytes goes whole.
  m.CaretToEnd();
  m.Insert("\xC3\xA9");
  m.MoveCaret(-1);
  // The caret counts bytes: from 4 after the two-byte letter, one step left lands on 2, skipping
  // the whole character.
  EXPECT_EQ(m.Caret(), 2u);
  m.CaretToEnd();
  m.Backspace();
  EXPECT_EQ(m.Name(), "aX");
  m.CaretToStart();
  // Backspace at the start changes nothing.
  m.Backspace();
  EXPECT_EQ(m.Name(), "aX");
  // Typing a listed name selects it.
  FilePanelModel open(Request(false));
  Type(open, "a.tps");
  ASSERT_GE(open.Selected(), 0);
  EXPECT_EQ(open.Entries()[static_cast<size_t>(open.Selected())].name, "a.tps");
}

// sub/gone/deeper does not exist, so the panel walks up to sub; only the last component of the
// request's file is used as the name.
TEST_F(PanelFolder, StartsInTheNearestFolderThatExistsWithTheRequestsFileName) {
  PanelRequest r = Request(true);
  r.folder = folder.PathOf("sub/gone/deeper/");
  r.file = "/elsewhere/start.tps";
  FilePanelModel m(r);
  EXPECT_EQ(m.Folder(), folder.PathOf("sub"));
  EXPECT_EQ(m.Name(), "start.tps");

  // "~" is the home folder.
  const char* before = std::getenv("HOME");
  // Copied before setenv, which may invalidate the string getenv returned.
  const std::string saved = before ? before : "";
  setenv("HOME", folder.Path().c_str(), 1);
  r.folder = "~/Zed";
  EXPECT_EQ(FilePanelModel(r).Folder(), folder.PathOf("Zed"));
  // Restores HOME, or removes it if it was unset, so later tests see the environment as it was.
  if (before) {
    setenv("HOME", saved.c_str(), 1);
  } else {
    unsetenv("HOME");
  }
}

struct PathCase {
  const char* path;
  const char* base;
  const char* normalised;
};

class PathsNormalise : public ::testing::TestWithParam<PathCase> {};

TEST_P(PathsNormalise, DotsAndSlashesFoldAway) {
  const PathCase c = GetParam();
  EXPECT_EQ(platform::NormalisePath(c.path, c.base), c.normalised);
}

// Relative paths join the base, "//" and "." collapse, ".." above the root stays at "/" (e.g.
// "../../../x" from "/a" is "/x"), a trailing slash is dropped, and an empty path yields the base.
INSTANTIATE_TEST_SUITE_P(Table, PathsNormalise,
                         ::testing::Values(PathCase{"x", "/a/b", "/a/b/x"}, PathCase{"../x", "/a/b", "/a/x"},
                                           PathCase{"../../../x", "/a", "/x"}, PathCase{"/p//q/./r/", "/a", "/p/q/r"},
                                           PathCase{"..", "/", "/"}, PathCase{"", "/a/b", "/a/b"}));

}  // namespace
