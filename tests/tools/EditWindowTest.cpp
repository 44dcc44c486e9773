// `brimlow edit` on a real X display, driven as a user would: a band handle
// dragged with the mouse, a value typed into its field, the window closed
// (by the window manager's request, destroyed, its client killed, its
// display gone), the state it saved read back.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <filesystem>
#include <initializer_list>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "plugin/controller/Brimlow.h"
#include "plugin/engine/ParamIndex.h"
#include "tests/ScratchFolder.h"
#include "tests/tools/AudioFiles.h"
#include "tools/HostSession.h"

// Last: Xlib's macros would clash with the names above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <sys/stat.h>

#include "tests/X11ClientResources.h"
#include "tests/X11TestSupport.h"
#include "tests/support/OwnXServer.h"
#include "tests/tools/EditX11Session.h"

extern char** environ;

namespace {

using namespace edittest;

// Opened once by main, for the whole run.
Display* gDisplay = nullptr;

// The XTest extension, with which the cases type and click as a user would.
bool HasXTest(Display* d) {
  int event = 0, error = 0, major = 0, minor = 0;
  return XTestQueryExtension(d, &event, &error, &major, &minor);
}

// A case under the window manager of its parameter, with XTest; skipped
// where that manager is not to be had.
class UnderManagerWithXTest : public ::testing::TestWithParam<Manager> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(HasXTest(gDisplay));
    mManager = std::make_unique<TestWindowManager>(gDisplay, GetParam(), mFolder);
    if (!mManager->Ready()) GTEST_SKIP() << "twm is not installed (or did not start)";
  }

  ScratchFolder mFolder;
  std::unique_ptr<TestWindowManager> mManager;
};


TEST(EditWindow, ADraggedBandHandleIsInTheSavedState) {
  Display* d = gDisplay;
  ScratchFolder folder;
  const std::string state = folder.PathOf("s.state");
  EditRun run(folder, {"--state-out", state, "--set", "Active 1=on", "--set", "Freq 1=1000"});
  ASSERT_TRUE(run.Started());
  const Window editor = WaitForEditor(d, run);
  ASSERT_NE(editor, 0u) << run.Output();

  const int x0 = XOfFrequency(1000.0), y = YOfGain(0.0), x1 = x0 + 110;
  Send(d, editor, ButtonPress, x0, y, 0);
  Pause(50);
  for (int x = x0 + 10; x <= x1; x += 10) {
    Send(d, editor, MotionNotify, x, y, Button1Mask);
    Pause(20);
  }
  Send(d, editor, ButtonRelease, x1, y, Button1Mask);
  Pause(200);
  AskToClose(d, editor);

  ASSERT_TRUE(run.WaitForExit()) << run.Output();
  ASSERT_TRUE(run.ExitedWithZero()) << run.Output();
  Restored restored(state);
  ASSERT_TRUE(restored.found);
  // Where the mouse let go, to within a few pixels of the axis.
  const double hz = restored.Band(0, kBandFreq);
  EXPECT_GT(hz, FrequencyOfX(x1 - 4)) << run.Output();
  EXPECT_LT(hz, FrequencyOfX(x1 + 4)) << run.Output();
  EXPECT_EQ(restored.Band(0, kBandActive), 1.0);
}

// The value field the editor shows over a readout: a 60 x 22 popup on the
// root, where it stands; false while there is none.
bool ValueFieldShown(Display* d, int* x = nullptr, int* y = nullptr) {
  for (const ShownPopup& popup : ShownPopups(d)) {
    if (popup.attributes.width != 60 || popup.attributes.height != 22) continue;
    if (x) *x = popup.attributes.x;
    if (y) *y = popup.attributes.y;
    return true;
  }
  return false;
}

// Once a value field shows, keys typed are its own (the editor takes the
// keyboard for it as it opens); false until then, or after a minute.
bool WaitForValueField(Display* d, int* x = nullptr, int* y = nullptr) {
  return WaitUntil([&] { return ValueFieldShown(d, x, y); });
}

// A right-click at the point of the editor's window (the pointer moved
// there, on the root at rootX, rootY), as a user opens a value field;
// false unless the field opens.
bool RightClick(Display* d, Window editor, int x, int y, int* rootX, int* rootY) {
  Window child = 0;
  XTranslateCoordinates(d, editor, DefaultRootWindow(d), x, y, rootX, rootY, &child);
  XTestFakeMotionEvent(d, DefaultScreen(d), *rootX, *rootY, CurrentTime);
  XTestFakeButtonEvent(d, Button3, True, CurrentTime);
  XTestFakeButtonEvent(d, Button3, False, CurrentTime);
  XFlush(d);
  return WaitForValueField(d);
}

// With no window manager the keyboard follows the pointer, which rests on
// the value field that a right-click opened: the typed value still lands.
TEST(EditWindow, AValueTypedWithThePointerOnItsFieldIsTaken) {
  Display* d = gDisplay;
  ASSERT_TRUE(HasXTest(d));
  ScratchFolder folder;
  const std::string state = folder.PathOf("s.state");
  EditRun run(folder, {"--state-out", state, "--set", "Active 1=on"});
  ASSERT_TRUE(run.Started());
  const Window editor = WaitForEditor(d, run);
  ASSERT_NE(editor, 0u) << run.Output();
  // Nobody else holds the focus: the keyboard goes where the pointer is.
  XSetInputFocus(d, PointerRoot, RevertToPointerRoot, CurrentTime);

  // Band 1's frequency readout: 60 x 22 at (63, 553) of the editor at 100 %.
  int rootX = 0, rootY = 0;
  ASSERT_TRUE(RightClick(d, editor, 93, 564, &rootX, &rootY)) << run.Output();
  // Nudged, still on the field.
  XTestFakeMotionEvent(d, DefaultScreen(d), rootX + 3, rootY + 2, CurrentTime);
  XFlush(d);
  TypeKeys(d, {XK_2, XK_5, XK_0, XK_0, XK_Return});
  EXPECT_TRUE(WaitUntil([&] { return !ValueFieldShown(d); })) << "the field stayed open";
  AskToClose(d, editor);

  ASSERT_TRUE(run.WaitForExit()) << run.Output();
  ASSERT_TRUE(run.ExitedWithZero()) << run.Output();
  Restored restored(state);
  ASSERT_TRUE(restored.found);
  EXPECT_NEAR(restored.Band(0, kBandFreq), 2500.0, 1e-6) << run.Output();
}

