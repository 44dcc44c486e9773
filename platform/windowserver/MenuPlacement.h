#pragma once

// Where a popup menu's window goes so that all of it is on the screen, as
// on the Mac: a menu asked for at a point too near the right or the bottom
// edge is shifted back onto the screen; a submenu opens beside its item on
// the side its parent opened to (the right at first), on the other side
// where that one has no room, and moves up where the bottom has none. Sizes
// and positions are in screen pixels and are those of the whole window,
// borders included.
namespace platform {

struct MenuBox {
  int left = 0, top = 0, width = 0, height = 0;
};

struct MenuPlace {
  int left = 0, top = 0;
  bool leftward = false;  // a submenu put to the left of its parent
};

// A menu whose top-left corner is asked at (left, top).
MenuPlace PlaceMenu(int left, int top, int width, int height, int screenWidth, int screenHeight);

// A submenu of width x height for the item whose row starts at itemTop in
// the parent's box; leftward when the parent itself opened to the left.
MenuPlace PlaceSubmenu(const MenuBox& parent, bool leftward, int itemTop, int width, int height, int screenWidth,
                       int screenHeight);

}  // namespace platform
