/*
 * Checks the pure placement functions for popup menus, given a menu's size and a 640 by 480
 * screen. PlaceMenu shifts a top-level menu back onto the screen. PlaceSubmenu puts a submenu
 * beside its parent, on the right or left, reports which side it chose, and raises it when there
 * is no room below. Table cases give exact corners, and a sweep over parent positions checks the
 * on-screen and beside-the-parent rules everywhere.
 */
#include "platform/windowserver/MenuPlacement.h"

#include <gtest/gtest.h>

namespace {

using platform::MenuBox;
using platform::MenuPlace;
using platform::PlaceMenu;
using platform::PlaceSubmenu;

constexpr int kScreenWidth = 640, kScreenHeight = 480;

struct TopCase {
  const char* what;
  int left, top, width, height;
  int expectedLeft, expectedTop;
};

// Expected corners worked out from the screen's edges: right - width,
// bottom - height.
const TopCase kTopCases[] = {
    {"fits where asked", 100, 100, 200, 150, 100, 100},
    {"touches both edges exactly", 440, 330, 200, 150, 440, 330},
    {"past the right edge", 600, 100, 200, 150, 640 - 200, 100},
    {"past the bottom edge", 100, 400, 200, 150, 100, 480 - 150},
    {"past the corner", 630, 470, 200, 150, 640 - 200, 480 - 150},
    {"above and left of the screen", -20, -5, 200, 150, 0, 0},
    {"larger than the screen", 10, 10, 700, 500, 0, 0},
};

// "Larger than the screen" expects 0,0: once the menu cannot fit, the left and top edges take
// priority over the right and bottom ones.
TEST(MenuPlacement, ATopLevelMenuIsShiftedOntoTheScreen) {
  for (const TopCase& c : kTopCases) {
    const MenuPlace p = PlaceMenu(c.left, c.top, c.width, c.height, kScreenWidth, kScreenHeight);
    EXPECT_EQ(p.left, c.expectedLeft) << c.what;
    EXPECT_EQ(p.top, c.expectedTop) << c.what;
  }
}

// The parent box is left, top, width, height; its right edge is left + width.
struct SubCase {
  const char* what;
  MenuBox parent;
  bool parentLeftward;
  int itemTop, width, height, screenWidth;
  int expectedLeft, expectedTop;
  bool expectedLeftward;
};

// Worked numbers: a parent at 400 with width 150 ends at 550, plus 120 is 670, past 640, so the
// submenu goes to 400 - 120 = 280, leftward. Item 420 plus height 100 is past 480, so the top
// becomes 380. On a 300-wide screen, parent 50..250 has 50 free on each side, so the submenu goes
// right at 180; parent 80..280 has 80 free on the left against 20 on the right, so it goes left at
// 0.
const SubCase kSubCases[] = {
    {"to the right", {100, 100, 150, 200}, false, 140, 120, 100, 640, 250, 140, false},
    {"no room on the right: to the left", {400, 100, 150, 200}, false, 140, 120, 100, 640, 400 - 120, 140, true},
    {"right edge exactly", {370, 100, 150, 200}, false, 140, 120, 100, 640, 520, 140, false},
    {"no room below: moved up", {100, 100, 150, 360}, false, 420, 120, 100, 640, 250, 480 - 100, false},
    {"a leftward parent goes on left", {300, 100, 150, 200}, true, 140, 120, 100, 640, 180, 140, true},
    {"a leftward parent with no room on the left", {50, 100, 150, 200}, true, 140, 120, 100, 640, 200, 140, false},
    // Neither side: as far right as the screen allows, or left when the
    // left has more room.
    {"no room on either side", {50, 0, 200, 100}, false, 20, 120, 100, 300, 300 - 120, 20, false},
    {"more room on the left", {80, 0, 200, 100}, false, 20, 120, 100, 300, 0, 20, true},
};

TEST(MenuPlacement, ASubmenuOpensBesideItsItemWhereThereIsRoom) {
  for (const SubCase& c : kSubCases) {
    const MenuPlace p =
        PlaceSubmenu(c.parent, c.parentLeftward, c.itemTop, c.width, c.height, c.screenWidth, kScreenHeight);
    EXPECT_EQ(p.left, c.expectedLeft) << c.what;
    EXPECT_EQ(p.top, c.expectedTop) << c.what;
    EXPECT_EQ(p.leftward, c.expectedLeftward) << c.what;
  }
}

// Over every parent position along a row and down a column: a submenu that
// fits the screen lies wholly on it, and beside its parent (not over it)
// whenever one side has the room.
TEST(MenuPlacement, ASubmenuIsAlwaysWhollyOnTheScreen) {
  // With a 150-wide parent and a 130-wide submenu, x < 130 and x > 360 cannot both hold, so every
  // x in the sweep has room on at least one side.
  const int width = 130, height = 170;
  for (const bool leftward : {false, true}) {
    // x steps by 7 while the parent stays on screen; itemTop steps by 11 down the whole height.
    for (int x = 0; x + 150 <= kScreenWidth; x += 7) {
      for (int itemTop = 0; itemTop < kScreenHeight; itemTop += 11) {
        const MenuBox parent{x, 0, 150, kScreenHeight};
        const MenuPlace p = PlaceSubmenu(parent, leftward, itemTop, width, height, kScreenWidth, kScreenHeight);
        ASSERT_GE(p.left, 0) << x << ", " << itemTop;
        ASSERT_LE(p.left + width, kScreenWidth) << x << ", " << itemTop;
        ASSERT_GE(p.top, 0) << x << ", " << itemTop;
        ASSERT_LE(p.top + height, kScreenHeight) << x << ", " << itemTop;
        // A submenu may move up to fit, never down past its item.
        ASSERT_LE(p.top, itemTop) << "never below its item";
        const bool room = x - width >= 0 || x + 150 + width <= kScreenWidth;
        if (room) {
          // Beside means its box ends at or before the parent's left edge, or starts at or after
          // its right edge.
          ASSERT_TRUE(p.left + width <= x || p.left >= x + 150) << "over its parent at " << x;
        }
      }
    }
  }
}

}  // namespace