// Typed into value fields as a user types: what reads as a number is taken
// whole ("1.250e+04", longer than the field, is 12500 Hz; the minus sign
// U+2212 is a minus) and stored as typed, and a text that does not
// ("12345678x") leaves the value as it was. Nothing is cut off or dropped
// on the way.
TEST(EditWindow, ATypedValueIsTakenWholeOrNotAtAll) {
  Display* d = gDisplay;
  ASSERT_TRUE(HasXTest(d));
  ScratchFolder folder;
  const std::string state = folder.PathOf("s.state");
  EditRun run(folder, {"--state-out", state, "--set", "Freq 3=3210"});
  ASSERT_TRUE(run.Started());
  const Window editor = WaitForEditor(d, run);
  ASSERT_NE(editor, 0u) << run.Output();
  // A band's FREQ and GAIN readouts: 60 x 22 at (63 + 64 x band, 553) and
  // (.., 576) of the editor at 100 %.
  const struct {
    int band, y;
    const char* typed;
  } entries[] = {{0, 564, "1.250e+04"}, {1, 587, "\xE2\x88\x92" "3"}, {2, 564, "12345678x"}, {3, 564, "1234"}};
  // Every key the entries type is bound before the first is typed, and
  // stays bound until edit has gone: Xlib looks a key up in the keymap as
  // it is when the event is read, and a busy editor reads late (under load
  // it lost the last keys of "1.250e+04" and "1234" while the keys of the
  // next entries were being bound).
  TextKeyboard keyboard(d);
  for (const auto& e : entries) ASSERT_TRUE(keyboard.Bind(e.typed)) << "no spare key";
  for (const auto& e : entries) {
    int rootX = 0, rootY = 0;
    ASSERT_TRUE(RightClick(d, editor, 93 + 64 * e.band, e.y, &rootX, &rootY)) << e.typed << ": " << run.Output();
    ASSERT_TRUE(keyboard.Type(e.typed)) << "no spare key";
    TypeKeys(d, {XK_Return});
    ASSERT_TRUE(WaitUntil([&] { return !ValueFieldShown(d); })) << e.typed << ": the field stayed open";
  }
  AskToClose(d, editor);

  ASSERT_TRUE(run.WaitForExit()) << run.Output();
  ASSERT_TRUE(run.ExitedWithZero()) << run.Output();
  Restored restored(state);
  ASSERT_TRUE(restored.found);
  // Stored as typed, to the last bit: not 1233.9999999999998 for 1234.
  EXPECT_EQ(restored.Band(0, kBandFreq), 12500.0) << run.Output();
  EXPECT_EQ(restored.Band(1, kBandGain), -3.0) << run.Output();
  EXPECT_EQ(restored.Band(2, kBandFreq), 3210.0) << run.Output();
  EXPECT_EQ(restored.Band(3, kBandFreq), 1234.0) << run.Output();
}

// However the window goes from outside, the session's edits are kept.
enum class Ending { kWindowDestroyed, kClientKilled };

class EditWindowGone : public ::testing::TestWithParam<Ending> {};

TEST_P(EditWindowGone, TheStateIsSavedAndEditEndsWell) {
  Display* d = gDisplay;
  ScratchFolder folder;
  const std::string state = folder.PathOf("s.state");
  EditRun run(folder, {"--state-out", state, "--set", "Active 3=on", "--set", "Freq 3=3210"});
  ASSERT_TRUE(run.Started());
  const Window editor = WaitForEditor(d, run);
  ASSERT_NE(editor, 0u) << run.Output();
  if (GetParam() == Ending::kWindowDestroyed) {
    XDestroyWindow(d, editor);
  } else {
    XKillClient(d, editor);
  }
  XFlush(d);

  ASSERT_TRUE(run.WaitForExit()) << run.Output();
  ASSERT_TRUE(run.ExitedWithZero()) << run.Output();
  Restored restored(state);
  ASSERT_TRUE(restored.found) << run.Output();
  EXPECT_NEAR(restored.Band(2, kBandFreq), 3210.0, 1e-6);
  EXPECT_EQ(restored.Band(2, kBandActive), 1.0);
}

INSTANTIATE_TEST_SUITE_P(Endings, EditWindowGone, ::testing::Values(Ending::kWindowDestroyed, Ending::kClientKilled));

// A menu left open holds nothing up: the window destroyed under it
// (xdotool windowclose) ends the session as any close does, the state
// saved; Ctrl-C or a termination request ends the run as it ends any run,
// nothing written. The menus the editor opens: SETTINGS and its "GUI
// Scale" submenu, the preset menu, a band's TYPE menu.
enum class OpenMenu { kSettings, kGuiScaleSubmenu, kPresets, kBandType };

struct OpenMenuCase {
  const char* name;
  OpenMenu menu;
  int signal;  // 0: the window is destroyed instead
  Manager manager;
};

class EditMenuOpen : public ::testing::TestWithParam<OpenMenuCase> {};

