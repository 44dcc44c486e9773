// Menus of the X11 backend stay wholly on a small screen when their window
// sits near its right and bottom edges: the top level is shifted back onto
// the screen, a submenu opens to the left where the right has no room and
// moves up where the bottom has none; near the top-left corner both open
// where they are asked. A second connection reads where the menus' windows
// are and how large; each expected corner is worked out here from the
// screen's size and the menu's. With the window framed and moved by a
// window manager (played by the test) the same holds. Without a display
// the program answers 77 (skipped).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/corefoundation/CFString.h"
#include "platform/corefoundation/RunLoop.h"
#include "platform/hitoolbox/MacWindows.h"
#include "platform/hitoolbox/Menus.h"
#include "platform/windowserver/ScreenWindow.h"
#include "platform/windowserver/X11Backend.h"
#include "tests/support/X11TestMain.h"

// Last: Xlib's macros would clash with the names above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include "tests/X11TestSupport.h"
#include "tests/support/OtherX11Client.h"
#include "tests/support/X11Popups.h"

namespace {

// A popup's window as the server has it: its outer corner and outer size,
// borders included.
struct Box {
  int left = 0, top = 0, width = 0, height = 0;
  Window window = 0;
};

std::ostream& operator<<(std::ostream& out, const Box& b) {
  return out << b.width << " x " << b.height << " at (" << b.left << ", " << b.top << ")";
}

class OtherClient : public OtherX11Client {
 public:
  // The shown override-redirect windows on the root, bottom to top; the
  // menu's levels are raised as they open.
  std::vector<Box> Popups() {
    std::vector<Box> found;
    for (const ShownPopup& p : ShownPopups(d)) {
      const XWindowAttributes& a = p.attributes;
      found.push_back(Box{a.x, a.y, a.width + 2 * a.border_width, a.height + 2 * a.border_width, p.window});
    }
    return found;
  }

  // A button's release at a point of the screen, as the server reports it
  // to the menu that has the pointer.
  void Release(Window menu, int rootX, int rootY) {
    XEvent event = FakeButtonEvent(d, menu, ButtonRelease, 0, 0, Button1Mask);
    event.xbutton.x_root = rootX;
    event.xbutton.y_root = rootY;
    // No mask: to the menu's own client, which has the pointer grabbed.
    XSendEvent(d, menu, False, NoEventMask, &event);
    XSync(d, False);
  }

  int ScreenWidth() const { return DisplayWidth(d, DefaultScreen(d)); }
  int ScreenHeight() const { return DisplayHeight(d, DefaultScreen(d)); }
};

struct Placement {
  const char* name;
  bool nearTheCorner;  // else near the top-left corner
  bool framed;         // by a window manager, 4 pixels in and 24 down
};

const Placement kPlacements[] = {
    {"NoWindowManagerAtTheTopLeft", false, false},
    {"NoWindowManagerNearTheCorner", true, false},
    {"FramedNearTheCorner", true, true},
};

constexpr int kWindowWidth = 300, kWindowHeight = 200;
constexpr int kItems = 9;     // the last one opens the submenu
constexpr int kSubItems = 6;

class X11MenuPlacement : public ::testing::TestWithParam<Placement> {
 protected:
  void SetUp() override {
    x11 = platform::X11();
    const Placement& p = GetParam();
    // The window's content 20 pixels in from the screen's right and bottom
    // edges (its frame's, when framed), or 20 in from the top left.
    const int left = p.nearTheCorner ? other.ScreenWidth() - kWindowWidth - 20 : 20;
    const int top = p.nearTheCorner ? other.ScreenHeight() - kWindowHeight - 20 : 20;
    const Rect content{static_cast<int16_t>(top), static_cast<int16_t>(left),
                       static_cast<int16_t>(top + kWindowHeight), static_cast<int16_t>(left + kWindowWidth)};
    CreateNewWindow(kDocumentWindowClass, kWindowCompositingAttribute, &content, &window);
    ShowWindow(window);
    Window client = 0;
    ASSERT_TRUE(RunUntil([&] { return (client = FindShownWindow(other.d, "Brimlow")) != 0; }));
    if (p.framed) {
      other.Reparent(client, left - 4 - 24, top - 24 - 24);
      ASSERT_TRUE(RunUntil([&] {
        Window child = 0;
        int x = 0, y = 0;
        XTranslateCoordinates(other.d, client, DefaultRootWindow(other.d), 0, 0, &x, &y, &child);
        const platform::ScreenRect& f = platform::ScreenWindowOf(window)->Frame();
        return f.x == x && f.y == y && x == left - 24 && y == top - 24;
      }));
    }
  }
  void TearDown() override {
    if (window) DisposeWindow(window);
  }

  bool RunUntil(const std::function<bool()>& done) {
    const double deadline = platform::RunLoopTime() + 5.0;
    while (!done() && platform::RunLoopTime() < deadline) x11->RunOnce(0.02);
    return done();
  }

