#pragma once

// What the tests of `brimlow edit` on an X display share: the program run
// with its output kept, the editor's window found and driven as a user
// would (events sent to it, keys typed through XTest, its menus waited
// for), the saved state read back, and the window manager a test runs
// under (none, one the test plays, or twm). Include after everything else,
// as X11TestSupport.h.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "plugin/controller/Brimlow.h"
#include "plugin/engine/ParamIndex.h"
#include "tests/ScratchFolder.h"
#include "tools/HostSession.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "tests/X11TestSupport.h"
#include "tests/support/X11Popups.h"
#include "tests/support/X11TextKeyboard.h"

extern char** environ;

namespace edittest {

inline void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Asks until `holds` answers true or a minute has gone by (a loaded
// machine, a sanitizer build); whether it came true.
template <typename Condition>
bool WaitUntil(Condition holds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  for (;;) {
    if (holds()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    Pause(20);
  }
}

// The editor's window, 0 while there is none.
inline Window FindEditor(Display* d) { return FindShownWindow(d, "Brimlow"); }

inline void Send(Display* d, Window w, int type, int x, int y, unsigned int state) {
  XEvent e{};
  e.type = type;
  long mask = 0;
  if (type == MotionNotify) {
    XMotionEvent& m = e.xmotion;
    m.display = d;
    m.window = w;
    m.root = DefaultRootWindow(d);
    m.x = x;
    m.y = y;
    m.state = state;
    m.same_screen = True;
    mask = PointerMotionMask | ButtonMotionMask;
  } else {
    e = FakeButtonEvent(d, w, type, x, y, state);
    mask = type == ButtonPress ? ButtonPressMask : ButtonReleaseMask;
  }
  XSendEvent(d, w, False, mask, &e);
  XFlush(d);
}


// The display's frequency axis at 100 %: the plot starts 8 pixels in from
// the display's left edge (92) and spans 681 pixels for 10 Hz to 30 kHz.
inline int XOfFrequency(double hz) {
  return 100 + static_cast<int>(681.0 * std::log10(hz / 10.0) / std::log10(3000.0));
}
inline double FrequencyOfX(int x) { return 10.0 * std::pow(3000.0, (x - 100) / 681.0); }
// The EQ axis: -60 dB at the plot's bottom (423), 36 dB at its top, 334 high.
inline int YOfGain(double db) { return 423 - static_cast<int>(std::floor((db + 60.0) * 334.0 / 96.0 + 0.5)); }

// `brimlow edit` running with its output in a file; killed if a test stops early.
class EditRun {
 public:
  // Each of env ("NAME=value") replaces the variable of that name. Standard
  // output goes to standardOutput when given (a pipe the test reads), else
  // with standard error into the file. launcher, when given, is a program
  // and its arguments that run the program (by exec, so the process is the
  // program's).
  EditRun(const ScratchFolder& folder, std::vector<std::string> extra, const std::vector<std::string>& env = {},
          int standardOutput = -1, const std::vector<std::string>& launcher = {})
      : mErr(folder.PathOf("stderr")), mOutputToTest(standardOutput >= 0) {
    std::vector<std::string> args = launcher;
    args.insert(args.end(), {BRIMLOW_PROGRAM, "edit"});
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment = env;
    for (char** e = environ; *e; ++e) {
      const std::string name(*e, std::strcspn(*e, "="));
      bool replaced = false;
      for (const std::string& given : env) replaced = replaced || given.compare(0, name.size() + 1, name + "=") == 0;
      if (!replaced) environment.emplace_back(*e);
    }
    std::vector<char*> envp;
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, mErr.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, standardOutput >= 0 ? standardOutput : STDERR_FILENO, STDOUT_FILENO);
    // No terminal to ask on.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    mStarted = posix_spawn(&mPid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~EditRun() {
    if (!mStarted || mDone) return;
    kill(mPid, SIGKILL);
    waitpid(mPid, nullptr, 0);
  }
  bool Started() const { return mStarted; }
  // A signal sent as a user (Ctrl-C) or the system (a shutdown) sends it.
  void Signal(int signal) {
    if (mStarted && !mDone) kill(mPid, signal);
  }
  // Sanitizer builds take their time to save and unwind.
  bool WaitForExit() {
    for (int i = 0; i < 2400 && !mDone; ++i) {
      mDone = waitpid(mPid, &mStatus, WNOHANG) == mPid;
      if (!mDone) Pause(25);
    }
    return mDone;
  }
  // Until the program says its editor is open: the window shown and fitted
  // to the GUI scale, so that what a test does to it from then on is not
  // undone by the editor's own start. False if it ends or never says so.
  // (Where its standard output is the test's, the test reads that itself.)
  bool WaitUntilOpen() {
    if (mOutputToTest) return true;
    return WaitUntil([&] {
      if (!mDone) mDone = waitpid(mPid, &mStatus, WNOHANG) == mPid;
      return mDone || Output().find("editor: open;") != std::string::npos;
    }) && !mDone;
  }
  bool ExitedWithZero() const { return ExitCode() == 0; }
  // -1 while running, or when a signal ended it.
  int ExitCode() const { return mDone && WIFEXITED(mStatus) ? WEXITSTATUS(mStatus) : -1; }
  bool KilledBy(int signal) const { return mDone && WIFSIGNALED(mStatus) && WTERMSIG(mStatus) == signal; }
  std::string Output() const {
    std::ifstream in(mErr);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

 private:
  std::string mErr;
  bool mOutputToTest;
  pid_t mPid = 0;
  bool mStarted = false, mDone = false;
  int mStatus = -1;
};

// The editor's window once the program says it is open; 0 if it never is.
inline Window WaitForEditor(Display* d, EditRun& run) {
  Window editor = 0;
  if (run.WaitUntilOpen()) WaitUntil([&] { return (editor = FindEditor(d)) != 0; });
  return editor;
}

inline void AskToClose(Display* d, Window editor) { SendCloseRequest(d, editor); }

// Keys typed as a person would, a little apart, to whatever has the focus.
inline void TypeKeys(Display* d, std::initializer_list<KeySym> keys) {
  for (KeySym key : keys) {
    const KeyCode code = XKeysymToKeycode(d, key);
    XTestFakeKeyEvent(d, code, True, CurrentTime);
    XTestFakeKeyEvent(d, code, False, CurrentTime);
    XFlush(d);
    Pause(30);
  }
}

// A session restored from the state file.
struct Restored {
  explicit Restored(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    found = !bytes.empty();
    session.Start(48000, 512, 2);
    if (found) session.RestoreState(bytes, path);
  }
  double Band(int band, int kind) { return session.Instance().GetParam(BandParamIndex(band, kind))->Value(); }
  bool found = false;
  HostSession session;
};


// The window manager of a test: none, one the test plays (it frames the
// editor's window once the window shows, as a reparenting one does), or
// twm when installed, once with the keyboard left where clients put it,
// once moving it with the pointer (twm's own default).
enum class Manager { kNone, kPlayedByTheTest, kTwm, kTwmFocusFollowsPointer };

inline std::string ManagerName(const ::testing::TestParamInfo<Manager>& info) {
  switch (info.param) {
    case Manager::kNone: return "NoWindowManager";
    case Manager::kPlayedByTheTest: return "PlayedByTheTest";
    case Manager::kTwm: return "Twm";
    case Manager::kTwmFocusFollowsPointer: return "TwmFocusFollowsPointer";
  }
  return "";
}

// A viewable window named "Brimlow" anywhere in the tree (a window manager
// puts it in a frame of its own); 0 while there is none.
inline Window FindFramedEditor(Display* d, Window under, int depth = 0) {
  std::unique_ptr<ServerGrab> grab;
  if (depth == 0) grab = std::make_unique<ServerGrab>(d);
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  Window found = 0;
  if (!XQueryTree(d, under, &root, &parent, &children, &count)) return 0;
  for (unsigned i = 0; i < count && !found; ++i) {
    char* name = nullptr;
    XWindowAttributes a;
    if (XFetchName(d, children[i], &name) && name && std::string(name) == "Brimlow" &&
        XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable) {
      found = children[i];
    }
    if (name) XFree(name);
    if (!found && depth < 2) found = FindFramedEditor(d, children[i], depth + 1);
  }
  if (children) XFree(children);
  return found;
}

// The content's top-left corner on the root.
inline void RootOriginOf(Display* d, Window w, int* x, int* y) {
  Window child = 0;
  XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, x, y, &child);
}

// twm on the display, started with a settings file that places windows
// without asking the user; stopped (its windows put back) at the end.
class Twm {
 public:
  Twm(const ScratchFolder& folder, bool focusFollowsPointer) {
    const std::string settings = folder.PathOf("twmrc");
    std::ofstream(settings) << "RandomPlacement\nNoGrabServer\n" << (focusFollowsPointer ? "" : "NoTitleFocus\n");
    std::string program = "twm", option = "-f", path = settings;
    char* argv[] = {program.data(), option.data(), path.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
    mStarted = posix_spawnp(&mPid, "twm", &actions, nullptr, argv, environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Twm() {
    if (!mStarted) return;
    kill(mPid, SIGTERM);
    waitpid(mPid, nullptr, 0);
  }
  // True once it manages the screen; false when it is not installed or
  // did not come up.
  bool Running(Display* d) {
    for (int i = 0; mStarted && i < 200; ++i) {
      XWindowAttributes a;
      XGetWindowAttributes(d, DefaultRootWindow(d), &a);
      if (a.all_event_masks & SubstructureRedirectMask) return true;
      if (waitpid(mPid, nullptr, WNOHANG) == mPid) mStarted = false;
      Pause(25);
    }
    return false;
  }

 private:
  pid_t mPid = 0;
  bool mStarted = false;
};

// The manager a test runs under, and the editor's window as it manages it.
class TestWindowManager {
 public:
  TestWindowManager(Display* d, Manager manager, const ScratchFolder& folder) : mDisplay(d), mManager(manager) {
    if (manager == Manager::kTwm || manager == Manager::kTwmFocusFollowsPointer) {
      mTwm = std::make_unique<Twm>(folder, manager == Manager::kTwmFocusFollowsPointer);
    }
  }
  ~TestWindowManager() {
    if (!mFrame) return;
    XDestroyWindow(mDisplay, mFrame);
    XSync(mDisplay, False);
  }
  // False when twm is wanted and not to be had.
  bool Ready() { return !mTwm || mTwm->Running(mDisplay); }

  // The editor's window where it came to rest once the program said it is
  // open (framed by the test first, when it plays the manager), found and
  // in one place for a second; 0 if it never did.
  Window EditorAtRest(EditRun& run, int* left, int* top) {
    Display* d = mDisplay;
    if (!run.WaitUntilOpen()) return 0;
    if (mManager == Manager::kPlayedByTheTest && !mFrame) {
      const Window shown = WaitForEditor(d, run);
      if (!shown) return 0;
      mFrame = ReparentAsAWindowManager(d, shown, 170, 130, 4, 24);
    }
    Window editor = 0;
    int steady = 0;
    for (int i = 0; i < 300 && steady < 5; ++i) {
      Pause(200);
      const Window now = FindFramedEditor(d, DefaultRootWindow(d));
      int x = -1, y = -1;
      if (now) RootOriginOf(d, now, &x, &y);
      steady = now != 0 && now == editor && x == *left && y == *top ? steady + 1 : 0;
      editor = now;
      *left = x;
      *top = y;
    }
    return steady == 5 ? editor : 0;
  }

  // The editor's window destroyed the moment it shows (the manager, when
  // the test plays it, framing it first); false if none showed. How long
  // it stood, in seconds, goes to `stood`.
  bool DestroyEditorAsItShows(double* stood) {
    Display* d = mDisplay;
    Window shown = 0;
    for (int i = 0; i < 30000 && !shown; ++i) {
      shown = FindFramedEditor(d, DefaultRootWindow(d));
      if (!shown) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!shown) return false;
    const auto seen = std::chrono::steady_clock::now();
    if (mManager == Manager::kPlayedByTheTest) mFrame = ReparentAsAWindowManager(d, shown, 170, 130, 4, 24);
    XDestroyWindow(d, shown);
    XSync(d, False);
    *stood = std::chrono::duration<double>(std::chrono::steady_clock::now() - seen).count();
    return true;
  }

 private:
  Display* mDisplay;
  Manager mManager;
  std::unique_ptr<Twm> mTwm;
  Window mFrame = 0;
};

// True while another client holds the keyboard, as an open menu does.
// Asked with the server held, so that no other client's grab can come
// while the test's own, tried and let go at once, stands in its way.
inline bool KeyboardHeldByAnotherClient(Display* d) {
  const ServerGrab held(d);
  const int tried = XGrabKeyboard(d, DefaultRootWindow(d), False, GrabModeAsync, GrabModeAsync, CurrentTime);
  if (tried == GrabSuccess) XUngrabKeyboard(d, CurrentTime);
  return tried == AlreadyGrabbed;
}

// Waits until an open menu shows this many levels (override-redirect
// windows on the root) and has the keyboard, which it takes only after
// its first level shows: keys typed before then would go elsewhere.
inline bool WaitForMenuLevels(Display* d, size_t levels) {
  return WaitUntil([&] { return ShownPopups(d).size() >= levels && KeyboardHeldByAnotherClient(d); });
}

}  // namespace edittest