TEST_P(EditMenuOpen, EndsTheSessionAsItWouldEndWithoutTheMenu) {
  const OpenMenuCase& c = GetParam();
  Display* d = gDisplay;
  ASSERT_TRUE(HasXTest(d));
  ScratchFolder folder;
  TestWindowManager manager(d, c.manager, folder);
  if (!manager.Ready()) GTEST_SKIP() << "twm is not installed (or did not start)";
  const std::string state = folder.PathOf("s.state");
  EditRun run(folder, {"--state-out", state, "--set", "Active 3=on", "--set", "Freq 3=3210"});
  ASSERT_TRUE(run.Started());
  int left = 0, top = 0;
  const Window editor = manager.EditorAtRest(run, &left, &top);
  ASSERT_NE(editor, 0u) << run.Output();
  // The SETTINGS button at the top right, the preset button beside the
  // preset's name, band 1's TYPE selector.
  const int x = c.menu == OpenMenu::kPresets ? 341 : c.menu == OpenMenu::kBandType ? 94 : 800;
  const int y = c.menu == OpenMenu::kPresets ? 18 : c.menu == OpenMenu::kBandType ? 487 : 57;
  Send(d, editor, ButtonPress, x, y, 0);
  Send(d, editor, ButtonRelease, x, y, Button1Mask);
  WaitForMenuLevels(d, 1);
  size_t levels = 1;
  if (c.menu == OpenMenu::kGuiScaleSubmenu) {
    TypeKeys(d, {XK_Down, XK_Down, XK_Down, XK_Down, XK_Down, XK_Right});
    WaitForMenuLevels(d, levels = 2);
  }
  ASSERT_EQ(ShownPopups(d).size(), levels) << run.Output();

  if (c.signal != 0) {
    run.Signal(c.signal);
  } else {
    XDestroyWindow(d, editor);
    XFlush(d);
  }
  ASSERT_TRUE(run.WaitForExit()) << "still running: " << run.Output();
  if (c.signal != 0) {
    EXPECT_TRUE(run.KilledBy(c.signal)) << run.Output();
    EXPECT_NE(run.Output().find("brimlow: interrupted: nothing written"), std::string::npos) << run.Output();
    EXPECT_FALSE(std::filesystem::exists(state));
  } else {
    EXPECT_TRUE(run.ExitedWithZero()) << run.Output();
    Restored restored(state);
    ASSERT_TRUE(restored.found) << run.Output();
    EXPECT_NEAR(restored.Band(2, kBandFreq), 3210.0, 1e-6);
  }
  EXPECT_TRUE(ShownPopups(d).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EditMenuOpen,
    ::testing::Values(
        OpenMenuCase{"SettingsWindowDestroyed_NoWindowManager", OpenMenu::kSettings, 0, Manager::kNone},
        OpenMenuCase{"GuiScaleSubmenuInterrupted_NoWindowManager", OpenMenu::kGuiScaleSubmenu, SIGINT, Manager::kNone},
        OpenMenuCase{"PresetsTerminated_NoWindowManager", OpenMenu::kPresets, SIGTERM, Manager::kNone},
        OpenMenuCase{"BandTypeWindowDestroyed_NoWindowManager", OpenMenu::kBandType, 0, Manager::kNone},
        OpenMenuCase{"GuiScaleSubmenuWindowDestroyed_Twm", OpenMenu::kGuiScaleSubmenu, 0, Manager::kTwm},
        OpenMenuCase{"BandTypeInterrupted_Twm", OpenMenu::kBandType, SIGINT, Manager::kTwm}),
    [](const ::testing::TestParamInfo<OpenMenuCase>& info) { return std::string(info.param.name); });

// The X server itself goes: a display of the test's own, killed under it.
TEST(EditWindow, TheStateIsSavedWhenTheDisplayDies) {
  ScratchFolder folder;
  OwnXServer server;
  const std::string display = server.Name();
  if (display.empty()) GTEST_SKIP() << "no Xvfb of the test's own";
  Display* d = XOpenDisplay(display.c_str());
  ASSERT_NE(d, nullptr) << display;

  const std::string state = folder.PathOf("s.state");
  EditRun run(folder, {"--state-out", state, "--set", "Active 5=on", "--set", "Gain 5=-7.5"}, {"DISPLAY=" + display});
  ASSERT_TRUE(run.Started());
  const Window editor = WaitForEditor(d, run);
  XCloseDisplay(d);
  ASSERT_NE(editor, 0u) << run.Output();
  server.Kill();

  ASSERT_TRUE(run.WaitForExit()) << run.Output();
  ASSERT_TRUE(run.ExitedWithZero()) << run.Output();
  Restored restored(state);
  ASSERT_TRUE(restored.found) << run.Output();
  EXPECT_NEAR(restored.Band(4, kBandGain), -7.5, 1e-6);
  EXPECT_EQ(restored.Band(4, kBandActive), 1.0);
}

// Displays without a 24-bit TrueColor visual, each of its own: a VNC
// desktop at depth 16 (or 15) and a display of 10-bit channels show the
// editor at their depth, which then closes and saves as ever; one of depth
// 8, which has no TrueColor visual the editor can be drawn at, is refused
// with the one line naming what it needs and what the screen is.
TEST(EditWindow, OpensOnEveryTrueColorDepthAndNamesWhatItLacksElse) {
  struct Case {
    int depth;
    const char* refusal;  // after "cannot open the editor on X display :N: "; nullptr: it opens
  };
  for (const Case& c : {Case{16, nullptr}, Case{15, nullptr}, Case{30, nullptr},
                        Case{8, "no TrueColor visual of depth 15, 16, 24 or 30 (the screen is PseudoColor of depth 8)"}}) {
    SCOPED_TRACE("depth " + std::to_string(c.depth));
    ScratchFolder folder;
    OwnXServer server("1280x1024x" + std::to_string(c.depth));
    if (server.Name().empty()) GTEST_SKIP() << "no Xvfb of the test's own";
    Display* d = XOpenDisplay(server.Name().c_str());
    ASSERT_NE(d, nullptr) << server.Name();
    const std::string state = folder.PathOf("s.state");
    EditRun run(folder, {"--state-out", state, "--set", "Active 2=on", "--set", "Gain 2=4.5"},
                {"DISPLAY=" + server.Name()});
    ASSERT_TRUE(run.Started());
    if (c.refusal) {
      ASSERT_TRUE(run.WaitForExit()) << run.Output();
      EXPECT_EQ(run.ExitCode(), 1) << run.Output();
      EXPECT_EQ(run.Output(), "brimlow: cannot open the editor on X display " + server.Name() + ": " + c.refusal + "\n");
      EXPECT_EQ(FindEditor(d), 0u);
      XCloseDisplay(d);
      continue;
    }
    const Window editor = WaitForEditor(d, run);
    ASSERT_NE(editor, 0u) << run.Output();
    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(d, editor, &attributes));
    EXPECT_EQ(attributes.depth, c.depth);
    AskToClose(d, editor);
    ASSERT_TRUE(run.WaitForExit()) << run.Output();
    EXPECT_TRUE(run.ExitedWithZero()) << run.Output();
    XCloseDisplay(d);
    Restored restored(state);
    ASSERT_TRUE(restored.found) << run.Output();
    EXPECT_NEAR(restored.Band(1, kBandGain), 4.5, 1e-6);
  }
}

// The input changes while the window is open, as a mix exported again
// while the equaliser is tuned: removed, a new export (of another length)
// renamed over it, or written again in place; or the disk it is on answers
// the reads of its second window with an error. None ends the session: the
// window stays and the state is saved at close. A file removed or renamed
// over plays on as it was, whole, and nothing need be said; one written in
// place, or that cannot be read, can no longer be read whole: that is said
// once, in one line, and the editor plays on what it holds, the last
// window it read (65,536 frames).
enum class InputChange { kRemoved, kRenamedOver, kRewrittenInPlace, kReadsFail };