  platform::X11Backend* x11 = nullptr;
  OtherClient other;
  WindowRef window = nullptr;
};

MenuRef MakeMenu(MenuID id, int items, const std::string& stem) {
  MenuRef menu = nullptr;
  CreateNewMenu(id, 0, &menu);
  for (int i = 0; i < items; ++i) {
    CFStringRef text = CFStringCreateWithCString(nullptr, (stem + " " + std::to_string(i + 1)).c_str(),
                                                 kCFStringEncodingUTF8);
    AppendMenuItemTextWithCFString(menu, text, 0, 0, nullptr);
    CFRelease(text);
  }
  return menu;
}

TEST_P(X11MenuPlacement, MenuAndSubmenuLieWhollyOnTheScreen) {
  MenuRef menu = MakeMenu(700, kItems, "Analyzer option");
  MenuRef submenu = MakeMenu(701, kSubItems, "Spectrum type with a long name");
  SetMenuItemHierarchicalMenu(menu, kItems, submenu);
  // As the editor opens a control's menu: below a control at the window's
  // bottom right (or top left), from the window's content bounds.
  Rect content{0, 0, 0, 0};
  GetWindowBounds(window, kWindowContentRgn, &content);
  const int askedLeft = content.left + (GetParam().nearTheCorner ? kWindowWidth - 40 : 40);
  const int askedTop = content.top + (GetParam().nearTheCorner ? kWindowHeight - 10 : 30);

  std::vector<Box> popups;
  // The last item highlighted and its submenu opened with the keys, then
  // looked at and the menu closed, each while the menu runs its own loop.
  platform::AddRunLoopTimer(0.1, 0.0, [&] {
    x11->SendKey(nullptr, XK_Up);
    x11->SendKey(nullptr, XK_Right);
  });
  platform::AddRunLoopTimer(0.5, 0.0, [&] {
    for (int i = 0; i < 100 && popups.size() < 2; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      popups = other.Popups();
    }
    x11->SendKey(nullptr, XK_Escape);
  });
  EXPECT_EQ(PopUpMenuSelect(menu, static_cast<int16_t>(askedTop), static_cast<int16_t>(askedLeft), 1), 0);
  ReleaseMenu(submenu);
  ReleaseMenu(menu);
  ASSERT_EQ(popups.size(), 2u);

  const int screenWidth = other.ScreenWidth(), screenHeight = other.ScreenHeight();
  const Box& top = popups[0];
  const Box& sub = popups[1];
  for (const Box& b : popups) {
    EXPECT_GE(b.left, 0) << b;
    EXPECT_GE(b.top, 0) << b;
    EXPECT_LE(b.left + b.width, screenWidth) << b;
    EXPECT_LE(b.top + b.height, screenHeight) << b;
  }
  // The top level where asked, or as far right and down as the screen lets it.
  EXPECT_EQ(top.left, std::min(askedLeft, screenWidth - top.width)) << top;
  EXPECT_EQ(top.top, std::min(askedTop, screenHeight - top.height)) << top;
  // The submenu beside the parent's right edge where it fits, else against
  // its left edge; level with its item (rows of equal height inside a
  // one-pixel border), or moved up until its bottom is the screen's.
  const bool fitsRight = top.left + top.width + sub.width <= screenWidth;
  EXPECT_EQ(fitsRight, !GetParam().nearTheCorner) << "a screen too small for the test";
  EXPECT_EQ(sub.left, fitsRight ? top.left + top.width : top.left - sub.width) << sub;
  const int rowHeight = (top.height - 2) / kItems;
  const int itemTop = top.top + (kItems - 1) * rowHeight;
  EXPECT_EQ(sub.top, std::min(itemTop, screenHeight - sub.height)) << sub;
  if (GetParam().nearTheCorner) {
    EXPECT_LT(sub.top, itemTop) << "the test's submenu should have no room below its item";
  }
}

// A menu shifted onto the screen may lie under the pointer whose click
// opened it: the release of that click chooses nothing, a later click does.
TEST_P(X11MenuPlacement, TheReleaseOfTheOpeningClickChoosesNothing) {
  MenuRef menu = MakeMenu(702, kItems, "Option");
  Rect content{0, 0, 0, 0};
  GetWindowBounds(window, kWindowContentRgn, &content);
  // The control's click: at the point the menu is asked for.
  const int askedLeft = content.left + kWindowWidth - 40, askedTop = content.top + kWindowHeight - 10;
  size_t openAfterRelease = 0;
  Box shown;
  platform::AddRunLoopTimer(0.05, 0.0, [&] {
    std::vector<Box> popups;
    for (int i = 0; i < 10 && popups.empty(); ++i) popups = other.Popups();
    if (popups.empty()) return;
    shown = popups[0];
    other.Release(shown.window, askedLeft, askedTop);
  });
  platform::AddRunLoopTimer(0.6, 0.0, [&] {
    openAfterRelease = other.Popups().size();
    // A click of its own on the third item, later: that one chooses.
    other.Release(shown.window, shown.left + 5, shown.top + 1 + (shown.height - 2) / kItems * 2 + 3);
  });
  // Closed whatever happened, so a failure cannot hang the test.
  platform::RunLoopTimer* closer = platform::AddRunLoopTimer(1.0, 0.0, [&] { x11->SendKey(nullptr, XK_Escape); });
  const int32_t chosen = PopUpMenuSelect(menu, static_cast<int16_t>(askedTop), static_cast<int16_t>(askedLeft), 1);
  ReleaseMenu(menu);
  platform::RemoveRunLoopTimer(closer);
  EXPECT_EQ(openAfterRelease, 1u);
  if (GetParam().nearTheCorner) {
    // The test asks for what it means to: the click's point inside the menu.
    EXPECT_TRUE(askedLeft >= shown.left && askedLeft < shown.left + shown.width && askedTop >= shown.top &&
                askedTop < shown.top + shown.height)
        << shown;
  }
  EXPECT_EQ(chosen, (702 << 16) | 3);
}

INSTANTIATE_TEST_SUITE_P(Placements, X11MenuPlacement, ::testing::ValuesIn(kPlacements),
                         [](const ::testing::TestParamInfo<Placement>& info) { return info.param.name; });

}  // namespace

int main(int argc, char** argv) { return RunTestsOnX11(argc, argv); }