// Whether failing_reads can set its filter here (a kernel with seccomp filters).
bool FailingReadsAvailable() {
  pid_t pid = 0;
  // Failing reads past 1 GiB only: the loader reads the libraries' first pages.
  char* argv[] = {const_cast<char*>(BRIMLOW_FAILING_READS), const_cast<char*>("1073741824"), const_cast<char*>("5"),
                  const_cast<char*>("/bin/true"), nullptr};
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ) != 0) return false;
  int status = 0;
  return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class EditInputChanged : public ::testing::TestWithParam<InputChange> {};

// An area of the window's picture as the server has it.
std::vector<unsigned long> PixelsOf(Display* d, Window w, int x, int y, int width, int height) {
  std::vector<unsigned long> pixels;
  XImage* image = XGetImage(d, w, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes,
                            ZPixmap);
  if (!image) return pixels;
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) pixels.push_back(XGetPixel(image, column, row));
  }
  XDestroyImage(image);
  return pixels;
}

// Once the input has been heard, the left meter's peak readout (30 x 12 at
// (800, 363) at 100 %) reads a level; the right one, of a silent channel,
// reads "-inf" as both did before.
bool InputHeard(Display* d, Window editor) {
  const std::vector<unsigned long> left = PixelsOf(d, editor, 800, 363, 30, 12);
  return !left.empty() && left != PixelsOf(d, editor, 835, 363, 30, 12);
}

TEST_P(EditInputChanged, TheWindowStaysAndTheStateIsSaved) {
  Display* d = gDisplay;
  ScratchFolder folder;
  // Two windows of the reader at 192 kHz: each is read again every 0.7 s.
  constexpr uint32_t kRate = 192000;
  constexpr size_t kFrames = 2 * 65536;
  const std::string mix = folder.PathOf("mix.wav"), fresh = folder.PathOf("new.wav");
  // The right channel silent: its meter stays at "-inf".
  Channels noise = MakeNoise(2, kFrames);
  std::fill(noise[1].begin(), noise[1].end(), 0.0f);
  ASSERT_TRUE(WriteFloatWav(mix, noise, kRate));
  const bool rewrite = GetParam() == InputChange::kRewrittenInPlace;
  const bool readsFail = GetParam() == InputChange::kReadsFail;
  ASSERT_TRUE(WriteFloatWav(fresh, MakeNoise(2, rewrite ? kFrames : kFrames - 4800, 0x55AA55AAu), kRate));
  const std::string state = folder.PathOf("s.state");
  std::vector<std::string> launcher;
  if (readsFail) {
    if (!FailingReadsAvailable()) GTEST_SKIP() << "no seccomp filter here";
    // From the second window's samples on (the first window's end, 65,536
    // stereo floats past a 44-byte header).
    launcher = {BRIMLOW_FAILING_READS, std::to_string(44 + 65536 * 8), std::to_string(EIO)};
  }
  EditRun run(folder,
              {"--input", mix, "--state-out", state, "--set", "Active 3=on", "--set", "Freq 3=3210", "--set",
               "Main Meter Channel Mode=In L/R"},
              {}, -1, launcher);
  ASSERT_TRUE(run.Started());
  const Window editor = WaitForEditor(d, run);
  ASSERT_NE(editor, 0u) << run.Output();
  // Changed while it plays: once the editor has read (and so holds) the
  // input's first window.
  ASSERT_TRUE(WaitUntil([&] { return InputHeard(d, editor); })) << run.Output();

  switch (GetParam()) {
    case InputChange::kRemoved: ASSERT_EQ(unlink(mix.c_str()), 0); break;
    case InputChange::kRenamedOver: ASSERT_EQ(rename(fresh.c_str(), mix.c_str()), 0); break;
    case InputChange::kReadsFail: break;
    case InputChange::kRewrittenInPlace: {
      std::ifstream in(fresh, std::ios::binary);
      const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      std::FILE* f = std::fopen(mix.c_str(), "r+b");
      ASSERT_NE(f, nullptr);
      ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
      ASSERT_EQ(std::fclose(f), 0);
      break;
    }
  }
  const std::string warning = "brimlow: warning: " + mix + ": " +
                              (readsFail ? "read failed (Input/output error)" : "the file changed while it was read") +
                              "; the editor plays on the 0.3 s it holds\n";
  const bool said = rewrite || readsFail;
  // Two seconds of playing on (three passes over the input, on a quiet
  // machine); a change in place is seen at the first window read after it.
  Pause(2000);
  if (said) WaitUntil([&] { return run.Output().find(warning) != std::string::npos; });
  EXPECT_EQ(FindEditor(d), editor) << run.Output();
  AskToClose(d, editor);

  ASSERT_TRUE(run.WaitForExit()) << run.Output();
  EXPECT_TRUE(run.ExitedWithZero()) << run.Output();
  const std::string output = run.Output();
  const size_t where = output.find(warning);
  if (said) {
    EXPECT_NE(where, std::string::npos) << output;
    EXPECT_EQ(output.find("brimlow:", where + warning.size()), std::string::npos) << output;
  } else {
    EXPECT_EQ(output.find("brimlow:"), std::string::npos) << output;
  }
  EXPECT_NE(output.find("state: " + state + "\n"), std::string::npos) << output;
  Restored restored(state);
  ASSERT_TRUE(restored.found) << output;
  EXPECT_NEAR(restored.Band(2, kBandFreq), 3210.0, 1e-6);
  EXPECT_EQ(restored.Band(2, kBandActive), 1.0);
}

INSTANTIATE_TEST_SUITE_P(Changes, EditInputChanged,
                         ::testing::Values(InputChange::kRemoved, InputChange::kRenamedOver,
                                           InputChange::kRewrittenInPlace, InputChange::kReadsFail),
                         [](const ::testing::TestParamInfo<InputChange>& info) {
                           switch (info.param) {
                             case InputChange::kRemoved: return std::string("Removed");
                             case InputChange::kRenamedOver: return std::string("RenamedOver");
                             case InputChange::kRewrittenInPlace: return std::string("RewrittenInPlace");
                             case InputChange::kReadsFail: return std::string("ReadsFail");
                           }
                           return std::string();
                         });

// The GUI scales and the editor's size at 100 %.
constexpr int kScales[] = {50, 75, 100, 125, 150, 175, 200};
constexpr int kWidth100 = 872, kHeight100 = 632;

class EditScreenFit : public ::testing::TestWithParam<int> {};

// --scale PERCENT overrides the scale the settings gave; a window larger
// than the screen opens at the largest scale that fits instead, and the
// user is told in one line. The saved state keeps the scale it opened at.
TEST_P(EditScreenFit, OpensAtTheLargestScaleThatFits) {
  Display* d = gDisplay;
  const int screenWidth = DisplayWidth(d, DefaultScreen(d)), screenHeight = DisplayHeight(d, DefaultScreen(d));
  if (screenWidth >= kWidth100 * 2 && screenHeight >= kHeight100 * 2) {
    GTEST_SKIP() << "the screen holds the editor at every scale";
  }
  const int wanted = GetParam();
  int expected = kScales[0];
  for (const int percent : kScales) {
    if (percent <= wanted && kWidth100 * percent / 100 <= screenWidth && kHeight100 * percent / 100 <= screenHeight) {
      expected = percent;
    }
  }
  const auto size = [](int percent) {
    return std::to_string(kWidth100 * percent / 100) + " x " + std::to_string(kHeight100 * percent / 100);
  };

  ScratchFolder folder;
  const std::string state = folder.PathOf("s.state");
  // The state asks for 150 %; the option has the last word.
  EditRun run(folder, {"--set", "GUI Scale=150%", "--scale", std::to_string(wanted), "--state-out", state});
  ASSERT_TRUE(run.Started());
  const Window editor = WaitForEditor(d, run);
  ASSERT_NE(editor, 0u) << run.Output();
  XWindowAttributes a;
  ASSERT_TRUE(XGetWindowAttributes(d, editor, &a));
  EXPECT_EQ(std::to_string(a.width) + " x " + std::to_string(a.height), size(expected)) << run.Output();
  const std::string told = run.Output().substr(0, run.Output().find('\n') + 1);
  if (expected == wanted) {
    EXPECT_EQ(told.find("larger than the screen"), std::string::npos) << run.Output();
  } else {
    EXPECT_EQ(told, "brimlow: the editor at " + std::to_string(wanted) + " % (" + size(wanted) +
                             ") is larger than the screen (" + std::to_string(screenWidth) + " x " +
                             std::to_string(screenHeight) + "): opened at " + std::to_string(expected) + " % (" +
                             size(expected) + ")\n");
  }
  AskToClose(d, editor);
  ASSERT_TRUE(run.WaitForExit()) << run.Output();
  ASSERT_TRUE(run.ExitedWithZero()) << run.Output();

  Restored restored(state);
  ASSERT_TRUE(restored.found) << run.Output();
  const IParam* scale = restored.session.Instance().GetParam(kParamGUIScale);
  EXPECT_EQ(kScales[static_cast<int>(scale->Value())], expected);
}

// 200 % passes the small screen, 75 % does not.
INSTANTIATE_TEST_SUITE_P(Scales, EditScreenFit, ::testing::Values(200, 75));

// The preset menu's "Save Preset..." item opens the save panel as a window
// of its own, where the name is typed; the preset lands in the plug-in's
// data folder under the home folder given.
TEST(EditWindow, SavingAPresetAsksForItsNameInAWindow) {
  Display* d = gDisplay;
  ScratchFolder home;
  EditRun run(home, {}, {"HOME=" + home.Path(), "XDG_DATA_HOME="});
  ASSERT_TRUE(run.Started());
  const Window editor = WaitForEditor(d, run);
  ASSERT_NE(editor, 0u) << run.Output();

  // The preset button, then the menu's fourth entry (past a separator).
  Send(d, editor, ButtonPress, 341, 18, 0);
  Send(d, editor, ButtonRelease, 341, 18, Button1Mask);
  ASSERT_TRUE(WaitForMenuLevels(d, 1)) << run.Output();
  const auto key = [d](KeySym sym) {
    const KeyCode code = XKeysymToKeycode(d, sym);
    XTestFakeKeyEvent(d, code, True, 0);
    XTestFakeKeyEvent(d, code, False, 0);
    XSync(d, False);
  };
  for (int i = 0; i < 3; ++i) key(XK_Down);
  key(XK_Return);

  Window panel = 0;
  WaitUntil([&] { return (panel = FindShownWindow(d, "Save")) != 0; });
  ASSERT_NE(panel, 0u);
  Window parent = 0;
  EXPECT_TRUE(XGetTransientForHint(d, panel, &parent));
  EXPECT_EQ(parent, editor);
  Window focus = 0;
  int revert = 0;
  WaitUntil([&] {
    XGetInputFocus(d, &focus, &revert);
    return focus == panel;
  });
  ASSERT_EQ(focus, panel);
  for (KeySym sym : {XK_m, XK_i, XK_x, XK_Return}) key(sym);

  const std::string preset = home.PathOf(".local/share/Brimlow/mix.tps");
  struct stat info {};
  WaitUntil([&] { return stat(preset.c_str(), &info) == 0; });
  EXPECT_EQ(stat(preset.c_str(), &info), 0) << preset;
  EXPECT_GT(info.st_size, 0);
}

// Under a window manager that framed the editor's window and placed it
// where it liked, a right-click on a value opens its field over the value
// (not where the window was first asked to be), and what is typed there is
// taken.
class EditUnderWindowManager : public UnderManagerWithXTest {};

TEST_P(EditUnderWindowManager, AValueFieldOpensOverItsValueAndTakesWhatIsTyped) {
  Display* d = gDisplay;
  ScratchFolder& folder = mFolder;
  TestWindowManager& manager = *mManager;
  const std::string state = folder.PathOf("s.state");
  EditRun run(folder, {"--state-out", state, "--set", "Active 1=on"});
  ASSERT_TRUE(run.Started());
  // The window where it came to rest.
  int left = 0, top = 0;
  const Window editor = manager.EditorAtRest(run, &left, &top);
  ASSERT_NE(editor, 0u) << run.Output();
  // Not where the editor asked (the top-left corner): a test of nothing else.
  ASSERT_NE(left + top, 0);
  // Band 1's frequency readout: 60 x 22 at (63, 553) of the editor at 100 %.
  XTestFakeMotionEvent(d, DefaultScreen(d), left + 93, top + 564, CurrentTime);
  XTestFakeButtonEvent(d, Button3, True, CurrentTime);
  XTestFakeButtonEvent(d, Button3, False, CurrentTime);
  XFlush(d);
  // The field: a window of its own on the root, over the readout.
  int fieldX = -1, fieldY = -1;
  ASSERT_TRUE(WaitForValueField(d, &fieldX, &fieldY)) << run.Output();
  EXPECT_EQ(fieldX, left + 63) << run.Output();
  EXPECT_EQ(fieldY, top + 553) << run.Output();
  TypeKeys(d, {XK_2, XK_5, XK_0, XK_0, XK_Return});
  EXPECT_TRUE(WaitUntil([&] { return !ValueFieldShown(d); })) << "the field stayed open";
  AskToClose(d, editor);

  ASSERT_TRUE(run.WaitForExit()) << run.Output();
  ASSERT_TRUE(run.ExitedWithZero()) << run.Output();
  Restored restored(state);
  ASSERT_TRUE(restored.found);
  EXPECT_NEAR(restored.Band(0, kBandFreq), 2500.0, 1e-6) << run.Output();
}

INSTANTIATE_TEST_SUITE_P(Managers, EditUnderWindowManager,
                         ::testing::Values(Manager::kPlayedByTheTest, Manager::kTwm, Manager::kTwmFocusFollowsPointer),
                         ManagerName);


// A window closed the moment it shows, before `edit` has heard of it
// (its first frames, its first fit to the GUI scale): the session ends as
// after any close, every time.
class EditWindowClosedAtOnce : public ::testing::TestWithParam<Manager> {};

TEST_P(EditWindowClosedAtOnce, SavesTheStateAndLeavesNoTemporary) {
  ScratchFolder managerFolder;
  TestWindowManager manager(gDisplay, GetParam(), managerFolder);
  if (!manager.Ready()) GTEST_SKIP() << "twm is not installed (or did not start)";
  for (int round = 0; round < 4; ++round) {
    ScratchFolder folder;
    const std::string state = folder.PathOf("s.state");
    EditRun run(folder, {"--state-out", state, "--set", "Active 3=on", "--set", "Freq 3=3210"});
    ASSERT_TRUE(run.Started());
    double stood = 0.0;
    ASSERT_TRUE(manager.DestroyEditorAsItShows(&stood)) << run.Output();
    EXPECT_LT(stood, 0.2);

    ASSERT_TRUE(run.WaitForExit()) << run.Output();
    ASSERT_TRUE(run.ExitedWithZero()) << "round " << round << ": " << run.Output();
    EXPECT_NE(run.Output().find("\nstate: " + state + "\n"), std::string::npos) << run.Output();
    Restored restored(state);
    ASSERT_TRUE(restored.found) << run.Output();
    EXPECT_NEAR(restored.Band(2, kBandFreq), 3210.0, 1e-6);
    EXPECT_EQ(restored.Band(2, kBandActive), 1.0);
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
      left.push_back(entry.path().filename().string());
    }
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"s.state", "stderr"}));
  }
}

INSTANTIATE_TEST_SUITE_P(Managers, EditWindowClosedAtOnce,
                         ::testing::Values(Manager::kNone, Manager::kPlayedByTheTest, Manager::kTwm), ManagerName);


// The help menu's "GUI Scale" submenu, chosen as a user does: a click on
// the help button at the editor's top right, then the keys (the submenu is
// the fifth entry one can move to; the scales follow from 50 %).
void ChooseGuiScale(Display* d, Window editor, int fromPercent, int toPercent) {
  Send(d, editor, ButtonPress, 800 * fromPercent / 100, 57 * fromPercent / 100, 0);
  Send(d, editor, ButtonRelease, 800 * fromPercent / 100, 57 * fromPercent / 100, Button1Mask);
  WaitForMenuLevels(d, 1);
  TypeKeys(d, {XK_Down, XK_Down, XK_Down, XK_Down, XK_Down, XK_Right});
  WaitForMenuLevels(d, 2);
  for (int percent = 50; percent <= toPercent; percent += 25) TypeKeys(d, {XK_Down});
  TypeKeys(d, {XK_Return});
}

struct WindowPlace {
  int left = 0, top = 0, width = 0, height = 0;
  bool operator==(const WindowPlace& o) const {
    return left == o.left && top == o.top && width == o.width && height == o.height;
  }
};

std::ostream& operator<<(std::ostream& out, const WindowPlace& p) {
  return out << p.width << " x " << p.height << " at (" << p.left << ", " << p.top << ")";
}

WindowPlace PlaceOf(Display* d, Window w) {
  WindowPlace p;
  XWindowAttributes a;
  if (!XGetWindowAttributes(d, w, &a)) return p;
  RootOriginOf(d, w, &p.left, &p.top);
  p.width = a.width;
  p.height = a.height;
  return p;
}

// Two "GUI Scale" changes: the one window the editor has takes each new
// size where it stands (moved by the user, or placed by a window manager;
// with none, moved back onto the screen when it grew past its edge), tells
// the window manager its new size, and the X server holds no more for the
// editor than before.
class EditWindowScaleChange : public UnderManagerWithXTest {};

TEST_P(EditWindowScaleChange, KeepsTheWindowItsPlaceAndItsResources) {
  Display* d = gDisplay;
  ScratchFolder& folder = mFolder;
  TestWindowManager& manager = *mManager;
  const std::string state = folder.PathOf("s.state");
  EditRun run(folder, {"--state-out", state});
  ASSERT_TRUE(run.Started());
  int left = 0, top = 0;
  const Window editor = manager.EditorAtRest(run, &left, &top);
  ASSERT_NE(editor, 0u) << run.Output();
  const int screenWidth = DisplayWidth(d, DefaultScreen(d)), screenHeight = DisplayHeight(d, DefaultScreen(d));
  const bool managed = GetParam() != Manager::kNone;
  if (!managed) {
    // Where the user moved it, near the bottom right: nothing frames it to
    // keep it there.
    left = screenWidth - kWidth100 - 40;
    top = screenHeight - kHeight100 - 30;
    XMoveWindow(d, editor, left, top);
    XSync(d, False);
    ASSERT_EQ(PlaceOf(d, editor), (WindowPlace{left, top, kWidth100, kHeight100}));
  }
  std::map<std::string, int> before, after;
  bool counted = ClientResources(d, editor, &before);
  if (counted && managed) {
    // Once it has heard of its frame the editor follows the frame's moves,
    // a selection on another client's window that the server counts too.
    counted = WaitUntil([&] { return ClientResources(d, editor, &before) && before.count("OTHER CLIENT"); });
    ASSERT_TRUE(counted) << "the editor never followed its frame";
  }

  for (const auto& [from, to] : {std::pair<int, int>{100, 75}, std::pair<int, int>{75, 125}}) {
    ChooseGuiScale(d, editor, from, to);
    const int width = kWidth100 * to / 100, height = kHeight100 * to / 100;
    // Where it stood; without a window manager, moved back as far as it
    // must when it grew past the screen's edge.
    const WindowPlace wanted{managed ? left : (std::min)(left, screenWidth - width),
                             managed ? top : (std::min)(top, screenHeight - height), width, height};
    // The new size comes only once the editor has handled the change.
    WindowPlace now;
    WaitUntil([&] { return (now = PlaceOf(d, editor)) == wanted; });
    ASSERT_EQ(now, wanted) << to << " %: " << run.Output();
    EXPECT_EQ(FindFramedEditor(d, DefaultRootWindow(d)), editor) << to << " %";
    XSizeHints hints{};
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(d, editor, &hints, &supplied));
    EXPECT_TRUE((hints.flags & (PMinSize | PMaxSize)) == (PMinSize | PMaxSize));
    EXPECT_EQ(hints.min_width, wanted.width);
    EXPECT_EQ(hints.max_width, wanted.width);
    EXPECT_EQ(hints.min_height, wanted.height);
    EXPECT_EQ(hints.max_height, wanted.height);
    left = now.left;
    top = now.top;
  }
  if (counted) {
    // Made once, when the program first reads a key, whatever the windows.
    before.erase("XkbClient");
    // Once the menus' windows are gone and the image of the former size
    // is let go, the server holds no more than before.
    WaitUntil([&] {
      const bool asked = ClientResources(d, editor, &after);
      after.erase("XkbClient");
      return asked && after == before;
    });
    EXPECT_EQ(after, before);
  }
  AskToClose(d, editor);
  ASSERT_TRUE(run.WaitForExit()) << run.Output();
  ASSERT_TRUE(run.ExitedWithZero()) << run.Output();
  Restored restored(state);
  ASSERT_TRUE(restored.found) << run.Output();
  EXPECT_EQ(kScales[static_cast<int>(restored.session.Instance().GetParam(kParamGUIScale)->Value())], 125);
}

INSTANTIATE_TEST_SUITE_P(Managers, EditWindowScaleChange,
                         ::testing::Values(Manager::kNone, Manager::kPlayedByTheTest, Manager::kTwm), ManagerName);

// The preset menu's entry `downs` steps down from its top ("Load
// Preset..." one, "Reset to Default" two, "Save as Default" four), chosen
// with the keys after a click on the preset button.
void ChoosePresetMenuEntry(Display* d, Window editor, int downs) {
  Send(d, editor, ButtonPress, 341, 18, 0);
  Send(d, editor, ButtonRelease, 341, 18, Button1Mask);
  WaitForMenuLevels(d, 1);
  for (int i = 0; i < downs; ++i) TypeKeys(d, {XK_Down});
  TypeKeys(d, {XK_Return});
  Pause(300);
}

// "Save as Default" in one session, "Reset to Default" in the next: the
// second gets the default the first saved, not the factory one.
class EditUserDefault : public ::testing::TestWithParam<Manager> {};

TEST_P(EditUserDefault, ResetToDefaultGivesTheDefaultSavedBefore) {
  Display* d = gDisplay;
  ASSERT_TRUE(HasXTest(d));
  ScratchFolder data;
  const std::vector<std::string> env = {"XDG_DATA_HOME=" + data.Path()};
  for (const bool saving : {true, false}) {
    ScratchFolder folder;
    TestWindowManager manager(gDisplay, GetParam(), folder);
    const std::string state = folder.PathOf("s.state");
    EditRun run(folder, {"--state-out", state, "--set", saving ? "Gain 3=-4.5" : "Gain 3=2"}, env);
    ASSERT_TRUE(run.Started());
    int left = 0, top = 0;
    const Window editor = manager.EditorAtRest(run, &left, &top);
    ASSERT_NE(editor, 0u) << run.Output();
    ChoosePresetMenuEntry(d, editor, saving ? 4 : 2);
    AskToClose(d, editor);
    ASSERT_TRUE(run.WaitForExit()) << run.Output();
    ASSERT_TRUE(run.ExitedWithZero()) << run.Output();
    Restored restored(state);
    ASSERT_TRUE(restored.found) << run.Output();
    EXPECT_DOUBLE_EQ(restored.Band(2, kBandGain), -4.5) << (saving ? "saved" : "reset");
  }
  EXPECT_TRUE(std::filesystem::exists(data.PathOf("Brimlow/RTAS/default.tps")));
}

INSTANTIATE_TEST_SUITE_P(Managers, EditUserDefault, ::testing::Values(Manager::kNone, Manager::kPlayedByTheTest),
                         ManagerName);

// The rescued state's path from edit's failure line ("brimlow: ...; the
// state is saved in PATH instead"), the path starting with pathStart; ""
// when no such line was printed.
std::string RescuedPathSaid(const std::string& out, const std::string& pathStart) {
  const std::string said = "; the state is saved in ";
  const size_t at = out.find(said + pathStart);
  if (at == std::string::npos) return "";
  const size_t lineStart = out.rfind('\n', at) + 1;
  const size_t end = out.find(" instead\n", at);
  if (out.compare(lineStart, 9, "brimlow: ") != 0 || end == std::string::npos) return "";
  return out.substr(at + said.size(), end - at - said.size());
}

// A --state-out that cannot be written at close: the command fails with one
// line that says where the session's state went instead, beside the user's
// presets in the data folder (or among the temporary files when that folder
// cannot be had); the state there is the session's, and no temporary file
// is left anywhere.
enum class Unwritable { kFolderRemoved, kDeviceFull, kFolderRemovedNoDataFolder };

struct UnwritableCase {
  const char* name;
  Unwritable how;
  Manager manager;
};

class EditStateUnwritable : public ::testing::TestWithParam<UnwritableCase> {};

TEST_P(EditStateUnwritable, TheStateIsSavedElsewhereAndSaysWhere) {
  const UnwritableCase& c = GetParam();
  ScratchFolder folder;
  TestWindowManager manager(gDisplay, c.manager, folder);
  const std::string target = folder.PathOf("mixes");
  std::filesystem::create_directory(target);
  const std::string data = folder.PathOf("data"), temporary = folder.PathOf("tmp");
  std::filesystem::create_directory(temporary);
  // A data folder under a regular file cannot be made.
  if (c.how == Unwritable::kFolderRemovedNoDataFolder) std::ofstream(folder.PathOf("data")) << "a file";
  const std::string dataHome = c.how == Unwritable::kFolderRemovedNoDataFolder ? data + "/share" : data;
  const std::string wanted = c.how == Unwritable::kDeviceFull ? "/dev/full" : target + "/s.state";
  EditRun run(folder, {"--state-out", wanted, "--set", "Active 3=on", "--set", "Freq 3=3210"},
              {"XDG_DATA_HOME=" + dataHome, "TMPDIR=" + temporary});
  ASSERT_TRUE(run.Started());
  int left = 0, top = 0;
  const Window editor = manager.EditorAtRest(run, &left, &top);
  ASSERT_NE(editor, 0u) << run.Output();
  if (c.how != Unwritable::kDeviceFull) std::filesystem::remove_all(target);
  AskToClose(gDisplay, editor);
  ASSERT_TRUE(run.WaitForExit()) << run.Output();
  EXPECT_FALSE(run.ExitedWithZero()) << run.Output();

  const std::string expectedFolder =
      c.how == Unwritable::kFolderRemovedNoDataFolder ? temporary + "/" : dataHome + "/Brimlow/";
  const std::string stem = c.how == Unwritable::kDeviceFull ? "full" : "s";
  const std::string out = run.Output();
  const std::string rescued = RescuedPathSaid(out, expectedFolder + stem + "-rescued-");
  ASSERT_FALSE(rescued.empty()) << out;
  Restored restored(rescued);
  ASSERT_TRUE(restored.found) << out;
  EXPECT_NEAR(restored.Band(2, kBandFreq), 3210.0, 1e-6);
  EXPECT_EQ(restored.Band(2, kBandActive), 1.0);
  // The rescued file, the data folder's own and nothing half-written.
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.Path())) {
    if (entry.is_regular_file()) files.push_back(entry.path().lexically_relative(folder.Path()).string());
  }
  std::sort(files.begin(), files.end());
  for (const std::string& name : files) {
    EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
  }
  EXPECT_NE(std::find(files.begin(), files.end(),
                      std::filesystem::path(rescued).lexically_relative(folder.Path()).string()),
            files.end());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EditStateUnwritable,
    ::testing::Values(UnwritableCase{"FolderRemoved_NoWindowManager", Unwritable::kFolderRemoved, Manager::kNone},
                      UnwritableCase{"DeviceFull_NoWindowManager", Unwritable::kDeviceFull, Manager::kNone},
                      UnwritableCase{"NoDataFolder_NoWindowManager", Unwritable::kFolderRemovedNoDataFolder,
                                     Manager::kNone},
                      UnwritableCase{"FolderRemoved_PlayedByTheTest", Unwritable::kFolderRemoved,
                                     Manager::kPlayedByTheTest}),
    [](const ::testing::TestParamInfo<UnwritableCase>& info) { return std::string(info.param.name); });


// Standard output's reader goes away after the first line: the closing
// "state:" line cannot go out, so the command fails. The file asked for is
// left as it was rather than replaced by a command that reports failure,
// and the session's state goes where it goes when the file cannot take it.
TEST(EditWindow, AReaderGoneBeforeTheLastLineLeavesTheFileAndRescuesTheState) {
  ScratchFolder folder;
  const std::vector<unsigned char> before = {'k', 'e', 'p', 't', 0, 0xff, '\n'};
  const std::string state = folder.Write("s.state", before);
  ASSERT_FALSE(state.empty());
  const std::string data = folder.PathOf("data"), temporary = folder.PathOf("tmp");
  std::filesystem::create_directory(temporary);
  int pipeEnds[2];
  ASSERT_EQ(pipe2(pipeEnds, O_CLOEXEC), 0);
  EditRun run(folder, {"--state-out", state, "--set", "Active 3=on", "--set", "Freq 3=3210"},
              {"XDG_DATA_HOME=" + data, "TMPDIR=" + temporary}, pipeEnds[1]);
  close(pipeEnds[1]);
  ASSERT_TRUE(run.Started());
  std::string first;
  char c = 0;
  while (first.size() < 1000 && read(pipeEnds[0], &c, 1) == 1 && c != '\n') first += c;
  close(pipeEnds[0]);
  EXPECT_EQ(first.rfind("editor: open;", 0), 0u) << first << run.Output();
  const Window editor = WaitForEditor(gDisplay, run);
  ASSERT_NE(editor, 0u) << run.Output();
  AskToClose(gDisplay, editor);
  ASSERT_TRUE(run.WaitForExit()) << run.Output();

  EXPECT_EQ(run.ExitCode(), 1) << run.Output();
  const std::string err = run.Output();
  // A sanitizer build may add its own lines; the program says one.
  std::vector<std::string> said;
  std::istringstream lines(err);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("brimlow: ", 0) == 0) said.push_back(line);
  }
  ASSERT_EQ(said.size(), 1u) << err;
  EXPECT_EQ(said[0].rfind("brimlow: cannot write to standard output", 0), 0u) << err;
  std::ifstream in(state, std::ios::binary);
  const std::vector<unsigned char> after((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(after, before);
  const std::string rescued = RescuedPathSaid(err, data + "/Brimlow/s-rescued-");
  ASSERT_FALSE(rescued.empty()) << err;
  Restored restored(rescued);
  ASSERT_TRUE(restored.found) << err;
  EXPECT_NEAR(restored.Band(2, kBandFreq), 3210.0, 1e-6);
  EXPECT_EQ(restored.Band(2, kBandActive), 1.0);
  // Neither the replaced file's copy nor a temporary is left beside it.
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "s.state" || name == "stderr" || name == "data" || name == "tmp") << name;
  }
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  gDisplay = XOpenDisplay(nullptr);
  if (!gDisplay) {
    std::printf("no X display: skipped\n");
    return 77;
  }
  // A window of edit's that goes while a test looks at it fails that
  // test's checks, not the whole run (Xlib's default handler would exit).
  XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  const int result = RUN_ALL_TESTS();
  XCloseDisplay(gDisplay);
  return result;
}
